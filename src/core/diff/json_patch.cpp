/*
 * Turns JSON Patch text into a list of operations and carries them out on a JsonValue in place.
 * Reading is complete before anything is applied: readJsonPatch parses the text, looks for
 * repeated members and hands the value to patchFromJson, which checks the members an operation
 * needs. applyPatch then runs the list in order through applyOne, which splits pointers into
 * tokens and works through valueAt, takeValue and addValue. Those helpers throw Failure with just
 * a reason; applyPatch turns it into a PatchError with index, op and path. One copy budget is
 * shared by the whole run.
 */
#include "core/diff/json_patch.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "core/diff/data_equality.h"
#include "core/json/json_pointer.h"
#include "core/json/json_reader.h"
#include "core/json/repeated_key_check.h"
#include "core/limits.h"
#include "core/tree/json_tree.h"

namespace quorvel::diff {

namespace {

// Values that copy operations may add beyond twice the document's own.
constexpr std::size_t kMaxCopiedValues = 1'000'000;

std::string indexText(std::size_t index)
{
    return std::to_string(index);
}

// A failure of the operation being applied; applyPatch adds which one it is.
struct Failure {
    std::string reason;
};

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The phrases carry their article so that they fit after "is" or "not" in a message. The three
// number kinds read the same, since JSON itself has one number type.
std::string_view kindName(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        return "null";
    case JsonValue::Kind::boolean:
        return "a boolean";
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
    case JsonValue::Kind::floating:
        return "a number";
    case JsonValue::Kind::string:
        return "a string";
    case JsonValue::Kind::array:
        return "an array";
    case JsonValue::Kind::object:
        return "an object";
    }
    return "a value";
}

// The reason for a refused pointer is worked out afterwards: a non-empty pointer without a leading
// "/" is one cause, and what remains is put down to a bad "~" escape.
std::vector<std::string> tokensOf(std::string_view pointer)
{
    auto tokens = parseJsonPointer(pointer);
    if (!tokens) {
        if (!pointer.empty() && pointer.front() != '/')
            throw Failure{"a JSON Pointer starts with \"/\""};
        throw Failure{"\"~\" in a JSON Pointer must be followed by 0 or 1"};
    }
    return std::move(*tokens);
}

// The pointer of the first `count` tokens, for messages.
std::string prefixOf(const std::vector<std::string> &tokens, std::size_t count)
{
    std::string pointer;
    for (std::size_t i = 0; i < count; ++i)
        appendPointerToken(pointer, tokens[i]);
    return pointer;
}

// For steps to an element that must already exist, so an index equal to the size is refused,
// unlike in addValue, where it appends. With 3 elements, 2 is the highest index accepted. `depth`
// is the number of tokens that lead to the array itself, used to name it in the messages.
std::size_t existingIndex(const JsonArray &array, const std::string &token, const std::vector<std::string> &tokens,
                          std::size_t depth)
{
    const auto index = arrayIndexOf(token);
    if (!index)
        throw Failure{quoted(token) + " is not an array index (at " + quoted(prefixOf(tokens, depth)) + ")"};
    if (*index >= array.size())
        throw Failure{"index " + token + " is out of range: the array at " + quoted(prefixOf(tokens, depth)) +
                      " has " + indexText(array.size()) + " elements"};
    return *index;
}

// The value at the first `count` tokens.
JsonValue &valueAt(JsonValue &document, const std::vector<std::string> &tokens, std::size_t count)
{
    // The walk creates nothing: a missing member or a scalar on the way is a failure. With a count
    // of 0 the loop does not run and the result is the document itself. The reference points into
    // the document, so it must not be used after a change to the array or object that holds it.
    JsonValue *at = &document;
    for (std::size_t depth = 0; depth < count; ++depth) {
        const std::string &token = tokens[depth];
        if (at->isObject()) {
            JsonValue *member = at->asObject().find(token);
            if (!member)
                throw Failure{"no value at " + quoted(prefixOf(tokens, depth + 1))};
            at = member;
        } else if (at->isArray()) {
            at = &at->asArray()[existingIndex(at->asArray(), token, tokens, depth)];
        } else {
            throw Failure{"no value at " + quoted(prefixOf(tokens, depth + 1)) + ": " +
                          quoted(prefixOf(tokens, depth)) + " is " + std::string(kindName(*at))};
        }
    }
    return *at;
}

// Rebuilds the object without the key: the other members are moved into a new object in the order
// they stand, which then replaces the old one. The cost grows with the size of the object, and
// pointers to its members are stale afterwards.
void removeMember(JsonObject &object, const std::string &key)
{
    JsonObject rest;
    rest.reserve(object.size());
    for (JsonMember &member : object) {
        if (member.key != key)
            rest.set(std::move(member.key), std::move(member.value));
    }
    object = std::move(rest);
}

// Takes the value at `tokens` out of the document.
JsonValue takeValue(JsonValue &document, const std::vector<std::string> &tokens)
{
    if (tokens.empty())
        throw Failure{"the whole document cannot be removed"};
    JsonValue &parent = valueAt(document, tokens, tokens.size() - 1);
    const std::string &last = tokens.back();
    if (parent.isObject()) {
        JsonValue *member = parent.asObject().find(last);
        if (!member)
            throw Failure{"no value at " + quoted(prefixOf(tokens, tokens.size()))};
        // The value has to be moved out first, because removeMember drops this member with
        // whatever it still holds, and `member` must not be used after that call.
        JsonValue value = std::move(*member);
        removeMember(parent.asObject(), last);
        return value;
    }
    if (parent.isArray()) {
        JsonArray &array = parent.asArray();
        const std::size_t index = existingIndex(array, last, tokens, tokens.size() - 1);
        JsonValue value = std::move(array[index]);
        array.erase(array.begin() + static_cast<std::ptrdiff_t>(index));
        return value;
    }
    throw Failure{"no value at " + quoted(prefixOf(tokens, tokens.size())) + ": " +
                  quoted(prefixOf(tokens, tokens.size() - 1)) + " is " + std::string(kindName(parent))};
}

// Puts `value` at `tokens`: a member set (replacing one of that name), an element inserted.
void addValue(JsonValue &document, const std::vector<std::string> &tokens, JsonValue value)
{
    if (tokens.empty()) {
        // An empty path stands for the document itself, so the value takes the place of
        // everything.
        document = std::move(value);
        return;
    }
    JsonValue &parent = valueAt(document, tokens, tokens.size() - 1);
    const std::string &last = tokens.back();
    if (parent.isObject()) {
        parent.asObject().set(last, std::move(value));
        return;
    }
    if (parent.isArray()) {
        JsonArray &array = parent.asArray();
        // "-" names the place after the last element, so the index keeps this starting value. A
        // given index may equal the size too: with 3 elements, 3 appends, 1 pushes the elements
        // from 1 on one place up, and 4 is refused.
        std::size_t index = array.size();
        if (last != "-") {
            const auto given = arrayIndexOf(last);
            if (!given)
                throw Failure{quoted(last) + " is not an array index (at " +
                              quoted(prefixOf(tokens, tokens.size() - 1)) + ")"};
            if (*given > array.size())
                throw Failure{"index " + last + " is out of range: the array at " +
                              quoted(prefixOf(tokens, tokens.size() - 1)) + " has " + indexText(array.size()) +
                              " elements"};
            index = *given;
        }
        array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
        return;
    }
    throw Failure{"cannot add into " + quoted(prefixOf(tokens, tokens.size() - 1)) + ": it is " +
                  std::string(kindName(parent))};
}

// Levels of arrays and objects in `value` (0 for a scalar). The document never nests deeper than
// kMaxNestingDepth (checked at every operation), so the walk's depth is bounded.
std::size_t depthOf(const JsonValue &value)
{
    // An empty array or object still counts as one level: `[]` gives 1 and `[[1], {}]` gives 2.
    std::size_t deepest = 0;
    if (value.isArray()) {
        for (const JsonValue &element : value.asArray())
            deepest = std::max(deepest, depthOf(element));
        return deepest + 1;
    }
    if (value.isObject()) {
        for (const JsonMember &member : value.asObject())
            deepest = std::max(deepest, depthOf(member.value));
        return deepest + 1;
    }
    return 0;
}

// The number of values in `value`, counting stops past `limit`.
std::size_t valuesIn(const JsonValue &value, std::size_t limit)
{
    // The value itself counts as one and keys add nothing, so `[1, [2, 3]]` has 5. The limit
    // handed down is what is left of it, and the check before each step keeps that subtraction
    // from wrapping below zero. The result is at most limit + 1: with a limit of 2 the same array
    // gives 3, enough for a caller to see that the limit was passed.
    std::size_t count = 1;
    if (value.isArray()) {
        for (const JsonValue &element : value.asArray()) {
            if (count > limit)
                break;
            count += valuesIn(element, limit - count);
        }
    } else if (value.isObject()) {
        for (const JsonMember &member : value.asObject()) {
            if (count > limit)
                break;
            count += valuesIn(member.value, limit - count);
        }
    }
    return count;
}

// Refuses a value that would nest the document deeper than any reader accepts.
void checkDepth(const std::vector<std::string> &path, const JsonValue &value)
{
    // Each path token is one level above the value, so `[[1]]` at "/a/b" reaches 2 + 2 = 4.
    // applyOne calls this before it changes anything, so a refusal here leaves the document as it
    // was.
    if (path.size() + depthOf(value) > kMaxNestingDepth)
        throw Failure{"the result would nest deeper than " + std::to_string(kMaxNestingDepth) + " levels"};
}

// Compares whole tokens rather than text, so "/a" is a prefix of "/a/b" but not of "/ab". Equal
// paths give false, which leaves them to move's own case for them.
bool isProperPrefix(const std::vector<std::string> &prefix, const std::vector<std::string> &tokens)
{
    if (prefix.size() >= tokens.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] != tokens[i])
            return false;
    }
    return true;
}

// `copyBudget`: how many values copies may still add, so that a few copies of the document into
// itself cannot double it until memory runs out.
void applyOne(JsonValue &document, const PatchOperation &operation, std::size_t &copyBudget)
{
    // Parsed ahead of the switch, so a malformed path fails with the document unchanged, whatever
    // the op.
    const std::vector<std::string> path = tokensOf(operation.path);
    switch (operation.op) {
    case PatchOp::add:
        checkDepth(path, operation.value);
        addValue(document, path, operation.value);
        return;
    case PatchOp::remove:
        (void)takeValue(document, path);
        return;
    case PatchOp::replace: {
        // The lookup makes replace fail when nothing is there, where add would set a new member.
        // On an array element it overwrites in place, while add would insert.
        JsonValue &target = valueAt(document, path, path.size());
        checkDepth(path, operation.value);
        target = operation.value;
        return;
    }
    case PatchOp::move: {
        const std::vector<std::string> from = tokensOf(operation.from);
        if (isProperPrefix(from, path))
            throw Failure{"a value cannot be moved into itself (from " + quoted(operation.from) + ")"};
        // Moving a value onto itself changes nothing, but the value must still exist. This also
        // lets the whole document be "moved" to its own place, which takeValue would refuse.
        if (from == path) {
            (void)valueAt(document, from, from.size());
            return;
        }
        checkDepth(path, valueAt(document, from, from.size()));
        // The argument is evaluated before addValue starts, so `path` is resolved in the document
        // without the value: moving "/0" to "/2" in [a, b, c] first leaves [b, c] and then gives
        // [b, c, a].
        addValue(document, path, takeValue(document, from));
        return;
    }
    case PatchOp::copy: {
        const std::vector<std::string> from = tokensOf(operation.from);
        const JsonValue &source = valueAt(document, from, from.size());
        checkDepth(path, source);
        // Counting stops just past the remaining budget, so a huge source is not walked to its end
        // merely to be refused. A source with exactly as many values as the budget still passes.
        const std::size_t values = valuesIn(source, copyBudget);
        if (values > copyBudget)
            throw Failure{"the copies would make the document too large"};
        copyBudget -= values;
        // `source` refers into the document, and adding may shift, reallocate or replace what it
        // refers to, as when "/0" is copied to "/1". The copy must therefore be complete before
        // addValue runs.
        JsonValue copy = source;
        addValue(document, path, std::move(copy));
        return;
    }
    case PatchOp::test:
        if (!sameData(valueAt(document, path, path.size()), operation.value))
            throw Failure{"test failed: the value differs"};
        return;
    }
}

// Compares with what patchOpName returns, so reading and messages share one set of words. The
// match is exact, letter case included. A new op has to be listed here as well, or it is reported
// as unknown.
std::optional<PatchOp> opNamed(std::string_view name)
{
    for (const PatchOp op : {PatchOp::add, PatchOp::remove, PatchOp::replace, PatchOp::move, PatchOp::copy,
                             PatchOp::test}) {
        if (patchOpName(op) == name)
            return op;
    }
    return std::nullopt;
}

// The index of the first operation that names a member twice, if any.
std::optional<std::pair<std::size_t, std::string>> repeatedMember(std::string_view text)
{
    // Works on the text's own tree and looks just at the direct members of each operation. A name
    // repeated deeper, inside a "value" for instance, is not reported, and elements that are not
    // objects are left for patchFromJson to refuse.
    const tree::JsonTree tree(text);
    if (tree.kind(tree::JsonTree::kRoot) != tree::JsonTree::Kind::array)
        return std::nullopt;
    const auto operations = tree.children(tree::JsonTree::kRoot);
    for (std::size_t k = 0; k < operations.size(); ++k) {
        if (tree.kind(operations[k]) != tree::JsonTree::Kind::object)
            continue;
        std::set<std::string> names;
        for (const auto member : tree.children(operations[k])) {
            std::string name = tree.key(member);
            // insert takes a copy, so `name` is still whole when it is moved into the result.
            if (!names.insert(name).second)
                return std::pair{k, std::move(name)};
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view patchOpName(PatchOp op)
{
    switch (op) {
    case PatchOp::add:
        return "add";
    case PatchOp::remove:
        return "remove";
    case PatchOp::replace:
        return "replace";
    case PatchOp::move:
        return "move";
    case PatchOp::copy:
        return "copy";
    case PatchOp::test:
        return "test";
    }
    return "add";
}

// The base class is initialised first, so the message is built while op, path and reason are still
// whole; only then are they moved into the members. Index 2 with "remove" and "/a" starts the
// message with "operation 2 (remove at /a): ".
PatchError::PatchError(std::size_t index, std::string op, std::string path, std::string reason)
    : FormatError("operation " + std::to_string(index) + " (" + op + " at " + path + "): " + reason), m_index(index),
      m_op(std::move(op)), m_path(std::move(path)), m_reason(std::move(reason))
{}

JsonPatch readJsonPatch(std::string_view text)
{
    // Parsing comes first, so text that is not JSON fails as a syntax error before the search for
    // repeats. The tree for that search is built only when hasRepeatedKey reports something.
    const JsonValue value = parseJson(text);
    if (value.isArray() && hasRepeatedKey(text)) {
        if (const auto repeated = repeatedMember(text)) {
            // The index found in the tree fits the parsed array because both hold the elements in
            // text order, and repeatedMember returns only operations that are objects, as asObject
            // needs.
            const JsonValue &operation = value.asArray()[repeated->first];
            const JsonValue *op = operation.asObject().find("op");
            const JsonValue *path = operation.asObject().find("path");
            throw PatchError(repeated->first, op && op->isString() ? op->asString() : "?",
                             path && path->isString() ? path->asString() : "?",
                             quoted(repeated->second) + " is given twice");
        }
    }
    return patchFromJson(value);
}

JsonPatch patchFromJson(const JsonValue &patch)
{
    if (!patch.isArray())
        throw FormatError("a JSON Patch is an array of operations, not " + std::string(kindName(patch)));
    JsonPatch result;
    result.reserve(patch.asArray().size());
    for (std::size_t k = 0; k < patch.asArray().size(); ++k) {
        const JsonValue &element = patch.asArray()[k];
        if (!element.isObject())
            throw PatchError(k, "?", "?", "an operation is an object, not " + std::string(kindName(element)));
        const JsonObject &object = element.asObject();
        const JsonValue *op = object.find("op");
        const JsonValue *path = object.find("path");
        // Worked out before the checks, so that a failure can name whatever the operation does
        // give: one with a "path" of "/a" but no "op" is reported as "? at /a".
        const std::string opText = op && op->isString() ? op->asString() : "?";
        const std::string pathText = path && path->isString() ? path->asString() : "?";
        // Must not return: the code below dereferences op, path, kind, from and value right after
        // their checks, with nothing else to stop a null.
        const auto fail = [&](const std::string &reason) { throw PatchError(k, opText, pathText, reason); };
        if (!op)
            fail("\"op\" is missing");
        if (!op->isString())
            fail("\"op\" must be a string, not " + std::string(kindName(*op)));
        const auto kind = opNamed(op->asString());
        if (!kind)
            fail("unknown op " + quoted(op->asString()) + " (add, remove, replace, move, copy or test)");
        if (!path)
            fail("\"path\" is missing");
        if (!path->isString())
            fail("\"path\" must be a string, not " + std::string(kindName(*path)));
        // `from` and `value` start out empty and are filled only for the ops that use them, so a
        // "value" given to remove is ignored rather than refused.
        PatchOperation operation{*kind, path->asString(), {}, {}};
        if (*kind == PatchOp::move || *kind == PatchOp::copy) {
            const JsonValue *from = object.find("from");
            if (!from)
                fail("\"from\" is missing");
            if (!from->isString())
                fail("\"from\" must be a string, not " + std::string(kindName(*from)));
            operation.from = from->asString();
        }
        if (*kind == PatchOp::add || *kind == PatchOp::replace || *kind == PatchOp::test) {
            const JsonValue *value = object.find("value");
            if (!value)
                fail("\"value\" is missing");
            operation.value = *value;
        }
        result.push_back(std::move(operation));
    }
    return result;
}

void applyPatch(JsonValue &document, const JsonPatch &patch)
{
    // Set once, before the first operation, and drawn on by every copy in the patch; values
    // brought in by add do not raise it. A document of 10 values gives 2 * 10 + 1,000,000 =
    // 1,000,020.
    std::size_t copyBudget = 2 * valuesIn(document, kMaxCopiedValues) + kMaxCopiedValues;
    for (std::size_t k = 0; k < patch.size(); ++k) {
        try {
            applyOne(document, patch[k], copyBudget);
        } catch (const Failure &failure) {
            // Only Failure is translated here; an exception of another type leaves applyPatch as
            // it is.
            throw PatchError(k, std::string(patchOpName(patch[k].op)), patch[k].path, failure.reason);
        }
    }
}

} // namespace quorvel::diff
