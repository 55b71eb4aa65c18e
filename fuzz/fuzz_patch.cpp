// A JSON Patch either is refused (a FormatError naming the operation) or applies; and the
// comparison of the document before and after gives a patch that leads from one to the other.

#include "core/diff/data_equality.h"
#include "core/diff/json_diff.h"
#include "core/diff/json_patch.h"
#include "core/json/json_reader.h"
#include "fuzz_support.h"

using namespace quorvel;

namespace {

// Used when the input carries no document of its own.
constexpr std::string_view kDocument =
    R"({"a": [1, 2.5, "x", {"id": 1, "b": null}, {"id": 2}], "c": {"d": 12345678901234567890, "~/": true},)"
    R"( "": [[], {}, [0, 0, 0]]})";

} // namespace

// The input is a patch, optionally followed by a line break and the document to patch.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t lineBreak = input.find('\n');
    JsonValue document;
    try {
        document = parseJson(lineBreak == std::string_view::npos ? kDocument : input.substr(lineBreak + 1));
    } catch (const FormatError &) {
        document = parseJson(kDocument);
    }
    diff::JsonPatch patch;
    try {
        patch = diff::readJsonPatch(input.substr(0, lineBreak));
    } catch (const FormatError &) {
        return 0;
    }
    JsonValue patched = document;
    try {
        diff::applyPatch(patched, patch);
    } catch (const diff::PatchError &error) {
        fuzz::require(error.index() < patch.size(), "the failing operation is one of the patch");
        return 0;
    }
    const diff::JsonDiff result = diff::diffJson(document, patched);
    fuzz::require(result.same() == diff::sameData(document, patched), "no difference means the same data");
    JsonValue back = document;
    diff::applyPatch(back, diff::toJsonPatch(result.patch));
    fuzz::require(diff::sameData(back, patched), "the generated patch leads to the patched document");
    return 0;
}
