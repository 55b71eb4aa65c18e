#pragma once
// The five text formats a document can be read from and written to.

#include <array>
#include <string_view>

namespace quorvel {

// Order is the order of the format chips.
enum class Format { json, yaml, xml, toml, properties };

inline constexpr std::array<Format, 5> kAllFormats = {Format::json, Format::yaml, Format::xml, Format::toml,
                                                      Format::properties};

// The export file extension: "json", "yaml", "xml", "toml", "properties".
[[nodiscard]] std::string_view fileExtension(Format format);
// The format a file extension (without the dot, any case) stands for: yaml and yml are YAML,
// xml, toml and properties themselves, anything else (json and "" included) JSON.
[[nodiscard]] Format formatForExtension(std::string_view extension);

} // namespace quorvel
