#pragma once
// The sink that builds a QTextDocument for the views: right-to-left paragraphs become
// right-to-left blocks, tables become QTextTable, pictures become image resources,
// links and note marks become anchors. Font families are kept as the document names
// them; the application maps them to the fonts it carries.
//
// A picture is decoded only when what decoding takes (its pixels, and the decoder's
// working memory) fits in MaxImageBytes and, with the pictures before it, in
// MaxDocumentImageBytes and in a base and 8 times what the pictures weigh; any other picture, and one that cannot
// be read, is an empty frame of the size the document gives it.

#include "rtf/recordingsink.h"
#include "rtf/rtfsink.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTextDocument;
class QTextTable;

namespace rtf {

class RtfDocumentSink : public RtfSink {
public:
    static constexpr qint64 MaxImageBytes = qint64(32) << 20;
    static constexpr qint64 MaxDocumentImageBytes = qint64(128) << 20;

    // Appends to the end of the document, which should be empty. The additions are one
    // edit, ended when the sink goes.
    explicit RtfDocumentSink(QTextDocument *document);
    ~RtfDocumentSink() override;
    RtfDocumentSink(const RtfDocumentSink &) = delete;
    RtfDocumentSink &operator=(const RtfDocumentSink &) = delete;

    // Ends the edit so far and opens the next one: what was added until now reaches
    // the document's layout as one change, and what follows as another.
    void commit();

    void text(const QString &run, const RtfCharFormat &format) override;
    void image(const RtfImage &image, const RtfCharFormat &format) override;
    void paragraphFormat(const RtfParaFormat &format) override;
    void paragraphBreak() override;
    void noteSeparator() override;

    void beginTable(bool rightToLeft) override;
    void beginRow() override;
    void beginCell() override;
    void endCell() override;
    void endRow() override;
    void endTable() override;

private:
    const QTextCharFormat &charFormat(const RtfCharFormat &format);
    const QTextBlockFormat &blockFormat(const RtfParaFormat &format);
    void setTabStops(QTextBlockFormat &f, const RtfParaFormat &format, int lineStart, bool leftToRight);

    // Formats already made, so that each is built once and Qt hashes it once; a few
    // dozen cover a book's chapter.
    template <class From, class To>
    struct FormatCache {
        static constexpr std::size_t Size = 64;
        std::vector<std::pair<From, To>> entries;
        std::size_t next = 0;
        const To *find(const From &from) const;
        const To &add(const From &from, To to);
    };

    struct OpenTable {
        QTextTable *table;
        bool rightToLeft;
        std::vector<RtfParaFormat> rows;   // as each row defines its cells
        int row = -1;
        int cell = -1;   // in reading order
    };
    void defineCell(const OpenTable &t, int column);

    // A table being read, held back until its end, when its size is known.
    struct HeldTable {
        bool rightToLeft = false;
        int rows = 0;
        int columns = 0;
        int cells = 0;    // in the row being read
        int depth = 0;    // of the tables open inside it
        std::vector<RtfParaFormat> rowFormats;   // a paragraph of each row, for its cells' definition
        RecordingSink calls;
    };

    QTextDocument *m_document;
    QTextCursor m_cursor;
    QTextCursor m_edit;   // holds the edit open
    std::vector<OpenTable> m_tables;   // being filled
    std::unique_ptr<HeldTable> m_held;
    FormatCache<RtfCharFormat, QTextCharFormat> m_charFormats;
    FormatCache<RtfParaFormat, QTextBlockFormat> m_blockFormats;
    int m_images = 0;
    qint64 m_imageBytes = 0;      // decoded so far, with what decoding took
    qint64 m_pictureBytes = 0;    // the pictures' own bytes so far
    bool m_emptyFrameAdded = false;
    // The paragraph before the current one in the same text, for the space between them.
    struct Previous {
        QTextBlock block;
        RtfParaFormat format;
    };
    std::optional<Previous> m_previous;
    int m_defaultTab = 0;         // twips, as the document's default text option has it
};

} // namespace rtf
