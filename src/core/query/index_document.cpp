/*
 * Looks up and compares nodes of an indexed JSON text without building a value tree. The lookups
 * follow the index's first-child and next-sibling links and report the length of their walks to
 * walked(), whose total the evaluator collects through takeWalked(). operand() decodes a scalar on
 * demand, and equalContainers() calls it when its walk reaches the leaves of two containers.
 */
#include "core/query/index_document.h"

#include <unordered_map>
#include <utility>

#include "core/json/json_number.h"
#include "core/json/json_reader.h"
#include "core/query/value_comparison.h"

namespace quorvel::query {

namespace {

// From this many members on, comparing two objects finds the other's members through a hash
// map rather than a walk over them.
constexpr std::size_t kHashedMembersFrom = 16;

} // namespace

IndexDocument::Ref IndexDocument::member(Ref object, std::string_view name) const
{
    std::string scratch;
    std::size_t count = 0;
    Ref child = m_index.firstChild(object);
    for (; child != kNone; child = m_index.nextSibling(object, child), ++count) {
        if (m_index.hasKey(child, name, scratch))
            break;
    }
    // The count covers the children passed over before the match. A name found at the 1000th child
    // passes 999, of which 64 are free, so 935 are charged.
    walked(count);
    return child;
}

IndexDocument::Ref IndexDocument::element(Ref array, std::int64_t index) const
{
    // A negative index counts from the end: in an array of three, -1 becomes 2, while -4 becomes
    // -1 and selects nothing. size() charges for its own walk, on top of the one below.
    if (index < 0) {
        index += static_cast<std::int64_t>(size(array));
        if (index < 0)
            return kNone;
    }
    walked(static_cast<std::size_t>(index));
    Ref child = m_index.firstChild(array);
    for (; child != kNone && index > 0; --index)
        child = m_index.nextSibling(array, child);
    return child;
}

std::vector<IndexDocument::Ref> IndexDocument::elements(Ref array) const
{
    std::vector<Ref> list;
    for (Ref child = m_index.firstChild(array); child != kNone; child = m_index.nextSibling(array, child))
        list.push_back(child);
    walked(list.size());
    return list;
}

IndexDocument::Operand IndexDocument::operand(Ref node) const
{
    const std::size_t start = m_index.start(node);
    switch (m_text[start]) {
    case '{':
    case '[':
        return Operand::container(node);
    case '"': {
        const std::string_view literal = m_index.text(node);
        const std::string_view raw = literal.substr(1, literal.size() - 2);
        // Without a backslash the text between the quotes is already the string's value; otherwise
        // the parser has to decode the escapes, and it needs the literal with its quotes.
        if (raw.find('\\') == std::string_view::npos)
            return Operand(JsonValue(raw));
        return Operand(parseJson(literal));
    }
    case 't':
        return Operand(JsonValue(true));
    case 'f':
        return Operand(JsonValue(false));
    case 'n':
        return Operand(JsonValue(nullptr));
    default: {
        const std::string_view literal = m_index.text(node);
        // Decided by spelling, not by value: 10 has integer syntax, 1e1 and 10.0 do not.
        const bool integerSyntax = literal.find_first_of(".eE") == std::string_view::npos;
        return Operand(detail::numberFromLiteral(literal, integerSyntax));
    }
    }
}

bool IndexDocument::equalContainers(Ref a, Ref b) const
{
    // Pairs still to be compared. The explicit stack keeps deeply nested input from using up the
    // call stack, and the first unequal pair ends the comparison.
    std::vector<std::pair<Ref, Ref>> pending{{a, b}};
    std::string scratch;
    while (!pending.empty()) {
        const Ref x = pending.back().first;
        const Ref y = pending.back().second;
        pending.pop_back();
        if (!isContainer(x) || !isContainer(y)) {
            if (isContainer(x) || isContainer(y))
                return false;
            const Operand left = operand(x);
            const Operand right = operand(y);
            if (!jsonEqual(*left.get(), *right.get()))
                return false;
            continue;
        }
        if (isArray(x) != isArray(y))
            return false;
        // The children in step, so that a small container meets a large one in its own time.
        Ref left = m_index.firstChild(x);
        Ref right = m_index.firstChild(y);
        std::size_t count = 0;
        const bool arrays = isArray(x);
        for (; left != kNone && right != kNone; ++count) {
            if (arrays)
                pending.emplace_back(left, right);
            left = m_index.nextSibling(x, left);
            right = m_index.nextSibling(y, right);
        }
        if (left != kNone || right != kNone)
            return false;
        // The element pairs were queued while counting, so an array needs no second walk.
        if (arrays)
            continue;
        if (count < kHashedMembersFrom) {
            for (Ref child = m_index.firstChild(x); child != kNone; child = m_index.nextSibling(x, child)) {
                // The key may be a view into scratch; it survives the call because member()
                // decodes into a buffer of its own.
                const Ref other = member(y, m_index.key(child, scratch));
                if (other == kNone)
                    return false;
                pending.emplace_back(child, other);
            }
            continue;
        }
        // Both objects have the same number of members and names do not repeat, so finding each
        // name of x in y proves that the name sets are equal. Keys are copied because the next
        // key() call may overwrite scratch.
        std::unordered_map<std::string, Ref> members;
        members.reserve(count);
        for (Ref child = m_index.firstChild(y); child != kNone; child = m_index.nextSibling(y, child))
            members.emplace(std::string(m_index.key(child, scratch)), child);
        for (Ref child = m_index.firstChild(x); child != kNone; child = m_index.nextSibling(x, child)) {
            const auto other = members.find(std::string(m_index.key(child, scratch)));
            if (other == members.end())
                return false;
            pending.emplace_back(child, other->second);
        }
    }
    return true;
}

} // namespace quorvel::query
