#pragma once
// JSON Lines: a text of JSON documents, one per line. A line that holds only white space is
// skipped, a last line without a line feed counts, and a carriage return before the line feed
// is not part of the line's document.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/format_error.h"

namespace quorvel {

// The document of one line (the line without its line feed): the line without a final carriage
// return; none when it holds nothing but spaces, tabs and carriage returns.
[[nodiscard]] std::optional<std::string_view> jsonLineDocument(std::string_view line);

// Calls `each(number, document)` for every line of `text` that holds a document, in order, with
// the line's 1-based number; `document` is a view into `text`. A UTF-8 byte order mark before
// the first line is skipped. Stops when `each` returns false, and then returns false.
bool forEachJsonLine(std::string_view text,
                     const std::function<bool(std::size_t number, std::string_view document)> &each);

// How many lines of `text` hold a document.
[[nodiscard]] std::size_t countJsonLines(std::string_view text);

// The column (1-based, UTF-16 units) in a line's document where `error`, thrown while reading it,
// stands.
[[nodiscard]] std::size_t jsonLineColumn(std::string_view document, const JsonSyntaxError &error);

// A text not named as JSON Lines is one all the same when its first line that is not blank is a
// whole JSON document and another such line follows: then the text cannot be one document. A
// UTF-8 byte order mark before the first line is skipped.
[[nodiscard]] bool looksLikeJsonLines(std::string_view text);

// A line of JSON Lines that is not a JSON document: the reader's message, the line (1-based), the
// column in it (1-based, UTF-16 units) and the byte offset of that place in the whole text.
class JsonLinesError : public FormatError {
public:
    JsonLinesError(const std::string &message, std::size_t line, std::size_t column, std::size_t offset)
        : FormatError(message), m_line(line), m_column(column), m_offset(offset)
    {}

    [[nodiscard]] std::size_t line() const
    {
        return m_line;
    }
    [[nodiscard]] std::size_t column() const
    {
        return m_column;
    }
    [[nodiscard]] std::size_t offset() const
    {
        return m_offset;
    }

private:
    std::size_t m_line;
    std::size_t m_column;
    std::size_t m_offset;
};

// The documents of `text` as one JSON array in the program's pretty layout (the same text as
// pretty printing "[" + the documents joined by "," + "]"), read line by line so that a fault
// keeps its line. A UTF-8 byte order mark before the first line is skipped. Throws
// JsonLinesError for the first faulty line.
[[nodiscard]] std::string jsonLinesArray(std::string_view text);

} // namespace quorvel
