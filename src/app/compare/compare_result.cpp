/*
 * Compares two texts either as data or line by line, and produces the rows, line marks and anchors
 * that a side-by-side view needs. Data mode parses both sides to JSON values, diffs them, prints
 * both in the pretty layout and works out by walking the values which lines each difference
 * covers. Text mode aligns hashed lines and turns each stretch between kept lines into one row.
 * Both modes convert text lines to shown lines, then pass each row through placeRow() and end with
 * finishAnchors(). matchingLine() later uses those anchors to map a line of one side to the other.
 */
#include "compare/compare_result.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "core/diff/array_alignment.h"
#include "core/diff/compact_json.h"
#include "core/json/json_pointer.h"
#include "core/format_error.h"
#include "core/formats/format_converter.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace {

using quorvel::Format;
using quorvel::JsonValue;
using quorvel::diff::DifferenceKind;

// Values longer than this as compact JSON are cut in the list ("…").
constexpr std::size_t kPreviewBytes = 120;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Other formats are converted to JSON text and parsed by the same reader, so both sides end up as
// the same kind of value whatever they were written in.
JsonValue readAs(const std::string &text, Format format)
{
    return format == Format::json ? quorvel::parseJson(text) : quorvel::parseJson(quorvel::toJson(text, format));
}

// Clipboard text: JSON, or else the format whose reader makes an object or an array of it (YAML
// reads almost any text as a string, which would compare as nonsense).
JsonValue readGuessing(const std::string &text)
{
    try {
        return quorvel::parseJson(text);
    } catch (const quorvel::FormatError &) {
        // Only the first non-blank character decides: "  <a/>" is tried as XML, everything else as
        // YAML. A plain word such as "hello" becomes a YAML string, fails the container test below
        // and falls through to the rethrow.
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        const Format other = first != std::string::npos && text[first] == '<' ? Format::xml : Format::yaml;
        try {
            JsonValue value = readAs(text, other);
            if (value.isObject() || value.isArray())
                return value;
        } catch (const quorvel::FormatError &) {
        }
        throw; // the JSON reader's message: the likeliest intent
    }
}

// Reading errors leave here as std::runtime_error with the side's label in front, so the user can
// tell which of the two texts was at fault. A missing text is an error here, whereas text mode
// takes it as empty.
JsonValue readSide(const CompareSide &side)
{
    if (!side.text)
        throw std::runtime_error(side.label.toStdString() + ": nothing to compare.");
    try {
        return side.format ? readAs(*side.text, *side.format) : readGuessing(*side.text);
    } catch (const quorvel::FormatError &error) {
        throw std::runtime_error(side.label.toStdString() + ": " + error.fullText());
    }
}

// A value as the list shows it: compact JSON, cut when long; a large container by its size.
QString preview(const JsonValue &value)
{
    const bool container = value.isArray() || value.isObject();
    // The size is checked before any text is made, so a container over the limit is described by
    // its count instead: an array of 200 long strings shows as "[… 200 elements]".
    if (container && quorvel::diff::compactJsonSize(value, kPreviewBytes) > kPreviewBytes) {
        return value.isArray() ? QStringLiteral("[… %1 elements]").arg(value.asArray().size())
                               : QStringLiteral("{… %1 members}").arg(value.asObject().size());
    }
    std::string text = quorvel::diff::compactJson(value);
    if (text.size() <= kPreviewBytes)
        return fromUtf8(text);
    // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character occupies bytes 119
    // and 120, text[120] is a continuation byte, so the cut moves back to 119 and the whole
    // character is dropped.
    std::size_t cut = kPreviewBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // never inside a character
    return fromUtf8(std::string_view(text).substr(0, cut)) + QStringLiteral("…");
}

// The text lines of chosen values in the program's pretty layout, found by walking the value:
// a scalar or an empty container takes one line, a non-empty container its opening line, its
// children's lines and its closing line.
class PrettyLines {
public:
    // Zero-based text lines, both ends included.
    struct Span {
        std::size_t first = 0;
        std::size_t last = 0;
    };

    // Asking twice for the same value is harmless: emplace keeps the one entry. All wishes must be
    // made before build(), which fills in only the values already registered.
    void want(const JsonValue *value)
    {
        if (value)
            m_spans.emplace(value, Span{});
    }
    void build(const JsonValue &root)
    {
        if (!m_spans.empty())
            (void)walk(root, 0);
    }
    [[nodiscard]] Span of(const JsonValue *value) const
    {
        const auto found = m_spans.find(value);
        return found != m_spans.end() ? found->second : Span{};
    }

private:
    std::size_t walk(const JsonValue &value, std::size_t first)
    {
        std::size_t lines = 1;
        if (value.isArray() && !value.asArray().empty()) {
            for (const JsonValue &element : value.asArray())
                lines += walk(element, first + lines);
            ++lines;
        } else if (value.isObject() && !value.asObject().empty()) {
            for (const auto &member : value.asObject())
                lines += walk(member.value, first + lines);
            ++lines;
        }
        if (const auto found = m_spans.find(&value); found != m_spans.end())
            found->second = {first, first + lines - 1};
        return lines;
    }

    // Keyed by address, not by content, so equal values in different places stay apart. The tree
    // must therefore be neither changed nor copied between want() and of().
    std::unordered_map<const JsonValue *, Span> m_spans;
};

// Where a value that one side lacks belongs in it: above `value`'s first line, or above the last
// line (the closing bracket) of `container`.
struct Gap {
    // Exactly one of the two pointers is set; callers test `value` and otherwise use `container`.
    const JsonValue *value = nullptr;
    const JsonValue *container = nullptr;
};

// The gap that the pointer `path` of a missing value names in `root`: the element now at its
// index, or else the end of its container.
Gap gapAt(const JsonValue &root, const std::string &path)
{
    const auto tokens = quorvel::parseJsonPointer(path);
    if (!tokens || tokens->empty())
        return {&root, nullptr};
    const JsonValue *parent = &root;
    // Stops before the last token: the loop finds the container, and the last token names the
    // place in it. A step that cannot be followed leaves `parent` null.
    for (std::size_t i = 0; i + 1 < tokens->size() && parent; ++i) {
        const std::string &token = (*tokens)[i];
        if (parent->isObject()) {
            parent = parent->asObject().find(token);
        } else if (parent->isArray()) {
            const auto index = quorvel::arrayIndexOf(token);
            parent = index && *index < parent->asArray().size() ? &parent->asArray()[*index] : nullptr;
        } else {
            parent = nullptr;
        }
    }
    // A path that leads nowhere in this side falls back to the root, which puts the gap above the
    // first line.
    if (!parent)
        return {&root, nullptr};
    if (parent->isArray()) {
        // In an array of three, the index 1 gives a gap above element 1, while the index 3 has no
        // element and gives a gap above the closing bracket. Object members take the second way
        // too, since a missing member has no position.
        const auto index = quorvel::arrayIndexOf(tokens->back());
        if (index && *index < parent->asArray().size())
            return {&parent->asArray()[*index], nullptr};
    }
    return {nullptr, parent};
}

// Text lines to shown lines: a line longer than the views lay out in one piece is shown as
// several.
class ShownLines {
public:
    explicit ShownLines(const PreparedText &text)
    {
        const int count = text.lineCount();
        bool cut = false;
        for (const std::uint8_t flags : text.lineFlags)
            cut = cut || (flags & PreparedText::kContinuation);
        if (!cut) {
            m_count = count;
            return;
        }
        for (int line = 0; line < count; ++line) {
            if (!(text.lineFlags[std::size_t(line)] & PreparedText::kContinuation))
                m_firstOf.push_back(line);
        }
        m_count = count;
    }
    // The first shown line of text line `line` (one past the last for the line after the end).
    [[nodiscard]] int first(std::size_t line) const
    {
        if (m_firstOf.empty())
            return int(std::min<std::size_t>(line, std::size_t(m_count)));
        return line < m_firstOf.size() ? m_firstOf[line] : m_count;
    }
    // One before the start of the next text line, which takes in all the continuation pieces of
    // this one.
    [[nodiscard]] int last(std::size_t line) const
    {
        return first(line + 1) - 1;
    }

private:
    std::vector<int> m_firstOf; // empty: every text line is one shown line
    int m_count = 0;
};

// The low four bits of a mark byte hold the fill of the line and the high four its bar, so each is
// replaced without disturbing the other. Lines outside the text are skipped.
void markRange(std::vector<std::uint8_t> &marks, int first, int last, LineMark mark)
{
    for (int line = std::max(first, 0); line <= last && line < int(marks.size()); ++line)
        marks[std::size_t(line)] = std::uint8_t((marks[std::size_t(line)] & 0xF0) | std::uint8_t(mark));
}

// A gap after the last line has no line of its own, so it is clamped onto the last one. A second
// bar on the same line replaces the first.
void markBar(std::vector<std::uint8_t> &marks, int line, LineMark mark)
{
    if (marks.empty())
        return;
    auto &at = marks[std::size_t(std::clamp(line, 0, int(marks.size()) - 1))];
    at = std::uint8_t((at & 0x0F) | (std::uint8_t(mark) << kBarShift));
}

// Marks a row's lines on both sides and adds its anchors where they keep the order.
void placeRow(CompareResult &result, const CompareRow &row)
{
    const LineMark mark = lineMarkOf(row.kind);
    // A last line before the first means that this side lacks the value: there is nothing to fill,
    // and only a bar marks where it would go.
    if (row.leftLast >= row.leftFirst)
        markRange(result.leftMarks, row.leftFirst, row.leftLast, mark);
    else
        markBar(result.leftMarks, row.leftFirst, mark);
    if (row.rightLast >= row.rightFirst)
        markRange(result.rightMarks, row.rightFirst, row.rightLast, mark);
    else
        markBar(result.rightMarks, row.rightFirst, mark);
    if (row.kind == DifferenceKind::moved)
        return; // a move joins places out of order
    auto &anchors = result.anchors;
    const auto add = [&anchors](int left, int right) {
        // matchingLine() does a binary search, so neither side of the anchors may ever decrease. A
        // pair that would break this is dropped, and the view interpolates across it.
        if (anchors.empty() || (left >= anchors.back().first && right >= anchors.back().second))
            anchors.emplace_back(left, right);
    };
    add(row.leftFirst, row.rightFirst);
    add(std::max(row.leftLast, row.leftFirst - 1) + 1, std::max(row.rightLast, row.rightFirst - 1) + 1);
}

void finishAnchors(CompareResult &result)
{
    // The start pair goes in first, which also ensures that back() below has an element when there
    // were no rows.
    result.anchors.insert(result.anchors.begin(), {0, 0});
    const int left = result.left->lineCount();
    const int right = result.right->lineCount();
    if (left >= result.anchors.back().first && right >= result.anchors.back().second)
        result.anchors.emplace_back(left, right);
}

CompareResult compareData(const CompareSide &leftSide, const CompareSide &rightSide)
{
    // Both values must stay alive and in place until the rows are done: the differences and the
    // line lookup refer to their parts by address.
    const JsonValue first = readSide(leftSide);
    const JsonValue second = readSide(rightSide);
    const quorvel::diff::JsonDiff diff = quorvel::diff::diffJson(first, second);

    CompareResult result;
    result.mode = CompareMode::data;
    // The texts are printed from the parsed values, not taken from the input, because PrettyLines
    // computes line numbers for exactly this layout.
    result.left = prepareJsonText(quorvel::prettyJson(first));
    result.right = prepareJsonText(quorvel::prettyJson(second));
    result.leftMarks.assign(std::size_t(result.left->lineCount()), 0);
    result.rightMarks.assign(std::size_t(result.right->lineCount()), 0);

    // Where each difference is on each side: its value, or the gap the other side's value
    // belongs in.
    PrettyLines leftLines;
    PrettyLines rightLines;
    std::vector<std::pair<Gap, Gap>> places;
    places.reserve(diff.differences.size());
    for (const auto &difference : diff.differences) {
        const Gap left = difference.oldValue ? Gap{difference.oldValue, nullptr} : gapAt(first, difference.oldPath);
        const Gap right =
            difference.newValue ? Gap{difference.newValue, nullptr} : gapAt(second, difference.newPath);
        // Every place needs a line later, so either the value itself or, for a gap at the end, its
        // container is registered.
        leftLines.want(left.value ? left.value : left.container);
        rightLines.want(right.value ? right.value : right.container);
        places.emplace_back(left, right);
    }
    // One walk per side serves all the differences, instead of a search for each.
    leftLines.build(first);
    rightLines.build(second);

    const ShownLines leftShown(*result.left);
    const ShownLines rightShown(*result.right);
    // Turns a place into shown lines. A present value gets its full range; a gap above an element
    // gets an empty range there, for example first 4 and last 3; a gap at a container's end gets
    // an empty range at its closing line.
    const auto span = [](const PrettyLines &lines, const ShownLines &shown, const Gap &gap, int &firstLine,
                         int &lastLine, bool present) {
        if (gap.value) {
            const auto at = lines.of(gap.value);
            firstLine = shown.first(at.first);
            lastLine = present ? shown.last(at.last) : firstLine - 1;
        } else {
            firstLine = shown.first(lines.of(gap.container).last);
            lastLine = firstLine - 1;
        }
    };

    result.rows.reserve(diff.differences.size());
    for (std::size_t i = 0; i < diff.differences.size(); ++i) {
        const auto &difference = diff.differences[i];
        CompareRow row;
        row.kind = difference.kind;
        span(leftLines, leftShown, places[i].first, row.leftFirst, row.leftLast, difference.oldValue != nullptr);
        span(rightLines, rightShown, places[i].second, row.rightFirst, row.rightLast,
             difference.newValue != nullptr);
        // The values are dereferenced without a check, so this relies on a changed difference
        // having both, an added one the new and a removed one the old.
        switch (difference.kind) {
        case DifferenceKind::changed:
            row.place = fromUtf8(difference.newPath);
            row.change = preview(*difference.oldValue) + QStringLiteral(" → ") + preview(*difference.newValue);
            break;
        case DifferenceKind::added:
            row.place = fromUtf8(difference.newPath);
            row.change = preview(*difference.newValue);
            break;
        case DifferenceKind::removed:
            row.place = fromUtf8(difference.oldPath);
            row.change = preview(*difference.oldValue);
            break;
        case DifferenceKind::moved:
            row.place = fromUtf8(difference.newPath);
            row.change = QStringLiteral("from ") + fromUtf8(difference.oldPath);
            break;
        }
        placeRow(result, row);
        result.rows.push_back(std::move(row));
    }
    finishAnchors(result);

    // A patch that cannot be written does not spoil the comparison: the rows stay, and the reason
    // is kept beside them.
    try {
        result.patch = fromUtf8(quorvel::diff::patchText(diff.patch));
    } catch (const quorvel::FormatError &error) {
        result.patchError = QString::fromStdString(error.fullText());
    }
    return result;
}

// The views point into `text`, which must outlive them. There is always at least one line, and a
// final line break adds an empty one: "a\nb\n" gives "a", "b" and "".
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// Indentation is trimmed for display only. The limit here counts UTF-16 units of the converted
// text, not bytes as in preview().
QString linePreview(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return QStringLiteral("(empty line)");
    const std::size_t last = line.find_last_not_of(" \t\r");
    QString text = fromUtf8(line.substr(first, last - first + 1));
    if (text.size() > qsizetype(kPreviewBytes))
        text = text.left(qsizetype(kPreviewBytes)) + QStringLiteral("…");
    return text;
}

// Line by line: the lines both texts keep are aligned as array elements are; what lies between
// two kept lines is one difference.
CompareResult compareText(const CompareSide &leftSide, const CompareSide &rightSide)
{
    // Declared in this scope because the line views below may point into it; a side without text
    // is compared as empty.
    const std::string empty;
    const std::string &leftText = leftSide.text ? *leftSide.text : empty;
    const std::string &rightText = rightSide.text ? *rightSide.text : empty;
    const auto leftLines = splitLines(leftText);
    const auto rightLines = splitLines(rightText);
    // The alignment works on numbers, so lines are compared by hash first. Different lines can
    // share a hash, which is one reason why the pairs are checked again below.
    const auto hashes = [](const std::vector<std::string_view> &lines) {
        std::vector<std::uint64_t> out;
        out.reserve(lines.size());
        for (const auto line : lines)
            out.push_back(std::hash<std::string_view>{}(line));
        return out;
    };
    const auto alignment = quorvel::diff::alignSequences(hashes(leftLines), hashes(rightLines));

    CompareResult result;
    result.mode = CompareMode::text;
    result.left = prepareJsonText(std::string_view(leftText));
    result.right = prepareJsonText(std::string_view(rightText));
    result.leftMarks.assign(std::size_t(result.left->lineCount()), 0);
    result.rightMarks.assign(std::size_t(result.right->lineCount()), 0);
    const ShownLines leftShown(*result.left);
    const ShownLines rightShown(*result.right);

    // The first line on each side not yet covered by a kept line or a row.
    std::size_t a = 0;
    std::size_t b = 0;
    const auto closeBlock = [&](std::size_t aEnd, std::size_t bEnd) {
        if (a == aEnd && b == bEnd)
            return;
        CompareRow row;
        row.kind = a == aEnd ? DifferenceKind::added : b == bEnd ? DifferenceKind::removed : DifferenceKind::changed;
        row.leftFirst = leftShown.first(a);
        row.leftLast = a == aEnd ? row.leftFirst - 1 : leftShown.last(aEnd - 1);
        row.rightFirst = rightShown.first(b);
        row.rightLast = b == bEnd ? row.rightFirst - 1 : rightShown.last(bEnd - 1);
        // An added block has no line on the left, so its number refers to the right text; the
        // other kinds are numbered by the left.
        const std::size_t shownLine = row.kind == DifferenceKind::added ? b : a;
        row.place = QStringLiteral("Line %1").arg(shownLine + 1);
        // Only the first line of each stretch is previewed, however long the block is.
        if (row.kind == DifferenceKind::changed)
            row.change = linePreview(leftLines[a]) + QStringLiteral(" → ") + linePreview(rightLines[b]);
        else
            row.change = row.kind == DifferenceKind::added ? linePreview(rightLines[b]) : linePreview(leftLines[a]);
        placeRow(result, row);
        result.rows.push_back(std::move(row));
    };
    for (const auto &pair : alignment.pairs) {
        // The texts themselves decide. A skipped pair leaves a and b where they are, so its lines
        // become part of the next block.
        if (leftLines[pair.first] != rightLines[pair.second])
            continue; // paired by position only, past the alignment's bound
        closeBlock(pair.first, pair.second);
        a = pair.first + 1;
        b = pair.second + 1;
    }
    // Whatever follows the last kept line forms the final block; without any kept line, this is
    // the whole of both texts.
    closeBlock(leftLines.size(), rightLines.size());
    finishAnchors(result);
    return result;
}

} // namespace

LineMark lineMarkOf(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::added:
        return LineMark::added;
    case DifferenceKind::removed:
        return LineMark::removed;
    case DifferenceKind::changed:
        return LineMark::changed;
    case DifferenceKind::moved:
        return LineMark::moved;
    }
    return LineMark::changed;
}

// Data mode throws when a side cannot be read; text mode parses nothing and so also works on
// invalid input.
CompareResult compareSides(const CompareSide &left, const CompareSide &right, CompareMode mode)
{
    return mode == CompareMode::data ? compareData(left, right) : compareText(left, right);
}

int matchingLine(const std::vector<std::pair<int, int>> &anchors, int line, bool fromLeft)
{
    if (anchors.empty())
        return line;
    const auto key = [fromLeft](const std::pair<int, int> &anchor) { return fromLeft ? anchor.first : anchor.second; };
    const auto other = [fromLeft](const std::pair<int, int> &anchor) {
        return fromLeft ? anchor.second : anchor.first;
    };
    auto next = std::upper_bound(anchors.begin(), anchors.end(), line,
                                 [&key](int value, const std::pair<int, int> &anchor) { return value < key(anchor); });
    // Only a line before the first anchor gets here, which for finished results means a negative
    // one.
    if (next == anchors.begin())
        return other(*next);
    const auto &before = *std::prev(next);
    const int matched = other(before) + (line - key(before));
    return next == anchors.end() ? matched : std::min(matched, other(*next));
}

QString differenceCountText(std::size_t count)
{
    if (count == 0)
        return QStringLiteral("No differences");
    return count == 1 ? QStringLiteral("1 difference") : QStringLiteral("%1 differences").arg(count);
}
