#pragma once
// A sink that hands every call to two sinks, so that one reading feeds both.

#include "richtext/rtfsink.h"

class TeeSink : public RtfSink {
public:
    TeeSink(RtfSink &first, RtfSink &second) : m_a(first), m_b(second) {}

    void text(const QString &run, const RtfCharFormat &f) override { m_a.text(run, f); m_b.text(run, f); }
    void image(const RtfImage &i, const RtfCharFormat &f) override { m_a.image(i, f); m_b.image(i, f); }
    void paragraphFormat(const RtfParaFormat &f) override { m_a.paragraphFormat(f); m_b.paragraphFormat(f); }
    void paragraphBreak() override { m_a.paragraphBreak(); m_b.paragraphBreak(); }
    void noteSeparator() override { m_a.noteSeparator(); m_b.noteSeparator(); }
    void beginTable(bool rtl) override { m_a.beginTable(rtl); m_b.beginTable(rtl); }
    void beginRow() override { m_a.beginRow(); m_b.beginRow(); }
    void beginCell() override { m_a.beginCell(); m_b.beginCell(); }
    void endCell() override { m_a.endCell(); m_b.endCell(); }
    void endRow() override { m_a.endRow(); m_b.endRow(); }
    void endTable() override { m_a.endTable(); m_b.endTable(); }

private:
    RtfSink &m_a;
    RtfSink &m_b;
};
