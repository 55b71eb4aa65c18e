#include "textview/prepared_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/highlight/line_highlighter.h"
#include "core/json/json_tokenizer.h"
#include "jobs/utf8_text.h"

namespace {

using quorvel::JsonTokenType;

// Whether the bytes are all ASCII, eight at a time.
bool isAscii(const unsigned char *p, std::size_t length)
{
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < length; ++i)
        high |= p[i];
    return (high & 0x8080808080808080ULL) == 0;
}

// Finds the line starts (in UTF-16 units, and where the bytes run ahead of them) and, with
// `markPieces`, marks the pieces of cut lines; for JSON also tracks the open containers
// (outside strings) so that each line knows whether it starts inside an object. One pass over the
// bytes: what JSON's structure is made of is ASCII, and no byte of a longer UTF-8 sequence is.
void splitLines(PreparedText &prepared, bool markPieces, bool trackContainers)
{
    const std::string &text = *prepared.utf8;
    const auto size = std::uint32_t(text.size());
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    prepared.lineStarts.clear();
    prepared.byteShifts.clear();
    // Counted first, so the lists of a large text take their room once rather than growing into
    // twice what they need.
    const std::size_t lines =
        std::size_t(std::count(text.begin(), text.end(), '\n')) + 1 + size / PreparedText::kMaxLineLength;
    prepared.lineStarts.reserve(lines);
    if (markPieces)
        prepared.lineFlags.reserve(lines);

    // The open containers as a bit stack: 1 for an object. Deeper nesting than the stack holds
    // only happens in text the program did not write; it then counts as an array.
    std::vector<bool> open;
    bool inString = false;
    bool escaped = false;
    const auto track = [&](unsigned char c) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{');
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        }
    };
    std::uint32_t extra = 0; // bytes ahead of units at `start`
    std::uint32_t start = 0; // bytes
    std::uint32_t units = 0; // UTF-16 units before `start`
    std::uint8_t flags = 0;
    while (true) {
        prepared.lineStarts.push_back(units);
        if (start - units != extra) {
            extra = start - units;
            prepared.byteShifts.push_back({std::uint32_t(prepared.lineStarts.size() - 1), extra});
        }
        if (markPieces)
            prepared.lineFlags.push_back(
                std::uint8_t(flags | (!open.empty() && open.back() ? PreparedText::kInObject : 0)));
        std::uint32_t end = start;
        std::uint32_t lineUnits = 0;
        // Most lines are short and ASCII: their ends are found with memchr (looking no further
        // than a piece may reach), their units are their bytes.
        const std::uint32_t reach = std::min(size - start, PreparedText::kMaxLineLength + 1);
        const void *lineFeed = std::memchr(data + start, '\n', reach);
        const auto lineEnd = lineFeed ? std::uint32_t(static_cast<const unsigned char *>(lineFeed) - data)
                                      : start + reach;
        if ((lineFeed || lineEnd == size) && lineEnd - start <= PreparedText::kMaxLineLength &&
            isAscii(data + start, lineEnd - start)) {
            if (trackContainers)
                for (std::uint32_t i = start; i < lineEnd; ++i)
                    track(data[i]);
            lineUnits = lineEnd - start;
            end = lineEnd;
        }
        for (; end < size; ++end) {
            const unsigned char c = data[end];
            if (c == '\n')
                break;
            if (c >= 0x80) {
                if ((c & 0xC0) == 0x80)
                    continue; // inside a character
                // An overlong line is cut between characters, never inside a surrogate pair.
                const std::uint32_t width = c >= 0xF0 ? 2 : 1;
                if (lineUnits + width > PreparedText::kMaxLineLength)
                    break;
                lineUnits += width;
                escaped = false; // what a backslash escapes, however invalid
                continue;
            }
            if (lineUnits == PreparedText::kMaxLineLength)
                break;
            ++lineUnits;
            if (trackContainers)
                track(c);
        }
        units += lineUnits;
        if (end == size)
            break;
        if (data[end] == '\n') {
            start = end + 1;
            ++units;
            flags = 0;
            continue;
        }
        start = end;
        flags = PreparedText::kContinuation;
    }
    prepared.length = units;
}

std::u16string_view viewOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size())};
}

QString decoded(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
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

// The highlighter's state at the start of every shown line: each text line is run through it
// once, without collecting its runs.
void trackLineStates(PreparedText &prepared)
{
    const int count = prepared.lineCount();
    prepared.lineStates.resize(std::size_t(count));
    const std::string &bytes = *prepared.utf8;
    // The lines come in order: their byte offsets are followed along the shifts, and an ASCII
    // line is widened into one reused buffer rather than decoded into a string of its own.
    std::size_t shift = 0;
    std::uint32_t extra = 0;
    const auto byteStart = [&](int line) {
        while (shift < prepared.byteShifts.size() && int(prepared.byteShifts[shift].line) <= line)
            extra = prepared.byteShifts[shift++].extra;
        return prepared.lineStarts[std::size_t(line)] + extra;
    };
    std::u16string widened;
    QString decodedLine;
    quorvel::LineState state = 0;
    for (int line = 0; line < count;) {
        int last = line;
        while (last + 1 < count && (prepared.lineFlags[std::size_t(last) + 1] & PreparedText::kContinuation))
            ++last;
        std::fill(prepared.lineStates.begin() + line, prepared.lineStates.begin() + last + 1, state);
        const std::uint32_t from = byteStart(line);
        std::uint32_t to = std::uint32_t(bytes.size());
        if (last + 1 < count) {
            to = byteStart(last + 1);
            if (to > 0 && bytes[to - 1] == '\n')
                --to;
        }
        const std::string_view text = std::string_view(bytes).substr(from, to - from);
        std::u16string_view units;
        if (isAscii(reinterpret_cast<const unsigned char *>(text.data()), text.size())) {
            widened.assign(text.begin(), text.end());
            units = widened;
        } else {
            decodedLine = decoded(text);
            units = viewOf(decodedLine);
        }
        state = quorvel::highlightLine(prepared.format, units, state, nullptr);
        line = last + 1;
    }
}

PreparedTextPtr prepare(std::shared_ptr<const std::string> utf8, std::optional<quorvel::Format> format)
{
    auto prepared = std::make_shared<PreparedText>();
    prepared->utf8 = utf8 ? std::move(utf8) : std::make_shared<const std::string>();
    prepared->highlighted = format.has_value();
    prepared->format = format.value_or(quorvel::Format::json);
    const bool json = format == quorvel::Format::json;
    splitLines(*prepared, prepared->highlighted, json);
    if (prepared->highlighted && !json)
        trackLineStates(*prepared);
    return prepared;
}

} // namespace

std::uint32_t PreparedText::byteStart(int line) const
{
    const std::uint32_t units = lineStarts[std::size_t(line)];
    const auto after = std::upper_bound(byteShifts.begin(), byteShifts.end(), std::uint32_t(line),
                                        [](std::uint32_t at, const ByteShift &shift) { return at < shift.line; });
    return after == byteShifts.begin() ? units : units + std::prev(after)->extra;
}

bool PreparedText::endsWithLineFeed(int line) const
{
    const auto next = std::size_t(line) + 1;
    if (next >= lineStarts.size())
        return false;
    const std::uint32_t byte = byteStart(int(next));
    return byte > 0 && (*utf8)[byte - 1] == '\n';
}

std::uint32_t PreparedText::lineEnd(int line) const
{
    const auto next = std::size_t(line) + 1;
    if (next < lineStarts.size()) {
        // A cut line continues without a line feed.
        return endsWithLineFeed(line) ? lineStarts[next] - 1 : lineStarts[next];
    }
    return length;
}

std::string_view PreparedText::bytesOfLines(int first, int last) const
{
    const std::uint32_t from = byteStart(first);
    std::uint32_t to = std::uint32_t(utf8->size());
    if (std::size_t(last) + 1 < lineStarts.size())
        to = byteStart(last + 1) - (endsWithLineFeed(last) ? 1 : 0);
    return std::string_view(*utf8).substr(from, to - from);
}

QString PreparedText::lineText(int line) const
{
    return decoded(bytesOfLines(line, line));
}

int PreparedText::lineOf(std::uint32_t offset) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return after == lineStarts.begin() ? 0 : int(after - lineStarts.begin()) - 1;
}

std::uint32_t PreparedText::offsetOf(int line, int column) const
{
    // The shown line that starts text line `line`: text lines end at line feeds.
    const auto continues = [this](int next) {
        return lineFlags.empty() ? !endsWithLineFeed(next - 1) : (lineFlags[std::size_t(next)] & kContinuation) != 0;
    };
    int shown = 0;
    for (int textLine = 1; textLine < line;) {
        int next = shown;
        while (next + 1 < lineCount() && continues(next + 1))
            ++next;
        if (next + 1 >= lineCount())
            break;
        shown = next + 1;
        ++textLine;
    }
    const QString text = mid(lineStart(shown), lineEnd(wholeLineOf(shown).second));
    qsizetype at = 0;
    for (int i = 1; i < column && at < text.size(); ++i)
        at += at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return lineStart(shown) + std::uint32_t(at);
}

QString PreparedText::wholeText() const
{
    return decoded(*utf8);
}

QString PreparedText::mid(std::uint32_t from, std::uint32_t to) const
{
    to = std::min(to, length);
    if (from >= to || lineStarts.empty())
        return {};
    // Whole lines are decoded, then cut at the units asked for.
    const int first = lineOf(from);
    const int last = lineOf(to - 1);
    const std::uint32_t begin = byteStart(first);
    const std::uint32_t end =
        std::size_t(last) + 1 < lineStarts.size() ? byteStart(last + 1) : std::uint32_t(utf8->size());
    const QString lines = decoded(std::string_view(*utf8).substr(begin, end - begin));
    return lines.mid(qsizetype(from - lineStarts[std::size_t(first)]), qsizetype(to - from));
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
        while (first > 0 && !endsWithLineFeed(first - 1))
            --first;
        while (last + 1 < lineCount() && !endsWithLineFeed(last))
            ++last;
    }
    return {first, last};
}

std::vector<PreparedText::Run> PreparedText::tokensOfWholeLine(int first) const
{
    if (!highlighted || first < 0 || first >= lineCount())
        return {};
    const int last = wholeLineOf(first).second;
    std::vector<Run> runs;
    if (format != quorvel::Format::json) {
        const QString text = decoded(bytesOfLines(first, last));
        (void)quorvel::highlightLine(format, viewOf(text), lineStates[std::size_t(first)], &runs);
        return runs;
    }

    // An opening of the right kind in front puts the tokenizer in the state it has at this point
    // of the whole text: after "{" the first string is a key, after "[" a value.
    const bool inObject = lineFlags[std::size_t(first)] & kInObject;
    const std::string_view bytes = bytesOfLines(first, last);
    std::string line;
    line.reserve(bytes.size() + 1);
    line += inObject ? '{' : '[';
    line += bytes;
    const std::vector<quorvel::JsonToken> tokens = quorvel::tokenizePrettyJson(line);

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

PreparedTextPtr preparePlainText(const QString &text)
{
    return prepare(std::make_shared<const std::string>(utf8Of(text)), std::nullopt);
}

PreparedTextPtr preparePlainText(std::shared_ptr<const std::string> utf8)
{
    return prepare(std::move(utf8), std::nullopt);
}

PreparedTextPtr prepareJsonText(const QString &text)
{
    return prepare(std::make_shared<const std::string>(utf8Of(text)), quorvel::Format::json);
}

PreparedTextPtr prepareJsonText(std::string_view utf8)
{
    return prepare(std::make_shared<const std::string>(utf8), quorvel::Format::json);
}

PreparedTextPtr prepareJsonText(std::shared_ptr<const std::string> utf8)
{
    return prepare(std::move(utf8), quorvel::Format::json);
}

PreparedTextPtr prepareText(const QString &text, quorvel::Format format)
{
    return prepare(std::make_shared<const std::string>(utf8Of(text)), format);
}

PreparedTextPtr prepareText(std::shared_ptr<const std::string> utf8, quorvel::Format format)
{
    return prepare(std::move(utf8), format);
}
