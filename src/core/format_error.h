#pragma once
// The error every reader and converter raises when it rejects its input.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorvel {

// what() is the bare message; fullText() is what the screens show ("FormatException: " + message).
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string &message) : std::runtime_error(message) {}

    [[nodiscard]] std::string message() const
    {
        return what();
    }
    [[nodiscard]] std::string fullText() const
    {
        return "FormatException: " + message();
    }
};

// A JSON syntax error: the message and the byte offset, in the text that was read, of the first
// character that cannot continue a valid text (the text's length when the text ends too early).
// Line and column are computed where the error is shown (core/text/text_position.h).
class JsonSyntaxError : public FormatError {
public:
    JsonSyntaxError(const std::string &message, std::optional<std::size_t> offset)
        : FormatError(message), m_offset(offset)
    {}

    [[nodiscard]] std::optional<std::size_t> offset() const
    {
        return m_offset;
    }

private:
    std::optional<std::size_t> m_offset;
};

} // namespace quorvel
