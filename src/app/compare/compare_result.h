#pragma once
// What the compare view shows: both documents as pretty JSON ready for the read-only views, the
// mark of every shown line (added, removed, changed, moved), the list of differences with the
// lines each one covers, and the JSON Patch. Made in one call on any thread, so large documents
// are compared on a worker thread; the result owns everything it holds.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/diff/json_diff.h"
#include "core/format.h"
#include "textview/prepared_text.h"

// One side of a comparison: a document and what to call it.
struct CompareSide {
    QString label;                           // an entry's name, a file's name, "Clipboard", …
    std::shared_ptr<const std::string> text; // UTF-8
    // The document's format; none for text from the clipboard, read as JSON or, failing that,
    // as another format that gives an object or an array.
    std::optional<quorvel::Format> format = quorvel::Format::json;
};

enum class CompareMode {
    data, // as data: members in any order, differences by JSON Pointer, a JSON Patch
    text, // line by line, for a text that need not be JSON (the editor's text before Auto-fix)
};

// A shown line's mark: the low bits say what happened to the value on it (LineMark); the bits
// from kBarShift, when not none, that a value of the other side belongs just above the line.
enum class LineMark : std::uint8_t { none, added, removed, changed, moved };
inline constexpr int kBarShift = 4;
[[nodiscard]] inline LineMark backgroundOf(std::uint8_t mark)
{
    return LineMark(mark & 0x0F);
}
[[nodiscard]] inline LineMark barOf(std::uint8_t mark)
{
    return LineMark(mark >> kBarShift);
}

// The mark of a difference's lines.
[[nodiscard]] LineMark lineMarkOf(quorvel::diff::DifferenceKind kind);

// One line of the list of differences.
struct CompareRow {
    quorvel::diff::DifferenceKind kind = quorvel::diff::DifferenceKind::changed;
    QString place;  // a JSON Pointer ("" is the whole document), or "Line N" when compared as text
    QString change; // "old → new", the value added or removed, or where a value moved from
    // The shown lines the difference covers on each side, first to last. Last before first:
    // nothing there, the value belongs just above `first`.
    int leftFirst = 0;
    int leftLast = -1;
    int rightFirst = 0;
    int rightLast = -1;
};

struct CompareResult {
    CompareMode mode = CompareMode::data;
    PreparedTextPtr left;
    PreparedTextPtr right;
    std::vector<std::uint8_t> leftMarks; // one per shown line
    std::vector<std::uint8_t> rightMarks;
    std::vector<CompareRow> rows; // in document order
    // Shown lines that stand for the same place on both sides, increasing on both: the views
    // scroll together along them.
    std::vector<std::pair<int, int>> anchors;
    QString patch;                    // the JSON Patch as pretty JSON (data mode)
    std::optional<QString> patchError; // why there is no patch text
};

// Compares two documents. Throws std::runtime_error with a message naming the side that cannot
// be read, and FormatError when a value cannot be shown as JSON (a number that is not finite).
[[nodiscard]] CompareResult compareSides(const CompareSide &left, const CompareSide &right, CompareMode mode);

// The shown line on the other side that stands for `line` of one side (the left when
// `fromLeft`), along the anchors: lines between two anchors follow one for one.
[[nodiscard]] int matchingLine(const std::vector<std::pair<int, int>> &anchors, int line, bool fromLeft);

// "1 difference", "N differences", or "No differences" when there are none.
[[nodiscard]] QString differenceCountText(std::size_t count);
