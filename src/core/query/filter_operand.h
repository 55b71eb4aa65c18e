#pragma once
// A filter operand of value type (RFC 9535, section 2.4.1): a value, or nothing (a missing node,
// a length() of a number). A document that keeps its values in its text gives its scalars as
// values decoded from the text and its arrays and objects as nodes, compared by the document.

#include <utility>

#include "core/json/json_value.h"

namespace quorvel::query {

template <class NodeRef>
class FilterOperand {
public:
    FilterOperand() = default;
    explicit FilterOperand(const JsonValue *value) : m_ref(value) {}
    explicit FilterOperand(JsonValue owned) : m_owned(std::move(owned)), m_isOwned(true) {}
    static FilterOperand container(NodeRef node)
    {
        FilterOperand operand;
        operand.m_container = node;
        operand.m_isContainer = true;
        return operand;
    }

    // The value, or none for nothing and for a document's container.
    [[nodiscard]] const JsonValue *get() const
    {
        return m_isOwned ? &m_owned : m_ref;
    }
    [[nodiscard]] bool isContainer() const
    {
        return m_isContainer;
    }
    [[nodiscard]] NodeRef containerNode() const
    {
        return m_container;
    }
    [[nodiscard]] bool isNothing() const
    {
        return !get() && !m_isContainer;
    }

private:
    const JsonValue *m_ref = nullptr;
    JsonValue m_owned;
    NodeRef m_container{};
    bool m_isOwned = false;
    bool m_isContainer = false;
};

} // namespace quorvel::query
