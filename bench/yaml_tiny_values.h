#pragma once
// YAML texts made only of tiny values, the costliest to hold per byte of text: a block
// sequence of "- 1", a flow sequence "[1,1,1,...]" and a block mapping of "kN: 1" lines.

#include <array>
#include <string>
#include <string_view>

namespace quorvel::bench {

enum class TinyYaml { blockSequence, flowSequence, mapping };

inline constexpr std::array kTinyYamlShapes = {TinyYaml::blockSequence, TinyYaml::flowSequence, TinyYaml::mapping};

inline std::string_view tinyYamlName(TinyYaml shape)
{
    switch (shape) {
    case TinyYaml::blockSequence:
        return "sequence";
    case TinyYaml::flowSequence:
        return "flow";
    case TinyYaml::mapping:
        return "mapping";
    }
    return "";
}

// About `bytes` of the text.
inline std::string tinyYaml(TinyYaml shape, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    switch (shape) {
    case TinyYaml::blockSequence:
        while (text.size() < bytes)
            text += "- 1\n";
        break;
    case TinyYaml::flowSequence:
        text += '[';
        while (text.size() < bytes)
            text += "1,";
        text += "1]\n";
        break;
    case TinyYaml::mapping:
        for (std::size_t key = 0; text.size() < bytes; ++key) {
            text += 'k';
            text += std::to_string(key);
            text += ": 1\n";
        }
        break;
    }
    return text;
}

} // namespace quorvel::bench
