#pragma once
// JSON Patch (RFC 6902): reading a patch, and applying it to a document with every failure told:
// which operation (its index in the patch, from 0), its op and path, and why.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_value.h"

namespace quorvel::diff {

enum class PatchOp { add, remove, replace, move, copy, test };

// "add", "remove", "replace", "move", "copy", "test".
[[nodiscard]] std::string_view patchOpName(PatchOp op);

struct PatchOperation {
    PatchOp op = PatchOp::add;
    std::string path; // a JSON Pointer, as written in the patch
    std::string from; // move and copy
    JsonValue value;  // add, replace and test
};

using JsonPatch = std::vector<PatchOperation>;

// A patch that cannot be read or applied. what() is "operation N (OP at PATH): REASON"; OP and
// PATH are as the operation gives them ("?" when it gives none).
class PatchError : public FormatError {
public:
    PatchError(std::size_t index, std::string op, std::string path, std::string reason);

    [[nodiscard]] std::size_t index() const
    {
        return m_index;
    }
    [[nodiscard]] const std::string &op() const
    {
        return m_op;
    }
    [[nodiscard]] const std::string &path() const
    {
        return m_path;
    }
    [[nodiscard]] const std::string &reason() const
    {
        return m_reason;
    }

private:
    std::size_t m_index;
    std::string m_op;
    std::string m_path;
    std::string m_reason;
};

// Reads a patch from JSON text: an array of operation objects, each with "op", "path" and the
// members its op needs (members it does not know are ignored). Throws JsonSyntaxError when the
// text is not JSON, FormatError when it is not an array, PatchError for a malformed operation,
// a member given twice in one operation included.
[[nodiscard]] JsonPatch readJsonPatch(std::string_view text);
// The same from a value already read (a member given twice cannot be seen there).
[[nodiscard]] JsonPatch patchFromJson(const JsonValue &patch);

// Applies the operations in order. Throws PatchError at the first that fails; `document` then
// holds the operations before it applied, so a caller that must keep the original copies it
// first. The test operation compares as data (members in any order, 1 equals 1.0). A result
// nested deeper than kMaxNestingDepth is refused, and so are copies that would add more values
// than twice the document's own plus a million.
void applyPatch(JsonValue &document, const JsonPatch &patch);

} // namespace quorvel::diff
