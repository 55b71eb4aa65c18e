#pragma once
// Where each value of a YAML, TOML, XML or properties document starts in its text, so that a
// finding about the JSON document a reader builds (a schema error) can be shown in the user's
// own text. A pass of its own over the text, keyed by the JSON Pointer each value has in the
// document the format's reader builds.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/format.h"

namespace quorvel::formats {

class SourceMap {
public:
    // The map of `text` in `format` (empty for JSON, whose index knows its own places, and for
    // a text the format's reader refuses).
    [[nodiscard]] static SourceMap build(std::string_view text, Format format);

    // The byte offset where the value at `pointer` starts; for a value the map does not know
    // (one an alias, a merge key or a flattened name brought in), where the nearest enclosing
    // value it knows starts; 0 when it knows none.
    [[nodiscard]] std::size_t offsetOf(std::string_view pointer) const;

    [[nodiscard]] std::size_t size() const
    {
        return m_offsets.size();
    }

private:
    void add(std::string pointer, std::size_t offset)
    {
        m_offsets.emplace(std::move(pointer), offset);
    }
    void buildYaml(std::string_view text);
    void buildToml(std::string_view text);
    void buildXml(std::string_view text);
    void buildProperties(std::string_view text);

    std::unordered_map<std::string, std::size_t> m_offsets;
};

} // namespace quorvel::formats
