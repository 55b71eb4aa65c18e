#pragma once
// The error raised for a JSONPath query that is not valid: a short message and the column of
// the fault.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quorvel::query {

class QueryError : public std::runtime_error {
public:
    QueryError(const std::string &message, std::size_t column) : std::runtime_error(message), m_column(column) {}

    [[nodiscard]] std::string message() const
    {
        return what();
    }
    // 1-based, in UTF-16 code units of the query text.
    [[nodiscard]] std::size_t column() const
    {
        return m_column;
    }

private:
    std::size_t m_column;
};

} // namespace quorvel::query
