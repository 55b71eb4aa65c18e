/*
 * Turns UTF-8 bytes into a PreparedText and answers questions about it in UTF-16 offsets, without
 * keeping a decoded copy. All the public prepare functions end in prepare(), which stores the
 * bytes, has splitLines() fill the line tables and, for coloured formats other than JSON, records
 * the highlighter's state at each line. Later lookups find a line's bytes through `byteShifts`
 * and, except for wholeText(), decode just the lines concerned. Colours are worked out on demand
 * for one text line at a time, from the recorded state or, in JSON, from the line's kInObject
 * flag.
 */
#include "textview/prepared_text.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/highlight/line_highlighter.h"
#include "core/json/json_tokenizer.h"
#include "core/json/simd_scan.h"
#include "jobs/utf8_text.h"
#include "textview/line_split.h"

namespace {

using quorvel::JsonTokenType;

// The view borrows the string's buffer: a temporary may be passed only if the view is used up
// within the same expression.
std::u16string_view viewOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size())};
}

QString decoded(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Whether shown lines `first` to `last` hold a character beyond ASCII.
bool beyondAscii(const PreparedText &prepared, int first, int last)
{
    // Needs `lineFlags`, which are filled only for highlighted text. `last` is included, hence the
    // + 1.
    const auto flags = prepared.lineFlags.begin();
    return std::any_of(flags + first, flags + last + 1,
                       [](std::uint8_t lineFlags) { return (lineFlags & PreparedText::kBeyondAscii) != 0; });
}

// The highlighter's state at the start of every shown line: each text line is read once, as
// UTF-8 and without collecting its runs, and most need no colouring to tell (leavesNothingOpen).
void trackLineStates(PreparedText &prepared)
{
    const int count = prepared.lineCount();
    prepared.lineStates.resize(std::size_t(count));
    const std::string_view bytes = *prepared.utf8;
    // The lines come in order: their byte offsets are followed along the shifts.
    std::size_t shift = 0;
    std::uint32_t extra = 0;
    // Must be called with rising line numbers, as `shift` never moves back. In return the whole
    // pass walks the shifts once instead of searching them for every line.
    const auto byteStart = [&](int line) {
        while (shift < prepared.byteShifts.size() && int(prepared.byteShifts[shift].line) <= line)
            extra = prepared.byteShifts[shift++].extra;
        return prepared.lineStarts[std::size_t(line)] + extra;
    };
    quorvel::LineState state = 0;
    std::uint32_t from = 0;
    for (int line = 0; line < count;) {
        int last = line;
        // The pieces of a cut line are read as one text line, since the highlighter has to see it
        // whole. Each piece therefore gets the state at the start of the text line, not the state
        // where the piece begins.
        while (last + 1 < count && (prepared.lineFlags[std::size_t(last) + 1] & PreparedText::kContinuation))
            ++last;
        std::fill(prepared.lineStates.begin() + line, prepared.lineStates.begin() + last + 1, state);
        std::uint32_t to = std::uint32_t(bytes.size());
        std::uint32_t next = to;
        if (last + 1 < count) {
            next = byteStart(last + 1);
            to = next - 1; // its line feed
        }
        const std::string_view text = bytes.substr(from, to - from);
        // The cheap test comes first; only a line that may leave something open is run through the
        // highlighter, with no list for its runs.
        state = quorvel::leavesNothingOpen(prepared.format, text, state)
                    ? 0
                    : quorvel::highlightLine(prepared.format, text, state, nullptr);
        from = next;
        line = last + 1;
    }
}

PreparedTextPtr prepare(std::shared_ptr<const std::string> utf8, std::optional<quorvel::Format> format)
{
    auto prepared = std::make_shared<PreparedText>();
    // A null pointer becomes an empty text, so the other methods can dereference `utf8` unchecked.
    prepared->utf8 = utf8 ? std::move(utf8) : std::make_shared<const std::string>();
    prepared->highlighted = format.has_value();
    // Without a format this is only a filler; `highlighted` has to be asked before `format` means
    // anything.
    prepared->format = format.value_or(quorvel::Format::json);
    // Compares the optional itself, so a plain text does not count as JSON and its containers are
    // not tracked.
    const bool json = format == quorvel::Format::json;
    splitLines(*prepared, prepared->highlighted, json);
    // Comes after splitLines(), whose line starts, shifts and flags it reads.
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

// Looks at the byte before the next shown line. The last shown line never ends with a line feed,
// because a text such as "ab\n" has an empty line after it.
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

// Keeps the line feeds between the lines but drops the one that ends `last`.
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

// Line and column count from 1, and a surrogate pair is one column. A line past the end falls back
// to the last text line, a column past the end to the end of its line.
std::uint32_t PreparedText::offsetOf(int line, int column) const
{
    // The shown line that starts text line `line`: text lines end at line feeds.
    const auto continues = [this](int next) {
        // Plain text has no flags, so there a missing line feed tells that the line goes on.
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
    // `to` is exclusive: looking up `to` itself would decode one line too many when the range ends
    // exactly where a line starts.
    const int last = lineOf(to - 1);
    const std::uint32_t begin = byteStart(first);
    const std::uint32_t end =
        std::size_t(last) + 1 < lineStarts.size() ? byteStart(last + 1) : std::uint32_t(utf8->size());
    const QString lines = decoded(std::string_view(*utf8).substr(begin, end - begin));
    return lines.mid(qsizetype(from - lineStarts[std::size_t(first)]), qsizetype(to - from));
}

// Both ends of the returned range are included; a line that was not cut gives itself twice.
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

// The runs' offsets count from the start of the text line. `first` must be the shown line that
// begins it, since the state or flag read here has to describe that point.
std::vector<PreparedText::Run> PreparedText::tokensOfWholeLine(int first) const
{
    if (!highlighted || first < 0 || first >= lineCount())
        return {};
    const int last = wholeLineOf(first).second;
    std::vector<Run> runs;
    if (format != quorvel::Format::json) {
        // Runs count UTF-16 units: a line beyond ASCII is coloured decoded.
        const std::string_view bytes = bytesOfLines(first, last);
        const quorvel::LineState state = lineStates[std::size_t(first)];
        if (beyondAscii(*this, first, last))
            (void)quorvel::highlightLine(format, viewOf(decoded(bytes)), state, &runs);
        else
            (void)quorvel::highlightLine(format, bytes, state, &runs);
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
    const bool ascii = !beyondAscii(*this, first, last);
    std::uint32_t offset = 0;
    // Token 0 is the bracket added in front and is skipped without moving the offset. Whitespace
    // gets no run but still counts, so in a line of two spaces and a key the key's run starts at
    // 2.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i].text;
        // Bytes and units differ beyond ASCII: a quoted two-byte character takes 4 bytes but 3
        // units.
        const auto length = std::uint32_t(
            ascii ? token.size() : quorvel::detail::countUtf16Units(token.data(), token.data() + token.size()));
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

// Copies the bytes, so the caller's buffer need not outlive the call; the overload below shares
// them instead.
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
