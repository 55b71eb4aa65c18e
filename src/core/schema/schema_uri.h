#pragma once
// URI references as schemas use them: resolving a reference against a base (RFC 3986, section
// 5) and splitting off the fragment. No URI is ever fetched.

#include <string>
#include <string_view>
#include <utility>

namespace quorvel::schema {

// `reference` resolved against the absolute URI `base`.
[[nodiscard]] std::string resolveUri(std::string_view base, std::string_view reference);

// The URI without its fragment, and the fragment (without "#", percent-decoded).
[[nodiscard]] std::pair<std::string, std::string> splitFragment(std::string_view uri);

// Whether `reference` has a scheme of its own.
[[nodiscard]] bool isAbsoluteUri(std::string_view reference);

// A file URI for an absolute path ("/a/b.json" -> "file:///a/b.json"), and back; the path is
// empty when `uri` is not a file URI.
[[nodiscard]] std::string fileUri(std::string_view absolutePath);
[[nodiscard]] std::string filePath(std::string_view uri);

} // namespace quorvel::schema
