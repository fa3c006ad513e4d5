#pragma once
// A sink that holds the reader to the call order every sink relies on (rtfsink.h):
// rows only inside tables, cells only inside rows, tables only at the top or inside a
// cell, content only at the top or inside a cell, every begin with its end, one note
// separator at the top, at least one row in a table and as many cells in each of its
// rows as in its first. It passes each call on, so the sink behind it sees the same
// document; a broken order aborts, which the fuzzer reports with the input.

#include "rtf/rtfsink.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

class CheckingSink : public rtf::RtfSink {
public:
    explicit CheckingSink(rtf::RtfSink &next) : m_next(next) {}

    // Call after the reader has returned.
    void checkFinished() const
    {
        if (!m_open.empty())
            fail("the document ended inside a table");
    }

    void text(const QString &run, const rtf::RtfCharFormat &format) override
    {
        expectContentPlace("text");
        if (run.isEmpty())
            fail("an empty text run");
        m_next.text(run, format);
    }
    void image(const rtf::RtfImage &image, const rtf::RtfCharFormat &format) override
    {
        expectContentPlace("image");
        m_next.image(image, format);
    }
    void paragraphFormat(const rtf::RtfParaFormat &format) override
    {
        expectContentPlace("paragraphFormat");
        if (format.tableDepth < 0)
            fail("a negative table depth");
        m_next.paragraphFormat(format);
    }
    void paragraphBreak() override
    {
        expectContentPlace("paragraphBreak");
        m_next.paragraphBreak();
    }
    void noteSeparator() override
    {
        if (!m_open.empty())
            fail("noteSeparator inside a table");
        if (m_separated)
            fail("a second noteSeparator");
        m_separated = true;
        m_next.noteSeparator();
    }
    void beginTable(bool rightToLeft) override
    {
        expectContentPlace("beginTable");
        m_open.push_back(Open::Table);
        m_tables.push_back({});
        m_next.beginTable(rightToLeft);
    }
    void beginRow() override
    {
        expectInnermost(Open::Table, "beginRow");
        m_open.push_back(Open::Row);
        m_tables.back().cells = 0;
        m_next.beginRow();
    }
    void beginCell() override
    {
        expectInnermost(Open::Row, "beginCell");
        m_open.push_back(Open::Cell);
        ++m_tables.back().cells;
        m_next.beginCell();
    }
    void endCell() override
    {
        expectInnermost(Open::Cell, "endCell");
        m_open.pop_back();
        m_next.endCell();
    }
    void endRow() override
    {
        expectInnermost(Open::Row, "endRow");
        m_open.pop_back();
        Table &table = m_tables.back();
        if (table.columns < 0)
            table.columns = table.cells;
        else if (table.cells != table.columns)
            fail("a row with another number of cells than the table's first");
        m_next.endRow();
    }
    void endTable() override
    {
        expectInnermost(Open::Table, "endTable");
        m_open.pop_back();
        if (m_tables.back().columns < 0)
            fail("a table without rows");
        m_tables.pop_back();
        m_next.endTable();
    }

private:
    enum class Open { Table, Row, Cell };

    [[noreturn]] static void fail(const char *what)
    {
        std::fprintf(stderr, "sink call order broken: %s\n", what);
        std::abort();
    }
    void expectContentPlace(const char *call) const
    {
        if (!m_open.empty() && m_open.back() != Open::Cell) {
            std::fprintf(stderr, "sink call order broken: %s outside a cell\n", call);
            std::abort();
        }
    }
    void expectInnermost(Open kind, const char *call) const
    {
        if (m_open.empty() || m_open.back() != kind) {
            std::fprintf(stderr, "sink call order broken: %s in the wrong place\n", call);
            std::abort();
        }
    }

    struct Table {
        int columns = -1;   // cells of the first row, once it has ended
        int cells = 0;      // of the open row
    };

    rtf::RtfSink &m_next;
    std::vector<Open> m_open;
    std::vector<Table> m_tables;
    bool m_separated = false;
};
