#pragma once
// Reading a command's input: a file, or standard input for no name or "-".

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

struct Input {
    std::string name; // the file name as given, or "-" for standard input
    std::string text;
};

// The input as a view, for commands that only read it: a regular file (standard input
// redirected from one included) is mapped into memory instead of copied, which makes large
// documents several times faster to take in. `text` lives as long as `storage`.
struct InputView {
    std::string name;
    std::string_view text;
    std::shared_ptr<const void> storage;
};

// How the input's bytes become text: UTF-8, unless `encoding` names another encoding, a byte
// order mark marks UTF-16 or UTF-32, or (`xml`) an XML declaration names its encoding.
struct InputDecoding {
    std::optional<std::string_view> encoding;
    bool xml = false;
    std::string_view notUtf8Hint = {}; // added to the message when the text is not UTF-8 and no encoding was given
};

// Reads the whole input as text (see InputDecoding). On failure prints a message naming the
// input on standard error and returns none (the caller exits with status 2).
[[nodiscard]] std::optional<Input> readInput(std::string_view path);
[[nodiscard]] std::optional<InputView> readInputView(std::string_view path, const InputDecoding &decoding = {});

// Turns a SIGBUS in the mapped file [address, address + size) (another program truncated it)
// into the message "the file changed while being read" and status 2.
void watchMapping(const char *address, std::size_t size, const std::string &name);

} // namespace quorvel::cli
