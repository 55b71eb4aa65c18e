#pragma once
// A value tree as the query evaluator walks it (see index_document.h for the same walk over a
// text's index).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_value.h"
#include "core/query/filter_operand.h"
#include "core/query/value_comparison.h"

namespace quorvel::query {

class ValueDocument {
public:
    using Ref = const JsonValue *;
    using Operand = FilterOperand<Ref>;
    static constexpr Ref kNone = nullptr;

    explicit ValueDocument(const JsonValue &root) : m_root(root) {}

    [[nodiscard]] Ref root() const
    {
        return &m_root;
    }
    [[nodiscard]] static bool isArray(Ref node)
    {
        return node->isArray();
    }
    [[nodiscard]] static bool isObject(Ref node)
    {
        return node->isObject();
    }
    [[nodiscard]] static bool isContainer(Ref node)
    {
        return node->isArray() || node->isObject();
    }
    [[nodiscard]] static std::size_t size(Ref container)
    {
        return container->isArray() ? container->asArray().size() : container->asObject().size();
    }

    template <class Use>
    static void forEachElement(Ref array, Use &&use)
    {
        const JsonArray &elements = array->asArray();
        for (std::size_t i = 0; i < elements.size(); ++i)
            use(&elements[i], i);
    }
    template <class Use>
    static void forEachMember(Ref object, Use &&use)
    {
        for (const JsonMember &member : object->asObject())
            use(&member.value, std::string_view(member.key));
    }
    // The children of an array or an object, without their names.
    template <class Use>
    static void forEachChild(Ref container, Use &&use)
    {
        if (container->isArray()) {
            for (const JsonValue &element : container->asArray())
                use(&element);
        } else {
            for (const JsonMember &member : container->asObject())
                use(&member.value);
        }
    }
    // Whether a name forEachMember gives lives as long as the document: the tree's keys do.
    [[nodiscard]] static bool holdsName(std::string_view)
    {
        return true;
    }

    [[nodiscard]] static Ref member(Ref object, std::string_view name)
    {
        return object->asObject().find(name);
    }
    // Element `index` of an array, counted from the end when negative; none outside it.
    [[nodiscard]] static Ref element(Ref array, std::int64_t index)
    {
        const JsonArray &elements = array->asArray();
        const auto length = static_cast<std::int64_t>(elements.size());
        const std::int64_t at = index >= 0 ? index : length + index;
        return at >= 0 && at < length ? &elements[static_cast<std::size_t>(at)] : nullptr;
    }

    // A value tree finds names, places and sizes at once: no walk to count.
    [[nodiscard]] static std::size_t takeWalked()
    {
        return 0;
    }

    // An array's elements by place, for slices.
    class Elements {
    public:
        explicit Elements(const JsonArray &elements) : m_elements(elements) {}
        [[nodiscard]] std::size_t size() const
        {
            return m_elements.size();
        }
        [[nodiscard]] Ref operator[](std::size_t i) const
        {
            return &m_elements[i];
        }

    private:
        const JsonArray &m_elements;
    };
    [[nodiscard]] static Elements elements(Ref array)
    {
        return Elements(array->asArray());
    }

    // The node as a filter operand, and two containers compared (the tree's operands are all values).
    [[nodiscard]] static Operand operand(Ref node)
    {
        return Operand(node);
    }
    [[nodiscard]] static bool equalContainers(Ref a, Ref b)
    {
        return jsonEqual(*a, *b);
    }

private:
    const JsonValue &m_root;
};

} // namespace quorvel::query
