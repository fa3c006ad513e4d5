#include "rtf/textonlydocument.h"

#include "rtf/layoutbounds.h"
#include "rtf/rawtext.h"
#include "rtf/richtextfile.h"
#include "rtf/textsink.h"

namespace rtf {

void TextOnlyDocument::loadFromFile(const QString &path)
{
    RtfTextSink sink;
    LayoutBoundSink bounded(sink);
    readRichTextFile(path, bounded);
    m_text = sink.rawText();
}

void TextOnlyDocument::loadFromBytes(const QByteArray &bytes)
{
    RtfTextSink sink;
    LayoutBoundSink bounded(sink);
    readRichText(std::string_view(bytes.constData(), std::size_t(bytes.size())), bounded);
    m_text = sink.rawText();
}

int TextOnlyDocument::find(const QString &query, int start, int length) const
{
    return findInRawText(m_text, query, start, length);
}

} // namespace rtf
