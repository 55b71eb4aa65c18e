#pragma once
// Colours the editor's text as it is typed, line by line, with the token styles of the read-only
// views and the highlighter of the chosen source format. Qt colours a line when it changes and
// the lines after it only while their starting state changes, so typing stays cheap. A large
// text (see kLargeText) is not coloured at all: the highlighter lets go of the document until
// the text is small again, so a multi-megabyte text never gets coloured up front.

#include <QSyntaxHighlighter>
#include <vector>

#include "core/formats/format_converter.h"
#include "core/highlight/token_kind.h"

class SyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SyntaxHighlighter(QTextDocument *document);

    void setSourceFormat(quorvel::Format format);
    [[nodiscard]] quorvel::Format sourceFormat() const
    {
        return m_format;
    }
    // Follows the length of the text (in characters): colours it while it is below kLargeText.
    void followTextLength(qsizetype length);
    [[nodiscard]] bool isColouring() const
    {
        return document() != nullptr;
    }

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextDocument *m_target;
    quorvel::Format m_format = quorvel::Format::json;
    std::vector<quorvel::TokenSpan> m_spans;
};
