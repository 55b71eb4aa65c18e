#include "textview/prepared_text.h"

#include <algorithm>
#include <optional>

#include "core/highlight/line_highlighter.h"
#include "core/json/json_tokenizer.h"

namespace {

using quorvel::JsonTokenType;

// Finds the line starts and, with `markPieces`, marks the pieces of cut lines; for JSON also tracks
// the open containers (outside strings) so that each line knows whether it starts inside an
// object. One pass over the text.
void splitLines(PreparedText &prepared, bool markPieces, bool trackContainers)
{
    const QString &text = prepared.text;
    const auto size = std::uint32_t(text.size());
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    prepared.lineStarts.clear();
    prepared.lineStarts.reserve(std::size_t(size / 32 + 1));
    if (markPieces)
        prepared.lineFlags.reserve(std::size_t(size / 32 + 1));

    // The open containers as a bit stack: 1 for an object. Deeper nesting than the stack holds
    // only happens in text the program did not write; it then counts as an array.
    std::vector<bool> open;
    bool inString = false;
    bool escaped = false;
    std::uint32_t start = 0;
    std::uint8_t flags = 0;
    while (true) {
        prepared.lineStarts.push_back(start);
        if (markPieces)
            prepared.lineFlags.push_back(
                std::uint8_t(flags | (!open.empty() && open.back() ? PreparedText::kInObject : 0)));
        std::uint32_t end = start;
        const std::uint32_t limit = std::min(size, start + PreparedText::kMaxLineLength);
        if (!trackContainers) {
            while (end < limit && data[end] != u'\n')
                ++end;
        } else {
            for (; end < limit; ++end) {
                const char16_t c = data[end];
                if (c == u'\n')
                    break;
                if (inString) {
                    if (escaped)
                        escaped = false;
                    else if (c == u'\\')
                        escaped = true;
                    else if (c == u'"')
                        inString = false;
                } else if (c == u'"') {
                    inString = true;
                } else if (c == u'{' || c == u'[') {
                    open.push_back(c == u'{');
                } else if ((c == u'}' || c == u']') && !open.empty()) {
                    open.pop_back();
                }
            }
        }
        if (end == size)
            break;
        if (data[end] == u'\n') {
            start = end + 1;
            flags = 0;
            continue;
        }
        // An overlong line: cut it, but never between the halves of a surrogate pair.
        if (QChar::isHighSurrogate(data[end - 1]))
            --end;
        start = end;
        flags = PreparedText::kContinuation;
    }
}

// UTF-16 length of UTF-8 bytes: every byte that starts a character counts one, four-byte
// sequences (outside the BMP) count two.
std::uint32_t utf16Units(std::string_view utf8)
{
    std::uint32_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::u16string_view rangeOf(const QString &text, std::uint32_t from, std::uint32_t to)
{
    return {reinterpret_cast<const char16_t *>(text.constData()) + from, std::size_t(to - from)};
}

// The highlighter's state at the start of every shown line: each text line is run through it
// once, without collecting its runs.
void trackLineStates(PreparedText &prepared)
{
    const int count = prepared.lineCount();
    prepared.lineStates.resize(std::size_t(count));
    quorvel::LineState state = 0;
    for (int line = 0; line < count;) {
        const int last = prepared.wholeLineOf(line).second;
        std::fill(prepared.lineStates.begin() + line, prepared.lineStates.begin() + last + 1, state);
        state = quorvel::highlightLine(
            prepared.format, rangeOf(prepared.text, prepared.lineStart(line), prepared.lineEnd(last)), state, nullptr);
        line = last + 1;
    }
}

PreparedTextPtr prepare(QString text, std::optional<quorvel::Format> format)
{
    auto prepared = std::make_shared<PreparedText>();
    prepared->text = std::move(text);
    prepared->highlighted = format.has_value();
    prepared->format = format.value_or(quorvel::Format::json);
    const bool json = format == quorvel::Format::json;
    splitLines(*prepared, prepared->highlighted, json);
    if (prepared->highlighted && !json)
        trackLineStates(*prepared);
    return prepared;
}

} // namespace

std::uint32_t PreparedText::lineEnd(int line) const
{
    const auto next = std::size_t(line) + 1;
    if (next < lineStarts.size()) {
        const std::uint32_t nextStart = lineStarts[next];
        // A cut line continues without a line feed.
        return nextStart > 0 && text.at(qsizetype(nextStart) - 1) == u'\n' ? nextStart - 1 : nextStart;
    }
    return std::uint32_t(text.size());
}

std::pair<int, int> PreparedText::wholeLineOf(int line) const
{
    int first = line;
    int last = line;
    if (!lineFlags.empty()) {
        while (first > 0 && (lineFlags[std::size_t(first)] & kContinuation))
            --first;
        while (last + 1 < lineCount() && (lineFlags[std::size_t(last) + 1] & kContinuation))
            ++last;
    } else {
        while (first > 0 && text.at(qsizetype(lineStart(first)) - 1) != u'\n')
            --first;
        while (last + 1 < lineCount() && text.at(qsizetype(lineStart(last + 1)) - 1) != u'\n')
            ++last;
    }
    return {first, last};
}

std::vector<PreparedText::Run> PreparedText::tokensOfWholeLine(int first) const
{
    if (!highlighted || first < 0 || first >= lineCount())
        return {};
    const int last = wholeLineOf(first).second;
    const std::uint32_t from = lineStart(first);
    const std::uint32_t to = lineEnd(last);
    std::vector<Run> runs;
    if (format != quorvel::Format::json) {
        (void)quorvel::highlightLine(format, rangeOf(text, from, to), lineStates[std::size_t(first)], &runs);
        return runs;
    }

    // An opening of the right kind in front puts the tokenizer in the state it has at this point
    // of the whole text: after "{" the first string is a key, after "[" a value.
    const bool inObject = lineFlags[std::size_t(first)] & kInObject;
    const QByteArray utf8 = (inObject ? QByteArrayLiteral("{") : QByteArrayLiteral("[")) +
                            QStringView(text).mid(qsizetype(from), qsizetype(to - from)).toUtf8();
    const std::vector<quorvel::JsonToken> tokens =
        quorvel::tokenizePrettyJson(std::string_view(utf8.constData(), std::size_t(utf8.size())));

    runs.reserve(tokens.size() / 2 + 1);
    std::uint32_t offset = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::uint32_t length = utf16Units(tokens[i].text);
        if (tokens[i].type != JsonTokenType::whitespace)
            runs.push_back({offset, length, quorvel::tokenKindOf(tokens[i].type)});
        offset += length;
    }
    return runs;
}

PreparedTextPtr preparePlainText(QString text)
{
    return prepare(std::move(text), std::nullopt);
}

PreparedTextPtr prepareJsonText(QString text)
{
    return prepare(std::move(text), quorvel::Format::json);
}

PreparedTextPtr prepareJsonText(std::string_view utf8)
{
    return prepare(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), quorvel::Format::json);
}

PreparedTextPtr prepareText(QString text, quorvel::Format format)
{
    return prepare(std::move(text), format);
}
