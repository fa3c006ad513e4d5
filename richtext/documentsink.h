#pragma once
// The sink that builds a QTextDocument for the views: right-to-left paragraphs become
// right-to-left blocks, tables become QTextTable, pictures become image resources,
// links and note marks become anchors. Font families are kept as the document names
// them; the application maps them to the fonts it carries.

#include "richtext/rtfsink.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

class QTextDocument;
class QTextTable;

class RtfDocumentSink : public RtfSink {
public:
    // Appends to the end of the document, which should be empty.
    explicit RtfDocumentSink(QTextDocument *document);

    void text(const QString &run, const RtfCharFormat &format) override;
    void image(const RtfImage &image, const RtfCharFormat &format) override;
    void paragraphFormat(const RtfParaFormat &format) override;
    void paragraphBreak() override;
    void noteSeparator() override;

    void beginTable(bool rightToLeft) override;
    void beginRow() override;
    void beginCell() override;
    void endCell() override {}
    void endRow() override {}
    void endTable() override;

private:
    const QTextCharFormat &charFormat(const RtfCharFormat &format);

    struct OpenTable {
        QTextTable *table;
        bool rightToLeft;
        int row = -1;
        int cell = -1;   // in reading order
    };

    QTextDocument *m_document;
    QTextCursor m_cursor;
    std::vector<OpenTable> m_tables;
    RtfCharFormat m_lastFormat;
    QTextCharFormat m_lastCharFormat;
    bool m_haveLastFormat = false;
    int m_images = 0;
};
