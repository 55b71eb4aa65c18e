#pragma once
// What changed between two JSON documents, compared as data: object members by name whatever
// their order, numbers by value (their number text for display), arrays aligned on their
// elements (array_alignment.h: an insertion is one insertion, not a change of every later
// element), objects in arrays matched by an identifying member. The result is a list of
// differences and the JSON Patch (RFC 6902) that turns the first document into the second.
//
// The result points into both documents: they must outlive it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/diff/json_patch.h"
#include "core/json/json_value.h"

namespace quorvel::diff {

enum class DifferenceKind { added, removed, changed, moved };

// "added", "removed", "changed", "moved".
[[nodiscard]] std::string_view differenceKindName(DifferenceKind kind);

// One difference. `oldPath` is a JSON Pointer into the first document, `newPath` into the
// second; for an added value `oldPath` is where it would go in the first, for a removed one
// `newPath` where it would have been in the second. `oldValue` is null for an added value,
// `newValue` for a removed one; a moved value has both (equal, or for an element matched by
// its identifying member, with the changes that follow as further differences).
struct Difference {
    DifferenceKind kind = DifferenceKind::changed;
    std::string oldPath;
    std::string newPath;
    const JsonValue *oldValue = nullptr;
    const JsonValue *newValue = nullptr;
};

// One operation of the generated patch; `value` (add, replace) points into the second document.
struct DiffOperation {
    PatchOp op = PatchOp::add;
    std::string path;
    std::string from; // move
    const JsonValue *value = nullptr;
};

struct DiffOptions {
    // Array elements that are objects holding one of these members (the first found, in this
    // order) are the same element when that member's values are equal.
    std::vector<std::string> identityKeys{"id", "name", "key"};
};

struct JsonDiff {
    std::vector<Difference> differences; // in document order
    std::vector<DiffOperation> patch;    // applied in order, turns the first into the second

    [[nodiscard]] bool same() const
    {
        return differences.empty();
    }
};

// Compares `first` with `second`. Where a container's own changes would take a longer patch
// than replacing it whole, the patch replaces it (the differences still list each change). A
// removed element
// and an added one that are the same element become one move (inside one array, or a member
// renamed inside one object).
[[nodiscard]] JsonDiff diffJson(const JsonValue &first, const JsonValue &second, const DiffOptions &options = {});
// The result would point into temporaries.
JsonDiff diffJson(JsonValue &&, const JsonValue &, const DiffOptions & = {}) = delete;
JsonDiff diffJson(const JsonValue &, JsonValue &&, const DiffOptions & = {}) = delete;

// The patch as the program's pretty JSON text (no line feed at the end). Throws FormatError
// for a value JSON cannot hold (a non-finite number).
[[nodiscard]] std::string patchText(std::span<const DiffOperation> patch);
// The patch as one that owns its values (copied), for applyPatch.
[[nodiscard]] JsonPatch toJsonPatch(std::span<const DiffOperation> patch);

} // namespace quorvel::diff
