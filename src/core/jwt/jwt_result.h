#pragma once
// What the key, signing and verifying functions give: a value, or a message for the user that
// says why there is none. (The shape of std::expected, which the fuzzing compiler lacks.)

#include <optional>
#include <string>
#include <utility>

namespace quorvel {

// The message of a failed JwtResult: `return JwtFailure("the secret is empty");`.
struct JwtFailure {
    explicit JwtFailure(std::string text) : message(std::move(text)) {}
    std::string message;
};

template <class T>
class JwtResult {
public:
    JwtResult() : m_value(T{}) {}
    JwtResult(T value) : m_value(std::move(value)) {}
    JwtResult(JwtFailure failure) : m_error(std::move(failure.message)) {}

    [[nodiscard]] bool has_value() const
    {
        return m_value.has_value();
    }
    explicit operator bool() const
    {
        return has_value();
    }
    [[nodiscard]] T &operator*()
    {
        return *m_value;
    }
    [[nodiscard]] const T &operator*() const
    {
        return *m_value;
    }
    [[nodiscard]] T *operator->()
    {
        return &*m_value;
    }
    [[nodiscard]] const T *operator->() const
    {
        return &*m_value;
    }
    [[nodiscard]] T value_or(T fallback) const
    {
        return m_value ? *m_value : std::move(fallback);
    }
    // The message; empty when there is a value.
    [[nodiscard]] const std::string &error() const
    {
        return m_error;
    }

private:
    std::optional<T> m_value;
    std::string m_error;
};

} // namespace quorvel
