#pragma once
// Sinks that hold calls back: one records them to replay later (a note read in the
// middle of the body and written after it), one drops them.

#include "richtext/rtfsink.h"

#include <functional>
#include <vector>

class RecordingSink : public RtfSink {
public:
    void replay(RtfSink &sink) const
    {
        for (const auto &call : m_calls)
            call(sink);
    }

    void text(const QString &run, const RtfCharFormat &format) override
    {
        m_calls.push_back([=](RtfSink &s) { s.text(run, format); });
    }
    void image(const RtfImage &image, const RtfCharFormat &format) override
    {
        m_calls.push_back([=](RtfSink &s) { s.image(image, format); });
    }
    void paragraphFormat(const RtfParaFormat &format) override
    {
        m_calls.push_back([=](RtfSink &s) { s.paragraphFormat(format); });
    }
    void paragraphBreak() override { m_calls.push_back([](RtfSink &s) { s.paragraphBreak(); }); }
    void noteSeparator() override { m_calls.push_back([](RtfSink &s) { s.noteSeparator(); }); }
    void beginTable(bool rightToLeft) override
    {
        m_calls.push_back([=](RtfSink &s) { s.beginTable(rightToLeft); });
    }
    void beginRow() override { m_calls.push_back([](RtfSink &s) { s.beginRow(); }); }
    void beginCell() override { m_calls.push_back([](RtfSink &s) { s.beginCell(); }); }
    void endCell() override { m_calls.push_back([](RtfSink &s) { s.endCell(); }); }
    void endRow() override { m_calls.push_back([](RtfSink &s) { s.endRow(); }); }
    void endTable() override { m_calls.push_back([](RtfSink &s) { s.endTable(); }); }

private:
    std::vector<std::function<void(RtfSink &)>> m_calls;
};

class NullSink : public RtfSink {
public:
    void text(const QString &, const RtfCharFormat &) override {}
    void image(const RtfImage &, const RtfCharFormat &) override {}
    void paragraphFormat(const RtfParaFormat &) override {}
    void paragraphBreak() override {}
    void noteSeparator() override {}
    void beginTable(bool) override {}
    void beginRow() override {}
    void beginCell() override {}
    void endCell() override {}
    void endRow() override {}
    void endTable() override {}
};
