/*
 * Colours each line by passing it to the core highlighter with the state the line before ended in,
 * then stores the state it returns for the next line. Being attached to the document is also the
 * on/off switch, so m_target keeps the document while the highlighter is detached.
 */
#include "editor/syntax_highlighter.h"

#include "core/highlight/line_highlighter.h"
#include "jobs/large_text.h"
#include "textview/token_style.h"

namespace {

// Longer lines are not coloured (only followed for the lines after them): their many runs would
// make every keystroke in them lay out slowly.
constexpr qsizetype kMaxColouredLine = 10000;

} // namespace

SyntaxHighlighter::SyntaxHighlighter(QTextDocument *document) : QSyntaxHighlighter(document), m_target(document) {}

void SyntaxHighlighter::setSourceFormat(quorvel::Format format)
{
    if (format == m_format)
        return;
    // Stored even while detached, so the text gets the right colours once it is attached again.
    m_format = format;
    if (isColouring())
        rehighlight();
}

void SyntaxHighlighter::followTextLength(qsizetype length)
{
    const bool colour = length < kLargeText;
    // Called only when the side of the limit changes, since attaching colours the whole text anew.
    if (colour != isColouring())
        setDocument(colour ? m_target : nullptr);
}

void SyntaxHighlighter::highlightBlock(const QString &text)
{
    const int previous = previousBlockState();
    // Qt gives -1 when there is no earlier line or its state was not set; 0 is the starting state.
    const auto state = quorvel::LineState(previous < 0 ? 0 : previous);
    const std::u16string_view line(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size()));
    const bool colour = text.size() <= kMaxColouredLine;
    // The buffer is reused between lines. Without clearing it, a line too long to colour would get
    // the spans of the line before.
    m_spans.clear();
    const quorvel::LineState next = quorvel::highlightLine(m_format, line, state, colour ? &m_spans : nullptr);
    const TokenFormats &formats = tokenFormats();
    for (const quorvel::TokenSpan &span : m_spans)
        setFormat(int(span.start), int(span.length), formats[std::size_t(span.kind)]);
    setCurrentBlockState(int(next));
}
