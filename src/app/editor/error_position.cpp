#include "editor/error_position.h"

#include <QRegularExpression>

#include "core/formats/source_position.h"
#include "core/text/text_utils.h"

namespace {

// The UTF-16 column of code-point column `column` on the line of `text` that starts at `start`.
int utf16Column(const QString &text, qsizetype start, int column)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    qsizetype at = start;
    int counted = 1;
    for (; counted < column && at < end; ++counted)
        at += at + 1 < end && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return int(at - start) + 1 + (column - counted); // a column past the line's end stays past it
}

qsizetype startOfLine(const QString &text, int line)
{
    qsizetype start = 0;
    for (int i = 1; i < line && start >= 0; ++i) {
        start = text.indexOf(QLatin1Char('\n'), start);
        if (start >= 0)
            ++start;
    }
    return start;
}

} // namespace

std::optional<EditorPosition> reportedErrorPosition(const QString &message, const QString &editorText)
{
    static const QRegularExpression lineAndColumn(QStringLiteral(R"(at line (\d+), column (\d+))"));
    static const QRegularExpression lineOnly(QStringLiteral(R"(on line (\d+))"));
    quorvel::TextPosition told;
    // A message may name two places ("opened at line 2, column 4 is not closed at line 4,
    // column 1"): the last is where the reader stopped, which is where the fault shows.
    QRegularExpressionMatch last;
    for (auto matches = lineAndColumn.globalMatch(message); matches.hasNext();)
        last = matches.next();
    if (last.hasMatch()) {
        told.line = last.captured(1).toULongLong();
        told.column = last.captured(2).toULongLong();
    } else if (const QRegularExpressionMatch onLine = lineOnly.match(message); onLine.hasMatch()) {
        told.line = onLine.captured(1).toULongLong();
    } else {
        return std::nullopt;
    }
    if (told.line < 1 || told.column < 1)
        return std::nullopt;
    // The reader saw the text without its leading white space: count that back in.
    const QByteArray utf8 = editorText.toUtf8();
    const std::string_view all(utf8.constData(), std::size_t(utf8.size()));
    const quorvel::TextPosition inEditor = quorvel::formats::positionInOriginal(all, quorvel::trimmed(all), told);
    EditorPosition position;
    position.line = int(inEditor.line);
    const qsizetype start = startOfLine(editorText, position.line);
    position.column = start < 0 ? int(inEditor.column) : utf16Column(editorText, start, int(inEditor.column));
    return position;
}
