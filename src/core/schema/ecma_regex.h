#pragma once
// Schema patterns: ECMA-262 regular expressions run on RE2, a linear-time engine. The pattern is
// translated to RE2's syntax with ECMA-262's meanings (\s and "." as ECMA-262 defines them,
// \uXXXX, \cX, \p{Letter}); what needs backtracking (back-references, look-around) is refused.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace quorvel::schema {

class EcmaRegex {
public:
    // The compiled pattern, or why it cannot run (a short message naming what is unsupported
    // or wrong).
    [[nodiscard]] static std::expected<std::shared_ptr<const EcmaRegex>, std::string> compile(std::string_view pattern);

    EcmaRegex(const EcmaRegex &) = delete;
    EcmaRegex &operator=(const EcmaRegex &) = delete;
    ~EcmaRegex();

    // Whether the pattern matches somewhere in `text` (UTF-8), as ECMA-262's test() does.
    [[nodiscard]] bool search(std::string_view text) const;

    // The RE2 form of an ECMA-262 pattern, or the reason there is none.
    [[nodiscard]] static std::expected<std::string, std::string> translate(std::string_view pattern);

private:
    explicit EcmaRegex(std::unique_ptr<re2::RE2> engine);
    std::unique_ptr<re2::RE2> m_engine;
};

} // namespace quorvel::schema
