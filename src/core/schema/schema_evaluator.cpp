/*
 * Checks one parsed JSON document against a compiled schema and returns the list of errors, empty
 * when the document matches. evaluate picks a stack to run on and Evaluation wraps one attempt.
 * Evaluator walks schema nodes and document nodes together: validate guards steps, depth and
 * scope, check applies one node's keywords, and both recurse into each other. Two channels steer
 * the walk: `reporting` says whether failures become messages, and a non-null `evaluated` set
 * collects what unevaluatedProperties and unevaluatedItems need. When neither is wanted, the first
 * failure ends a subschema early. A run that gets too deep for its stack is thrown away and
 * started again on a larger one.
 */
#include "core/schema/schema_evaluator.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <exception>
#include <pthread.h>
#include <unordered_set>

#include "core/json/json_pointer.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/limits.h"
#include "core/schema/format_checks.h"

namespace quorvel::schema::detail {

namespace {

using tree::JsonTree;
using NodeId = JsonTree::NodeId;

// Subschemas applied to one value within one another ($ref, allOf, ...), beyond which the
// schema is taken to loop. Each level costs a few stack frames; documents nest at most
// kMaxNestingDepth deep, and every level of the document may add a few levels of schema.
constexpr std::size_t kMaxEvaluationDepth = 4 * kMaxNestingDepth;

// What the subschemas applied to one value have evaluated, for unevaluatedProperties and
// unevaluatedItems.
struct Evaluated {
    // Positions follow the order of membersOf. The vector stays empty until something is marked,
    // so a reader must treat a position past its end as not evaluated.
    std::vector<char> members; // by member position
    // A single count is enough here because prefixItems covers items from the front without gaps.
    std::size_t prefix = 0;    // items [0, prefix) evaluated
    bool allItems = false;
    std::vector<char> items; // items evaluated one by one (contains)

    void markMember(std::size_t index, std::size_t count)
    {
        // The vector takes its full size at the first mark, so a set that marks nothing costs no
        // allocation.
        if (members.size() < count)
            members.resize(count, 0);
        members[index] = 1;
    }
    void markItem(std::size_t index, std::size_t count)
    {
        if (items.size() < count)
            items.resize(count, 0);
        items[index] = 1;
    }
    void merge(const Evaluated &other)
    {
        // The two sets may have different lengths, since one of them may never have marked
        // anything; growing first keeps the loop below within bounds.
        if (members.size() < other.members.size())
            members.resize(other.members.size(), 0);
        for (std::size_t i = 0; i < other.members.size(); ++i)
            members[i] |= other.members[i];
        // Both prefixes start at item 0, so the longer one covers the shorter: 2 and 4 merge to 4.
        prefix = std::max(prefix, other.prefix);
        allItems = allItems || other.allItems;
        if (items.size() < other.items.size())
            items.resize(other.items.size(), 0);
        for (std::size_t i = 0; i < other.items.size(); ++i)
            items[i] |= other.items[i];
    }
};

// The key is the decoded name. It points into the document's text, or into the storage kept beside
// the list in m_members when the name contains escapes.
struct Member {
    std::string_view key;
    NodeId node;
};

// Cuts at 40 bytes, not characters, and never inside a UTF-8 sequence.
std::string shortText(std::string_view text)
{
    constexpr std::size_t kMax = 40;
    if (text.size() <= kMax)
        return std::string(text);
    std::size_t cut = kMax;
    // text[cut] is the first byte to be dropped. While it is a continuation byte the cut would
    // split a character, so it moves back. With a two-byte character at offsets 39 and 40,
    // text[40] is a continuation byte, the cut moves to 39, and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

std::string quoted(std::string_view text)
{
    // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about "\"" + text.
    std::string out(1, '"');
    out += shortText(text);
    out += '"';
    return out;
}

// Joins the names of the bits set in `types`, in the order of kNames. An object, text and null
// mask gives "an object, a text or null": the second name gets a comma, the last one " or ".
std::string typeNames(std::uint8_t types)
{
    static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
        {kObject, "an object"}, {kArray, "an array"}, {kString, "a text"},  {kNumber, "a number"},
        {kInteger, "an integer"}, {kBoolean, "a boolean"}, {kNull, "null"}};
    std::vector<std::string_view> names;
    for (const auto &[bit, name] : kNames)
        if (types & bit)
            names.push_back(name);
    if (names.empty())
        return "no value";
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// A value as JSON writes it, shortened for a message.
std::string valueText(const JsonValue &value)
{
    if (value.isString())
        return quoted(value.asString());
    return shortText(plainText(value));
}

// Counts the bytes that do not continue a UTF-8 sequence, so each character counts once: "é" is
// two bytes and gives 1. JSON Schema measures minLength and maxLength in characters, so the byte
// size would be wrong.
std::size_t codePoints(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

// Negative, zero or positive as `a` is below, equal to or above `b`. The separate name matters in
// checkNumber, where a local lambda called `compare` hides the function of that name.
int compareExact(const ExactDecimal &a, const ExactDecimal &b)
{
    return compare(a, b);
}

namespace {

// Good for one run: the stop flag, the step count and the scope are not reset, so a second attempt
// needs a new object. The program, the tree and the error list are borrowed and must outlive it.
class Evaluator {
public:
    Evaluator(const Program &program, const JsonTree &tree, bool firstOnly, std::vector<SchemaError> *errors)
        : m_program(program), m_tree(tree), m_firstOnly(firstOnly), m_errors(errors)
    {
        // The allowance grows with the document, so large documents are not cut off merely for
        // their size: 50,000 nodes give 10,000,000 + 50,000,000 = 60,000,000 steps. It bounds
        // schemas whose branches multiply without ever nesting deeply.
        m_budget = 10'000'000 + 1000 * tree.nodeCount();
    }

    bool run()
    {
        // validate reads m_scope.back(), so the scope must hold an entry before the first call.
        // The root's resource goes in first and stays the outermost one, where dynamicTarget
        // begins its search.
        m_scope.push_back(m_program.root->resource);
        return validate(m_program.root, JsonTree::kRoot, nullptr, m_errors != nullptr, 0);
    }

    // Shares the dynamic scope of `outer` (for the names propertyNames checks).
    void inheritScope(const Evaluator &outer)
    {
        m_scope = outer.m_scope;
        // Taking over the depth as well makes levels inside a name check count on top of the outer
        // ones. Both evaluators use the same stack, so starting from zero would allow more nesting
        // than the limit was worked out for.
        m_depth = outer.m_depth;
        m_depthLimit = outer.m_depthLimit;
    }

    // Evaluation stops at `limit` levels (below kMaxEvaluationDepth) and asks for a larger stack.
    void setDepthLimit(std::size_t limit)
    {
        m_depthLimit = limit;
    }
    [[nodiscard]] bool needsLargerStack() const
    {
        return m_needsLargerStack;
    }

    // Call inheritScope first: unlike run, this pushes no resource, and validate needs a scope
    // that is not empty. Nothing is reported; the caller gets just the verdict.
    bool validateRoot(const Node *node)
    {
        return validate(node, JsonTree::kRoot, nullptr, false, 0);
    }

private:
    // Builds the schema location from the node's own location and the keyword, so "#/properties/a"
    // and "type" give "#/properties/a/type". An empty keyword leaves the location of the subschema
    // itself.
    void report(NodeId instance, const Node *node, std::string_view keyword, std::string message)
    {
        if (!m_errors)
            return;
        std::string location = node->location;
        if (!keyword.empty()) {
            location += '/';
            location += keyword;
        }
        m_errors->push_back({instance, m_tree.jsonPointer(instance), std::move(location), std::move(message)});
        // Stopping is a flag and not an exception: validate returns false at once from here on,
        // and the calls in progress unwind normally.
        if (m_firstOnly || m_errors->size() >= m_program.maxErrors)
            m_stopped = true;
    }

    // The decoded text of a string node.
    std::string_view stringValue(NodeId node, std::string &storage) const
    {
        const std::string_view literal = m_tree.text(node);
        // The node's text includes the surrounding quotes, which are dropped here.
        const std::string_view raw = literal.substr(1, literal.size() - 2);
        // Without a backslash the raw text is already the decoded text, so the view points
        // straight into the document and nothing is copied. Otherwise it points into `storage`,
        // which the caller must keep alive as long as it uses the view.
        if (raw.find('\\') == std::string_view::npos)
            return raw;
        storage = parseJson(literal).asString();
        return storage;
    }

    std::string_view memberKey(NodeId node, std::string &storage) const
    {
        const std::string_view raw = m_tree.rawKey(node);
        if (raw.find('\\') == std::string_view::npos)
            return raw;
        // rawKey comes without quotes, unlike a string node's text, so they are put back to make a
        // literal the parser accepts.
        storage = parseJson("\"" + std::string(raw) + "\"").asString();
        return storage;
    }

    std::string describe(NodeId node) const
    {
        switch (m_tree.kind(node)) {
        case JsonTree::Kind::null:
            return "null";
        case JsonTree::Kind::boolean:
            return "the value " + std::string(m_tree.text(node));
        case JsonTree::Kind::number:
            return "the number " + shortText(m_tree.text(node));
        case JsonTree::Kind::string: {
            std::string storage;
            return "the text " + quoted(stringValue(node, storage));
        }
        case JsonTree::Kind::array:
            return "an array";
        case JsonTree::Kind::object:
            return "an object";
        }
        return {};
    }

    // Compares a document node with a value from the schema (enum, const) without building a
    // JsonValue for the node. Values of different kinds are unequal.
    bool equals(NodeId node, const JsonValue &value) const
    {
        switch (m_tree.kind(node)) {
        case JsonTree::Kind::null:
            return value.isNull();
        case JsonTree::Kind::boolean:
            return value.isBool() && value.asBool() == (m_tree.text(node)[0] == 't');
        case JsonTree::Kind::number:
            // Exact decimals make the comparison one of value and not of spelling, so 1.0 equals
            // 1, and long numbers are not merged by rounding to a double.
            return value.isNumber() &&
                   compare(ExactDecimal::fromLiteral(m_tree.text(node)), ExactDecimal::fromValue(value)) == 0;
        case JsonTree::Kind::string: {
            std::string storage;
            return value.isString() && stringValue(node, storage) == value.asString();
        }
        case JsonTree::Kind::array: {
            // Checking the counts first keeps value.asArray()[i] below in range.
            if (!value.isArray() || value.asArray().size() != m_tree.childCount(node))
                return false;
            std::size_t i = 0;
            for (NodeId child = m_tree.firstChild(node); child != JsonTree::kNone;
                 child = m_tree.nextSibling(child), ++i)
                if (!equals(child, value.asArray()[i]))
                    return false;
            return true;
        }
        case JsonTree::Kind::object: {
            // Members are looked up by key, so their order plays no part. The lookup goes one way,
            // from the document to the value; the count check is what notices members that only
            // the value has.
            if (!value.isObject() || value.asObject().size() != m_tree.childCount(node))
                return false;
            for (NodeId child = m_tree.firstChild(node); child != JsonTree::kNone; child = m_tree.nextSibling(child)) {
                std::string storage;
                const JsonValue *other = value.asObject().find(memberKey(child, storage));
                if (!other || !equals(child, *other))
                    return false;
            }
            return true;
        }
        }
        return false;
    }

    // One text per JSON value, equal for values that are equal as JSON (uniqueItems).
    void canonical(NodeId node, std::string &out) const
    {
        switch (m_tree.kind(node)) {
        case JsonTree::Kind::null:
        case JsonTree::Kind::boolean:
            out += m_tree.text(node);
            return;
        case JsonTree::Kind::number:
            out += ExactDecimal::fromLiteral(m_tree.text(node)).canonicalText();
            return;
        case JsonTree::Kind::string: {
            std::string storage;
            appendJsonString(out, stringValue(node, storage));
            return;
        }
        case JsonTree::Kind::array:
            out += '[';
            for (NodeId child = m_tree.firstChild(node); child != JsonTree::kNone; child = m_tree.nextSibling(child)) {
                canonical(child, out);
                // The trailing comma is harmless, as this text is only compared and never parsed:
                // [true,null] becomes [true,null,].
                out += ',';
            }
            out += ']';
            return;
        case JsonTree::Kind::object: {
            std::vector<std::pair<std::string, std::string>> members;
            for (NodeId child = m_tree.firstChild(node); child != JsonTree::kNone; child = m_tree.nextSibling(child)) {
                std::string storage;
                std::string key(memberKey(child, storage));
                std::string value;
                canonical(child, value);
                members.emplace_back(std::move(key), std::move(value));
            }
            // Objects are equal whatever the order of their members, so sorting by key gives
            // {"b":true,"a":null} and {"a":null,"b":true} the same text.
            std::ranges::sort(members);
            out += '{';
            for (const auto &[key, value] : members) {
                appendJsonString(out, key);
                out += ':' + value + ',';
            }
            out += '}';
            return;
        }
        }
    }

    // The members of an object; kept per depth of the document, so each object is listed once
    // however many subschemas look at it.
    const std::vector<Member> &membersOf(NodeId object, std::size_t depth)
    {
        // `depth` is the nesting level in the document, not m_depth. Subschemas applied to the
        // same value keep the level, and applyToItem and applyToMember add one, so visiting
        // children leaves the list of the object around them untouched.
        if (m_members.size() <= depth)
            m_members.resize(depth + 1);
        auto &[id, list, storage] = m_members[depth];
        // The id alone does not prove that the slot was filled, because a new slot has a
        // value-initialised id that could equal a real node's. An empty object is therefore listed
        // again, which costs nothing.
        if (id == object && !list.empty())
            return list;
        id = object;
        list.clear();
        // The keys in `list` may point into these strings, so the two are always cleared together.
        storage.clear();
        for (NodeId child = m_tree.firstChild(object); child != JsonTree::kNone; child = m_tree.nextSibling(child)) {
            std::string_view key = m_tree.rawKey(child);
            if (key.find('\\') != std::string_view::npos) {
                // Each decoded key lives in its own heap string. When the vector grows, only the
                // pointers move; strings held by value could move their characters along and leave
                // earlier keys pointing at freed memory.
                storage.push_back(std::make_unique<std::string>());
                key = memberKey(child, *storage.back());
            }
            list.push_back({key, child});
        }
        return list;
    }

    // Finds what a dynamic reference means at this moment. The scope is searched from its front,
    // the outermost resource, so a schema that extends another can replace the target of
    // references inside the one it extends. The statically linked target is the fallback.
    const Node *dynamicTarget(const Node *node) const
    {
        if (node->recursiveRef) {
            const Node *target = node->dynamicRef;
            // The reference is dynamic only when its static target is the root of a resource
            // marked with a recursive anchor. In other cases it acts like a plain reference.
            if (!target->resource || !target->resource->recursiveAnchor || target->resource->root != target)
                return target;
            for (const Resource *resource : m_scope)
                if (resource && resource->recursiveAnchor && resource->root)
                    return resource->root;
            return target;
        }
        if (node->dynamicAnchorName.empty())
            return node->dynamicRef;
        for (const Resource *resource : m_scope) {
            if (!resource)
                continue;
            if (const auto found = resource->dynamicAnchors.find(node->dynamicAnchorName);
                found != resource->dynamicAnchors.end())
                return found->second;
        }
        return node->dynamicRef;
    }

    // The one way into a subschema. Returns whether the value matches, and false once the run has
    // stopped. `evaluated` is null when the caller does not need the evaluated parts, and `depth`
    // is the value's level in the document, used by membersOf.
    bool validate(const Node *node, NodeId instance, Evaluated *evaluated, bool reporting, std::size_t depth)
    {
        if (m_stopped)
            return false;
        // Boolean schemas are answered before any counting, so they use neither steps nor depth.
        if (node->isBoolean) {
            if (!node->booleanValue && reporting)
                report(instance, node, "", "no value is allowed here");
            return node->booleanValue;
        }
        // This applies only under a limit set for a small stack. With the full limit the test
        // below decides instead, and reaching it is a final error, not a reason to run again.
        if (m_depth >= m_depthLimit && m_depthLimit < kMaxEvaluationDepth) {
            // Deeper than this stack may safely go: the caller runs again on a larger one.
            m_needsLargerStack = true;
            m_stopped = true;
            return false;
        }
        if (++m_steps > m_budget || m_depth >= kMaxEvaluationDepth) {
            const bool budget = m_steps > m_budget;
            // Reported even where `reporting` is false, such as inside anyOf or not, because this
            // ends the whole run and not just one branch.
            if (m_errors)
                report(instance, node, "",
                       budget ? "validation stopped: the schema takes too many steps for this document"
                              : "validation stopped: the schema refers to itself without end");
            // While unwinding, a `not` may turn the false into a pass, so the returned verdict may
            // even be true; the error in the list is what makes the outcome a failure.
            m_stopped = true;
            return false;
        }
        ++m_depth;
        // Only a change of resource is pushed. References within one resource would add repeated
        // entries that cannot alter what dynamicTarget finds.
        const bool entered = node->resource && node->resource != m_scope.back();
        if (entered)
            m_scope.push_back(node->resource);
        // unevaluated* sees what this subschema evaluated, never what its neighbours did.
        Evaluated local;
        // A node with an unevaluated keyword collects into its own set, even if its caller wants
        // none. check relies on this: it uses `evaluated` without a null test in the unevaluated
        // blocks.
        const bool ownSet = node->unevaluatedProperties || node->unevaluatedItems;
        const bool ok = check(*node, instance, ownSet ? &local : evaluated, reporting, depth);
        // The caller's set is extended afterwards, so an enclosing unevaluated keyword also sees
        // what this subschema covered, including what its own unevaluated keyword accepted.
        if (ownSet && evaluated)
            evaluated->merge(local);
        if (entered)
            m_scope.pop_back();
        --m_depth;
        return ok;
    }

    // Applies every keyword of one node. References come first and the unevaluated keywords last,
    // since those depend on the marks left by all the others.
    bool check(const Node &node, NodeId instance, Evaluated *evaluated, bool reporting, std::size_t depth)
    {
        bool ok = true;
        // A failure: when nobody wants to know more, the answer is known.
        const auto failed = [&] {
            // Recorded even when the checks go on, so the final result is false although later
            // keywords may pass.
            ok = false;
            // True tells the caller to return at once. With messages wanted, the remaining
            // keywords may have more to report; with an evaluated set wanted, they may have more
            // to mark.
            return !reporting && !evaluated;
        };
        const auto fail = [&](std::string_view keyword, std::string message) {
            // Call sites put `fail` or `failed` last in an && chain, so it runs only after its
            // check has failed, and the message is built only then.
            if (reporting)
                report(instance, &node, keyword, std::move(message));
            return failed();
        };

        if (node.ref && !validate(node.ref, instance, evaluated, reporting, depth) && failed())
            return false;
        if (node.dynamicRef && !validate(dynamicTarget(&node), instance, evaluated, reporting, depth) && failed())
            return false;

        const JsonTree::Kind kind = m_tree.kind(instance);
        std::optional<ExactDecimal> number;
        const auto numberValue = [&]() -> const ExactDecimal & {
            // Parsed at most once per call and only when needed. The type check and checkNumber
            // share the result.
            if (!number)
                number = ExactDecimal::fromLiteral(m_tree.text(instance));
            return *number;
        };
        // Zero means that the schema names no type, and any kind passes.
        if (node.types) {
            bool matches = false;
            switch (kind) {
            case JsonTree::Kind::null:
                matches = node.types & kNull;
                break;
            case JsonTree::Kind::boolean:
                matches = node.types & kBoolean;
                break;
            case JsonTree::Kind::string:
                matches = node.types & kString;
                break;
            case JsonTree::Kind::array:
                matches = node.types & kArray;
                break;
            case JsonTree::Kind::object:
                matches = node.types & kObject;
                break;
            case JsonTree::Kind::number:
                matches = (node.types & kNumber) ||
                          ((node.types & kInteger) && (integerSyntax(m_tree.text(instance)) || numberValue().isInteger()));
                break;
            }
            if (!matches && fail("type", "expected " + typeNames(node.types) + ", found " + describe(instance)))
                return false;
        }
        if (node.enumValues) {
            const bool found = std::ranges::any_of(*node.enumValues,
                                                   [&](const JsonValue &value) { return equals(instance, value); });
            if (!found) {
                std::string message;
                // Up to five allowed values are listed, as in "expected one of 1, 2, found the
                // number 3"; a longer list gives just its size.
                if (node.enumValues->size() <= 5) {
                    message = "expected ";
                    message += node.enumValues->size() == 1 ? "" : "one of ";
                    for (std::size_t i = 0; i < node.enumValues->size(); ++i)
                        message += (i ? ", " : "") + valueText((*node.enumValues)[i]);
                    message += ", found " + describe(instance);
                } else {
                    message = describe(instance) + " is not one of the " + std::to_string(node.enumValues->size()) +
                              " allowed values";
                }
                if (fail("enum", std::move(message)))
                    return false;
            }
        }
        if (node.constValue && !equals(instance, *node.constValue) &&
            fail("const", "expected " + valueText(*node.constValue) + ", found " + describe(instance)))
            return false;

        // Keywords for one kind do not touch values of another: a schema with just `minimum`
        // accepts a text. Null and boolean have no keywords of their own.
        switch (kind) {
        case JsonTree::Kind::number:
            if (!checkNumber(node, instance, numberValue, fail))
                return false;
            break;
        case JsonTree::Kind::string:
            if (!checkString(node, instance, fail))
                return false;
            break;
        case JsonTree::Kind::array:
            if (!checkArray(node, instance, evaluated, reporting, depth, fail, failed))
                return false;
            break;
        case JsonTree::Kind::object:
            if (!checkObject(node, instance, evaluated, reporting, depth, fail, failed))
                return false;
            break;
        default:
            break;
        }

        for (const Node *sub : node.allOf)
            if (!validate(sub, instance, evaluated, reporting, depth) && failed())
                return false;
        if (!node.anyOf.empty()) {
            bool any = false;
            for (const Node *sub : node.anyOf) {
                // Each alternative gets its own set, so one that fails after marking some members
                // leaves no marks behind.
                Evaluated branch;
                if (validate(sub, instance, evaluated ? &branch : nullptr, false, depth)) {
                    any = true;
                    // One match settles the answer, but when marks are wanted the remaining
                    // alternatives must run too, because every matching one adds to what counts as
                    // evaluated.
                    if (!evaluated)
                        break;
                    evaluated->merge(branch);
                }
            }
            if (!any && fail("anyOf", describe(instance) + " matches none of the anyOf alternatives"))
                return false;
        }
        if (!node.oneOf.empty()) {
            std::vector<std::size_t> matching;
            Evaluated matched;
            // A second match already decides the failure, so the search ends there. If
            // alternatives 0 and 2 of five match, 3 and 4 are not tried and the message names 0
            // and 2.
            for (std::size_t i = 0; i < node.oneOf.size() && matching.size() < 2; ++i) {
                Evaluated branch;
                if (validate(node.oneOf[i], instance, evaluated ? &branch : nullptr, false, depth)) {
                    matching.push_back(i);
                    // Holds the latest match, and is merged below only when there was exactly one.
                    matched = std::move(branch);
                }
            }
            if (matching.empty()) {
                if (fail("oneOf", describe(instance) + " matches none of the oneOf alternatives"))
                    return false;
            } else if (matching.size() > 1) {
                if (fail("oneOf", describe(instance) + " matches more than one of the oneOf alternatives (" +
                                      std::to_string(matching[0]) + " and " + std::to_string(matching[1]) + ")"))
                    return false;
            } else if (evaluated) {
                evaluated->merge(matched);
            }
        }
        // No set is passed: whatever a negated schema looked at does not count as evaluated.
        if (node.notNode && validate(node.notNode, instance, nullptr, false, depth) &&
            fail("not", describe(instance) + " matches the schema it must not match"))
            return false;
        if (node.ifNode) {
            Evaluated condition;
            // A failing `if` is not an error; it selects `else`. Its marks count only when it
            // matches, hence the separate set.
            if (validate(node.ifNode, instance, evaluated ? &condition : nullptr, false, depth)) {
                if (evaluated)
                    evaluated->merge(condition);
                if (node.thenNode && !validate(node.thenNode, instance, evaluated, reporting, depth) && failed())
                    return false;
            } else if (node.elseNode && !validate(node.elseNode, instance, evaluated, reporting, depth) && failed()) {
                return false;
            }
        }

        // Skipped after a failure: a subschema that failed may have left members unmarked, and
        // they would then be reported as unevaluated on top of the real error.
        if (kind == JsonTree::Kind::object && node.unevaluatedProperties && ok) {
            const std::vector<Member> &members = membersOf(instance, depth);
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i < evaluated->members.size() && evaluated->members[i])
                    continue;
                if (!applyToMember(node, node.unevaluatedProperties, [] { return std::string("unevaluatedProperties"); },
                                   members[i], reporting, depth) &&
                    failed())
                    return false;
                // A member handled here counts as evaluated for the schemas around this one, once
                // validate merges the local set.
                evaluated->markMember(i, members.size());
            }
        }
        if (kind == JsonTree::Kind::array && node.unevaluatedItems && ok && !evaluated->allItems) {
            std::size_t i = 0;
            const std::size_t size = m_tree.childCount(instance);
            for (NodeId item = m_tree.firstChild(instance); item != JsonTree::kNone;
                 item = m_tree.nextSibling(item), ++i) {
                // An item is covered either by the leading prefix or by its own mark from
                // `contains`. With prefix 2 and a mark on item 3, items 2 and 4 of a five-item
                // array are checked here.
                if (i < evaluated->prefix || (i < evaluated->items.size() && evaluated->items[i]))
                    continue;
                if (!applyToItem(node, node.unevaluatedItems, [] { return std::string("unevaluatedItems"); }, item, i,
                                 reporting, depth) &&
                    failed())
                    return false;
                evaluated->markItem(i, size);
            }
        }
        return ok;
    }

    // JSON numbers without a fraction or an exponent are integers, which avoids building an exact
    // decimal for the common case.
    static bool integerSyntax(std::string_view literal)
    {
        return literal.find_first_of(".eE") == std::string_view::npos;
    }

    // `exact` gives the exact value, when the nearest double cannot settle a comparison.
    template <typename Exact, typename Fail>
    bool checkNumber(const Node &node, NodeId instance, const Exact &exact, const Fail &fail)
    {
        if (!node.minimum && !node.maximum && !node.exclusiveMinimum && !node.exclusiveMaximum && !node.multipleOf)
            return true;
        const std::string_view text = m_tree.text(instance);
        double approx = 0;
        std::from_chars(text.data(), text.data() + text.size(), approx);
        // Rounding keeps order: doubles that differ order the exact values the same way.
        const auto compare = [&](const Bound &bound) {
            if (approx < bound.approx)
                return -1;
            if (approx > bound.approx)
                return 1;
            // Equal doubles settle nothing. 9007199254740993 rounds to the double
            // 9007199254740992; against a maximum of 9007199254740992 both doubles are equal, and
            // only the exact values show that the number is too large.
            return schema::detail::compareExact(exact(), bound.value);
        };
        if (node.minimum && compare(*node.minimum) < 0 &&
            fail("minimum", shortText(text) + " is less than the minimum " + node.minimum->text))
            return false;
        if (node.maximum && compare(*node.maximum) > 0 &&
            fail("maximum", shortText(text) + " is more than the maximum " + node.maximum->text))
            return false;
        if (node.exclusiveMinimum && compare(*node.exclusiveMinimum) <= 0 &&
            fail(m_program.draft == Draft::draft4 ? "minimum" : "exclusiveMinimum",
                 shortText(text) + " is not more than the exclusive minimum " + node.exclusiveMinimum->text))
            return false;
        if (node.exclusiveMaximum && compare(*node.exclusiveMaximum) >= 0 &&
            fail(m_program.draft == Draft::draft4 ? "maximum" : "exclusiveMaximum",
                 shortText(text) + " is not less than the exclusive maximum " + node.exclusiveMaximum->text))
            return false;
        // Always exact, since binary fractions would fail on cases such as 0.3 being a multiple of
        // 0.1.
        if (node.multipleOf && !exact().isMultipleOf(node.multipleOf->value) &&
            fail("multipleOf", shortText(text) + " is not a multiple of " + node.multipleOf->text))
            return false;
        return true;
    }

    template <typename Fail>
    bool checkString(const Node &node, NodeId instance, const Fail &fail)
    {
        // Leaves before the text is decoded, which is the costly part for strings with escapes.
        if (!node.minLength && !node.maxLength && !node.pattern && node.format.empty())
            return true;
        std::string storage;
        const std::string_view text = stringValue(instance, storage);
        if (node.minLength || node.maxLength) {
            const std::size_t length = codePoints(text);
            if (node.minLength && length < *node.minLength &&
                fail("minLength", "the text " + quoted(text) + " is shorter than " + std::to_string(*node.minLength) +
                                      (*node.minLength == 1 ? " character" : " characters")))
                return false;
            if (node.maxLength && length > *node.maxLength &&
                fail("maxLength", "the text " + quoted(text) + " is longer than " + std::to_string(*node.maxLength) +
                                      (*node.maxLength == 1 ? " character" : " characters")))
                return false;
        }
        if (node.pattern && !node.pattern->search(text) &&
            fail("pattern", "the text " + quoted(text) + " does not match the pattern " + quoted(node.patternText)))
            return false;
        if (!node.format.empty() && checkFormat(node.format, text, m_program.draft >= Draft::draft7) == false &&
            fail("format", "the text " + quoted(text) + " is not a valid " + node.format))
            return false;
        return true;
    }

    // `keyword` gives the keyword's path when an error needs it: building it for every value
    // would cost more than checking it.
    template <typename Keyword>
    bool applyToItem(const Node &node, const Node *sub, const Keyword &keyword, NodeId item, std::size_t index,
                     bool reporting, std::size_t depth)
    {
        // A `false` subschema is answered here and not in validate, so the error names the item
        // and the parent's keyword instead of saying merely that no value is allowed.
        if (sub->isBoolean && !sub->booleanValue) {
            if (reporting)
                report(item, &node, keyword(), "item " + std::to_string(index) + " is not allowed");
            return false;
        }
        // The null set is deliberate: marks describe the parts of one value, and those of the item
        // must not be mixed with those of the array around it.
        return validate(sub, item, nullptr, reporting, depth + 1);
    }

    template <typename Keyword>
    bool applyToMember(const Node &node, const Node *sub, const Keyword &keyword, const Member &member,
                       bool reporting, std::size_t depth)
    {
        // The usual case is additionalProperties set to false, where naming the unexpected member
        // is the most useful message.
        if (sub->isBoolean && !sub->booleanValue) {
            if (reporting)
                report(member.node, &node, keyword(), "member " + quoted(member.key) + " is not allowed");
            return false;
        }
        return validate(sub, member.node, nullptr, reporting, depth + 1);
    }

    template <typename Fail, typename Failed>
    bool checkArray(const Node &node, NodeId instance, Evaluated *evaluated, bool reporting, std::size_t depth,
                    const Fail &fail, const Failed &failed)
    {
        const std::size_t size = m_tree.childCount(instance);
        if (node.minItems && size < *node.minItems &&
            fail("minItems", "the array has " + std::to_string(size) + " items, fewer than " +
                                 std::to_string(*node.minItems)))
            return false;
        if (node.maxItems && size > *node.maxItems &&
            fail("maxItems", "the array has " + std::to_string(size) + " items, more than " +
                                 std::to_string(*node.maxItems)))
            return false;
        // Each item becomes its canonical text, and the map remembers where that text was first
        // seen. For [1, 2, 1.0] the third item meets the text of the first, giving "items 0 and 2
        // are equal". One hash lookup per item replaces comparing all pairs.
        if (node.uniqueItems && size > 1) {
            std::unordered_map<std::string, std::size_t> seen;
            std::size_t i = 0;
            for (NodeId item = m_tree.firstChild(instance); item != JsonTree::kNone;
                 item = m_tree.nextSibling(item), ++i) {
                std::string text;
                canonical(item, text);
                const auto [at, added] = seen.emplace(std::move(text), i);
                if (!added) {
                    if (fail("uniqueItems", "items " + std::to_string(at->second) + " and " + std::to_string(i) +
                                                " are equal"))
                        return false;
                    // One pair is enough to fail the keyword, so further duplicates are not
                    // listed.
                    break;
                }
            }
        }
        if (!node.prefixItems.empty() || node.items) {
            std::size_t i = 0;
            for (NodeId item = m_tree.firstChild(instance); item != JsonTree::kNone;
                 item = m_tree.nextSibling(item), ++i) {
                // Items within the prefix have a schema each; those after it share node.items.
                // Without node.items the rest is unrestricted and the loop ends.
                const bool inPrefix = i < node.prefixItems.size();
                if (!inPrefix && !node.items)
                    break;
                const Node *sub = inPrefix ? node.prefixItems[i] : node.items;
                const auto keyword = [&] {
                    // The keyword names come from the node because drafts spell them differently:
                    // before 2020-12 the prefix was an array under `items` and the rest was
                    // `additionalItems`. With the prefix keyword "prefixItems", item 1 gives
                    // "prefixItems/1".
                    return inPrefix ? node.prefixKeyword + "/" + std::to_string(i) : node.itemsKeyword;
                };
                if (!applyToItem(node, sub, keyword, item, i, reporting, depth) && failed())
                    return false;
            }
            if (evaluated) {
                // The prefix schemas may outnumber the items, so the smaller count is taken: three
                // schemas and an array of five give 3, an array of two gives 2.
                evaluated->prefix = std::max(evaluated->prefix, std::min(size, node.prefixItems.size()));
                if (node.items && size > node.prefixItems.size())
                    evaluated->allItems = true;
            }
        }
        if (node.contains) {
            std::size_t matches = 0;
            std::size_t i = 0;
            // True when every item has to be looked at: maxContains needs the full count, and an
            // evaluated set needs each match marked. Otherwise the loop ends as soon as enough
            // items match.
            const bool bounded = node.maxContains.has_value() || evaluated;
            // Without minContains one match is required. With minContains 0 the comparison below
            // cannot fail, so an array without a match passes.
            const std::uint64_t wanted = node.minContains.value_or(1);
            for (NodeId item = m_tree.firstChild(instance); item != JsonTree::kNone;
                 item = m_tree.nextSibling(item), ++i) {
                if (validate(node.contains, item, nullptr, false, depth + 1)) {
                    ++matches;
                    // Only draft 2020-12 lets `contains` count towards unevaluatedItems; in
                    // 2019-09 a matching item stays unevaluated.
                    if (evaluated && m_program.draft == Draft::draft2020_12)
                        evaluated->markItem(i, size);
                    if (!bounded && matches >= wanted)
                        break;
                }
            }
            if (matches < wanted) {
                const std::string message = node.minContains
                                                ? std::to_string(matches) + " items match the contains schema, fewer than " +
                                                      std::to_string(wanted)
                                                : std::string("no item matches the contains schema");
                if (fail(node.minContains ? "minContains" : "contains", message))
                    return false;
            }
            if (node.maxContains && matches > *node.maxContains &&
                fail("maxContains", std::to_string(matches) + " items match the contains schema, more than " +
                                        std::to_string(*node.maxContains)))
                return false;
        }
        return true;
    }

    // Compares decoded names, so a key written with escapes is found under its plain name. The
    // pointer refers into the given list and is good only while that list is.
    static const Member *findMember(const std::vector<Member> &members, std::string_view key)
    {
        for (const Member &member : members)
            if (member.key == key)
                return &member;
        return nullptr;
    }

    template <typename Fail, typename Failed>
    bool checkObject(const Node &node, NodeId instance, Evaluated *evaluated, bool reporting, std::size_t depth,
                     const Fail &fail, const Failed &failed)
    {
        // The reference stays usable through the whole method: work on the members' values fills
        // slots at deeper levels, and m_members does not move existing slots when it grows at the
        // end.
        const std::vector<Member> &members = membersOf(instance, depth);
        const std::size_t size = members.size();
        if (node.minProperties && size < *node.minProperties &&
            fail("minProperties", "the object has " + std::to_string(size) + " members, fewer than " +
                                      std::to_string(*node.minProperties)))
            return false;
        if (node.maxProperties && size > *node.maxProperties &&
            fail("maxProperties", "the object has " + std::to_string(size) + " members, more than " +
                                      std::to_string(*node.maxProperties)))
            return false;
        for (const std::string &name : node.required)
            if (!findMember(members, name) && fail("required", "missing required member " + quoted(name)))
                return false;
        // A requirement counts only if its trigger is present: with "card" requiring "address", an
        // object without "card" passes whether or not it has "address".
        for (const auto &[name, needed] : node.dependentRequired) {
            if (!findMember(members, name))
                continue;
            for (const std::string &other : needed)
                if (!findMember(members, other) &&
                    fail(node.dependentRequiredKeyword + "/" + name,
                         "member " + quoted(name) + " requires member " + quoted(other)))
                    return false;
        }
        const bool anyMemberKeyword = !node.properties.empty() || !node.patternProperties.empty() ||
                                      node.additionalProperties || node.propertyNames;
        if (anyMemberKeyword) {
            const std::vector<Member> &list = members;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Member &member = list[i];
                // Tracks whether `properties` or any pattern claimed the member, since
                // additionalProperties applies just to the members that neither of them claimed.
                bool matched = false;
                if (!node.properties.empty()) {
                    if (const auto found = node.propertyIndex.find(member.key); found != node.propertyIndex.end()) {
                        matched = true;
                        const auto &property = node.properties[found->second];
                        const auto &name = property.first;
                        const auto &sub = property.second;
                        // Escaping keeps the location a correct JSON pointer: a property named
                        // "a/b" becomes "properties/a~1b".
                        const auto keyword = [&name] { return "properties/" + escapePointerToken(name); };
                        if (!applyToMember(node, sub, keyword, member, reporting, depth) &&
                            failed())
                            return false;
                    }
                }
                // There is no early exit after a match, because a member must satisfy the schema
                // of every pattern its name matches, in addition to its entry in `properties`.
                for (std::size_t p = 0; p < node.patternProperties.size(); ++p) {
                    const auto &[regex, sub] = node.patternProperties[p];
                    if (!regex->search(member.key))
                        continue;
                    matched = true;
                    const auto keyword = [&] { return "patternProperties/" + escapePointerToken(node.patternTexts[p]); };
                    if (!applyToMember(node, sub, keyword, member, reporting, depth) &&
                        failed())
                        return false;
                }
                if (!matched && node.additionalProperties) {
                    // Setting this again makes members covered by additionalProperties count as
                    // evaluated below.
                    matched = true;
                    if (!applyToMember(node, node.additionalProperties,
                                       [] { return std::string("additionalProperties"); }, member, reporting, depth) &&
                        failed())
                        return false;
                }
                if (matched && evaluated)
                    evaluated->markMember(i, list.size());
                // Looks at the name and not the value, so it applies to each member whatever
                // matched above, and it does not mark the member as evaluated.
                if (node.propertyNames && !nameMatches(node.propertyNames, member.key) &&
                    fail("propertyNames", "the member name " + quoted(member.key) + " is not allowed"))
                    return false;
            }
        }
        for (const auto &[name, sub] : node.dependentSchemas) {
            // These schemas apply to the object itself, so `depth` is unchanged and the list is
            // still the one in the slot.
            if (findMember(membersOf(instance, depth), name) && !validate(sub, instance, evaluated, reporting, depth) &&
                failed())
                return false;
        }
        return true;
    }

    // Turns the name into a JSON string literal and validates it as a document of its own, with a
    // nested evaluator. That evaluator has no error list, so the caller reports the single
    // propertyNames error.
    bool nameMatches(const Node *schema, std::string_view name)
    {
        std::string literal;
        appendJsonString(literal, name);
        const JsonTree nameTree(literal);
        Evaluator inner(m_program, nameTree, true, nullptr);
        inner.inheritScope(*this);
        // Hands over what is left of the budget, using min so that the unsigned subtraction cannot
        // wrap. With 100 allowed and 40 used, the inner run gets 60.
        inner.m_budget = m_budget - std::min(m_budget, m_steps);
        const bool ok = inner.validateRoot(schema);
        // Charging the inner steps here keeps names from getting a fresh allowance each. If the
        // inner run overran its 60, this total passes 100 and the next validate call stops the
        // outer run as well.
        m_steps += inner.m_steps;
        // The inner evaluator cannot start again by itself, so its request is passed on and the
        // whole run is repeated.
        if (inner.m_needsLargerStack) {
            m_needsLargerStack = true;
            m_stopped = true;
        }
        return ok;
    }

    const Program &m_program;
    const JsonTree &m_tree;
    bool m_firstOnly;
    std::vector<SchemaError> *m_errors;
    bool m_stopped = false;
    std::size_t m_steps = 0;
    std::size_t m_budget = 0;
    // Subschemas currently being applied within one another, including those of an outer
    // evaluator. Not to be confused with the `depth` parameters, which count levels of the
    // document.
    std::size_t m_depth = 0;
    std::size_t m_depthLimit = kMaxEvaluationDepth;
    bool m_needsLargerStack = false;
    // Resources entered and not yet left, outermost first. validate pushes and pops in pairs, and
    // dynamicTarget depends on the order.
    std::vector<const Resource *> m_scope;
    // A deque: listing a deeper object adds levels without moving the lists in use.
    std::deque<std::tuple<NodeId, std::vector<Member>, std::vector<std::unique_ptr<std::string>>>> m_members;
};

} // namespace

namespace {

// Evaluation recurses once per subschema applied; its depth is bounded (kMaxEvaluationDepth),
// but not by anything the caller's stack knows of, which may be a small worker thread's or an
// instrumented build's. It runs on the caller's stack as deep as that stack safely allows
// (most documents), and otherwise again on a thread of its own whose stack fits the bound with
// room to spare: reserved address space, of which only what is used gets memory.
constexpr std::size_t kEvaluationStackBytes = std::size_t{256} << 20;
// Stack one level of evaluation may take, generously (instrumented builds take several times
// what an optimized one does), and what is left to the caller's other needs.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_SCHEMA_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_SCHEMA_INSTRUMENTED 1
#endif
#endif
#if defined(QUORVEL_SCHEMA_INSTRUMENTED)
constexpr std::size_t kBytesPerLevel = 32768; // AddressSanitizer's frames are many times larger
#else
// At this rate the 256 MiB stack holds 65,536 levels, and 8,192 at the instrumented rate.
// kMaxEvaluationDepth grows four times as fast as kMaxNestingDepth, so compare it with these
// numbers before raising either.
constexpr std::size_t kBytesPerLevel = 4096;
#endif
constexpr std::size_t kStackReserve = std::size_t{256} << 10;

// Levels of evaluation the calling thread's stack has room for.
std::size_t levelsThisStackAllows()
{
    pthread_attr_t attributes;
    // Zero, here and below, means that nothing is known about the stack; evaluate then skips the
    // attempt on it.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void *low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return 0;
    const char here = 0;
    // The stack grows down towards its lowest address, so the distance from a local variable to
    // that address is the room left.
    const auto left = static_cast<std::size_t>(&here - static_cast<const char *>(low));
    // With exactly 8 MiB left, 8,388,608 - 262,144 = 8,126,464 bytes, or 1,984 levels of 4,096
    // bytes. With less than the reserve the answer is 0, which also keeps the unsigned subtraction
    // from wrapping.
    return left > kStackReserve ? (left - kStackReserve) / kBytesPerLevel : 0;
}

// One job and its results in a single object, so that it can be passed to a thread through one
// pointer. evaluate fills it by position, so the order of the fields matters.
struct Evaluation {
    const Program *program;
    const JsonTree *instance;
    bool firstOnly;
    std::size_t depthLimit;
    std::vector<SchemaError> errors;
    // An exception must not leave a thread's start function, as that would end the program. It is
    // kept here and thrown again by evaluate on the calling thread.
    std::exception_ptr failure;
    bool needsLargerStack = false;

    void run()
    {
        try {
            // A repeated run starts from the beginning, so errors collected before the earlier one
            // stopped would otherwise appear twice.
            errors.clear();
            Evaluator evaluator(*program, *instance, firstOnly, &errors);
            evaluator.setDepthLimit(depthLimit);
            const bool valid = evaluator.run();
            needsLargerStack = evaluator.needsLargerStack();
            // Only the error list is returned, and an empty one means a match, so a failed run
            // without a message still needs an entry. A run that wants a larger stack has no
            // verdict yet and gets none.
            if (!valid && errors.empty() && !needsLargerStack)
                errors.push_back({JsonTree::kRoot, "", "#", "the document does not match the schema"});
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

// Returns false if the thread could not be started, in which case the evaluation has not run.
// Errors of the evaluation itself arrive in the job, not in this result.
bool runOnLargeStack(Evaluation &evaluation)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_setstacksize(&attributes, kEvaluationStackBytes) == 0)
        started = pthread_create(
                      &thread, &attributes,
                      [](void *job) -> void * {
                          static_cast<Evaluation *>(job)->run();
                          return nullptr;
                      },
                      &evaluation) == 0;
    pthread_attr_destroy(&attributes);
    // The job lives on the caller's stack, so the thread must have finished before this returns.
    // `thread` holds a valid handle only if creation succeeded.
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

} // namespace

std::vector<SchemaError> evaluate(const Program &program, const tree::JsonTree &instance, bool firstOnly)
{
    // If this stack has room for the full bound, the limit equals kMaxEvaluationDepth, validate
    // never asks for a larger stack, and one run is enough.
    Evaluation evaluation{&program, &instance, firstOnly, std::min(levelsThisStackAllows(), kMaxEvaluationDepth),
                          {}, nullptr};
    if (evaluation.depthLimit > 0)
        evaluation.run();
    // Either there was no usable room here, or the first attempt ran out of it. An attempt that
    // threw an exception is not repeated, since it leaves needsLargerStack false.
    if (evaluation.depthLimit == 0 || evaluation.needsLargerStack) {
        evaluation.depthLimit = kMaxEvaluationDepth;
        evaluation.needsLargerStack = false;
        if (!runOnLargeStack(evaluation)) {
            // No thread to be had: as deep as this stack allows, then a clear stop.
            evaluation.depthLimit = std::max<std::size_t>(levelsThisStackAllows(), 1);
            evaluation.run();
            if (evaluation.needsLargerStack)
                evaluation.errors.push_back({JsonTree::kRoot, "", "#", "validation stopped: the document or the schema nests too deeply"});
        }
    }
    // Done on the caller's thread, whichever thread the evaluation ran on, so callers see one
    // behaviour.
    if (evaluation.failure)
        std::rethrow_exception(evaluation.failure);
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // list would be copied.
    return std::move(evaluation.errors);
}

} // namespace quorvel::schema::detail
