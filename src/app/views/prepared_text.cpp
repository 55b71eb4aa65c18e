/*
 * Builds the line starts and coloured runs that the text views draw from. Both builders split the
 * text into lines; the JSON one also tokenizes the UTF-8 source and converts token lengths to
 * UTF-16 units, so that runs and lines index the same QString.
 */
#include "prepared_text.h"

#include <algorithm>

namespace {

// There is always at least one line: an empty text gives {0}, and "a\n" gives {0, 2}, the last
// line being empty.
void splitLines(PreparedText &prepared)
{
    const QString &text = prepared.text;
    const auto size = std::uint32_t(text.size());
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    prepared.lineStarts.clear();
    prepared.lineStarts.reserve(std::size_t(size / 32 + 1));
    std::uint32_t start = 0;
    while (true) {
        prepared.lineStarts.push_back(start);
        std::uint32_t end = start;
        const std::uint32_t limit = std::min(size, start + PreparedText::kMaxLineLength);
        while (end < limit && data[end] != u'\n')
            ++end;
        if (end == size)
            break;
        // A line feed exactly at the limit is handled here too, so a line of 10000 units is not
        // followed by an empty piece.
        if (data[end] == u'\n') {
            start = end + 1;
            continue;
        }
        // An overlong line: cut it, but never between the halves of a surrogate pair.
        if (QChar::isHighSurrogate(data[end - 1]))
            --end;
        start = end;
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

std::pair<std::size_t, std::size_t> PreparedText::runsIn(std::uint32_t from, std::uint32_t to) const
{
    // The binary search relies on runs being in order without overlap. With runs 0–3 and 5–8, the
    // range [3, 6) gives {1, 2}; equal indexes mean no run.
    const auto first = std::partition_point(runs.begin(), runs.end(),
                                            [from](const Run &run) { return run.start + run.length <= from; });
    auto last = first;
    while (last != runs.end() && last->start < to)
        ++last;
    return {std::size_t(first - runs.begin()), std::size_t(last - runs.begin())};
}

PreparedTextPtr preparePlainText(QString text)
{
    auto prepared = std::make_shared<PreparedText>();
    prepared->text = std::move(text);
    splitLines(*prepared);
    return prepared;
}

PreparedTextPtr prepareJsonText(std::string_view utf8)
{
    auto prepared = std::make_shared<PreparedText>();
    prepared->text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    prepared->highlighted = true;
    splitLines(*prepared);

    const std::vector<quorvel::JsonToken> tokens = quorvel::tokenizePrettyJson(utf8);
    prepared->runs.reserve(tokens.size() / 2 + 1);
    std::uint32_t offset = 0;
    for (const quorvel::JsonToken &token : tokens) {
        const std::uint32_t length = utf16Units(token.text);
        if (token.type != quorvel::JsonTokenType::whitespace)
            prepared->runs.push_back({offset, length, token.type});
        // Whitespace is not stored but still advances the offset, or all later runs would shift
        // left.
        offset += length;
    }
    return prepared;
}

PreparedTextPtr prepareJsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return prepareJsonText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}
