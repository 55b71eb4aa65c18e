#pragma once
// A JSON text's index (tree::JsonIndex) as the query evaluator walks it: the same walk as over
// a value tree (value_document.h), with names read from the text and scalars decoded from it
// only when a filter compares them. The text must not repeat a member name within an object
// (hasRepeatedKey): a value tree keeps the first place and the last value of such a name, which
// a walk over the text does not give.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/query/filter_operand.h"
#include "core/tree/json_index.h"

namespace quorvel::query {

class IndexDocument {
public:
    using Ref = tree::JsonIndex::NodeId;
    using Operand = FilterOperand<Ref>;
    static constexpr Ref kNone = tree::JsonIndex::kNone;

    explicit IndexDocument(const tree::JsonIndex &index) : m_index(index), m_text(index.documentText()) {}

    [[nodiscard]] static Ref root()
    {
        return tree::JsonIndex::kRoot;
    }
    [[nodiscard]] bool isArray(Ref node) const
    {
        return m_text[m_index.start(node)] == '[';
    }
    [[nodiscard]] bool isObject(Ref node) const
    {
        return m_text[m_index.start(node)] == '{';
    }
    [[nodiscard]] bool isContainer(Ref node) const
    {
        return m_index.isContainer(node);
    }
    [[nodiscard]] std::size_t size(Ref container) const
    {
        const std::size_t count = m_index.childCount(container);
        walked(count);
        return count;
    }

    template <class Use>
    void forEachElement(Ref array, Use &&use) const
    {
        std::size_t i = 0;
        for (Ref child = m_index.firstChild(array); child != kNone; child = m_index.nextSibling(array, child))
            use(child, i++);
    }
    // A name with escapes is decoded, valid during the call only (see holdsName).
    template <class Use>
    void forEachMember(Ref object, Use &&use) const
    {
        std::string scratch;
        for (Ref child = m_index.firstChild(object); child != kNone; child = m_index.nextSibling(object, child))
            use(child, m_index.key(child, scratch));
    }
    // The children of an array or an object, without their names.
    template <class Use>
    void forEachChild(Ref container, Use &&use) const
    {
        for (Ref child = m_index.firstChild(container); child != kNone; child = m_index.nextSibling(container, child))
            use(child);
    }
    // Whether a name forEachMember gives lives as long as the text: one without escapes is a
    // view into it.
    [[nodiscard]] bool holdsName(std::string_view name) const
    {
        return name.data() >= m_text.data() && name.data() <= m_text.data() + m_text.size();
    }

    [[nodiscard]] Ref member(Ref object, std::string_view name) const;
    [[nodiscard]] Ref element(Ref array, std::int64_t index) const;
    [[nodiscard]] std::vector<Ref> elements(Ref array) const;

    // Finding a name, a place or a size walks over the children, where a value tree looks
    // them up at once: the walks beyond a few children since the last call, for the caller to
    // count as steps, so that a filter that looks into a large container for every node cannot
    // run for hours.
    [[nodiscard]] std::size_t takeWalked() const
    {
        return std::exchange(m_walked, 0);
    }

    // A scalar as its decoded value, a container as itself.
    [[nodiscard]] Operand operand(Ref node) const;
    // Two arrays or objects compared as a value tree compares them; walks with its own stack.
    [[nodiscard]] bool equalContainers(Ref a, Ref b) const;

private:
    static constexpr std::size_t kFreeWalk = 64;

    void walked(std::size_t children) const
    {
        if (children > kFreeWalk)
            m_walked += children - kFreeWalk;
    }

    const tree::JsonIndex &m_index;
    std::string_view m_text;
    mutable std::size_t m_walked = 0;
};

} // namespace quorvel::query
