/*
 * Checks properties of the JSON code over random documents instead of fixed examples.
 * DocumentGenerator builds values from a seed, and ScrambledWriter turns such a value into text of
 * random layout while drawing from the same generator, so a seed settles both the value and its
 * spelling. The tests then compare two routes to one result: printing and parsing back, streaming
 * and printing the parsed value, walking and parsing, cutting into tokens and joining them.
 * Failure messages carry the seed, with which the failing document can be built again.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "core/json/json_pretty_stream.h"
#include "core/json/json_parser.h"
#include "core/json/json_reader.h"
#include "core/json/json_tokenizer.h"
#include "core/json/json_writer.h"
#include "core/json/json_validation.h"
#include "core/json/valid_json_walk.h"
#include "json_event_recorder.h"

namespace quorvel {
namespace {

// Deterministic generator of documents: every kind of value, text that needs escapes,
// non-ASCII and astral characters, integers beyond 64 bits and doubles of any magnitude.
class DocumentGenerator {
public:
    explicit DocumentGenerator(std::uint64_t seed) : m_random(seed) {}

    // A document: an array of a few values nested up to `depth` levels.
    JsonValue document(int depth)
    {
        // One to four elements, so the outer array is never empty. It adds a level of its own:
        // document(5) can hold six containers inside one another.
        JsonArray array;
        for (std::uint64_t i = 1 + below(4); i > 0; --i)
            array.push_back(value(depth));
        return array;
    }

    JsonValue value(int depth)
    {
        // At depth 0 the draw stops at 6, which leaves only scalars and so ends the recursion.
        // Otherwise 7 gives an array and 8, the default, an object, both filled with values of
        // depth - 1. Text owns two cases and comes up twice as often as any other kind.
        switch (below(depth > 0 ? 9 : 7)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 0;
        case 2:
            return static_cast<std::int64_t>(m_random());
        case 3:
            return finiteDouble();
        case 4:
            // The first digit is 1 to 9 because JSON forbids leading zeros. With 19 to 48 more
            // digits the number has 20 to 49, and the largest int64 has 19, so it cannot fit one.
            return BigInteger{(below(2) ? "-" : "") + std::to_string(1 + below(9)) + digits(19 + below(30))};
        case 5:
        case 6:
            return text();
        case 7: {
            JsonArray array;
            for (std::uint64_t i = below(6); i > 0; --i)
                array.push_back(value(depth - 1));
            return array;
        }
        default: {
            // Three names in four come from the eight names k0 to k7, so set is often called again
            // with a name the object already has.
            JsonObject object;
            for (std::uint64_t i = below(6); i > 0; --i)
                object.set(below(4) == 0 ? text() : "k" + std::to_string(below(8)), value(depth - 1));
            return object;
        }
        }
    }

    // Gives 0 to bound - 1; bound must not be 0. Every call advances the shared random state, so
    // one more or one fewer call changes everything drawn after it for that seed.
    std::uint64_t below(std::uint64_t bound)
    {
        return m_random() % bound;
    }

private:
    double finiteDouble()
    {
        // Random bits may spell an infinity or a NaN, which JSON cannot write, and a NaN would not
        // even equal itself when compared, so those are drawn again. The other branch gives
        // everyday numbers from -1000 to 999.999: a draw of 1234567 becomes about 234.567.
        for (;;) {
            const double value =
                below(2) ? std::bit_cast<double>(m_random()) : static_cast<double>(below(2000000)) / 1000.0 - 1000.0;
            if (std::isfinite(value))
                return value;
        }
    }

    std::string digits(std::uint64_t count)
    {
        std::string out;
        for (; count > 0; --count)
            out += static_cast<char>('0' + below(10));
        return out;
    }

    std::string text()
    {
        // Pieces are appended whole, so multi-byte characters stay valid UTF-8, which the reader
        // insists on. A text has 0 to 11 of them.
        static const char *const pieces[] = {"a",
                                             "Z",
                                             " ",
                                             "\"",
                                             "\\",
                                             "/",
                                             "\t",
                                             "\n",
                                             "\x01",
                                             "\x1f",
                                             "\x7f",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "0",
                                             "{"};
        std::string out;
        for (std::uint64_t i = below(12); i > 0; --i)
            out += pieces[below(std::size(pieces))];
        return out;
    }

    std::mt19937_64 m_random;
};

TEST(JsonProperties, PrettyTextReadsBackAndIsAFixedPoint)
{
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        DocumentGenerator generator(seed);
        const JsonValue value = generator.document(5);
        const std::string pretty = prettyJson(value);
        ASSERT_EQ(parseJson(pretty), value) << "seed " << seed << "\n" << pretty;
        // Here the printer starts from text, not from a value, and must leave text that is already
        // pretty unchanged.
        ASSERT_EQ(prettyPrintJson(pretty), pretty) << "seed " << seed;
        ASSERT_TRUE(validateJson(pretty).isValid) << "seed " << seed;
    }
}

// Writes `value` as JSON text in a random layout: random white space, strings with random
// escapes, and now and then an object member repeated with another value before or after it.
class ScrambledWriter {
public:
    // Keeps a reference, so the generator must outlive the writer.
    explicit ScrambledWriter(DocumentGenerator &generator) : m_generator(generator) {}

    void write(const JsonValue &value)
    {
        space();
        switch (value.kind()) {
        case JsonValue::Kind::string:
            string(value.asString());
            break;
        case JsonValue::Kind::array: {
            m_out += '[';
            const char *separator = "";
            for (const JsonValue &element : value.asArray()) {
                m_out += separator;
                write(element);
                separator = ",";
            }
            space();
            m_out += ']';
            break;
        }
        case JsonValue::Kind::object: {
            m_out += '{';
            const char *separator = "";
            for (const JsonMember &member : value.asObject()) {
                // Of 24 draws, 0 writes the member twice with a throwaway value first, and 1 adds
                // another value after the real one. A member "k3": 5 becomes "k3":X,"k3":5 or
                // "k3":5,"k3":X. In the second form the last value is not the one in `value`, so
                // the tests compare against the parsed text, never against the value written.
                const std::uint64_t repeat = m_generator.below(24);
                for (std::uint64_t copy = 0; copy < (repeat == 0 ? 2 : 1); ++copy) {
                    m_out += separator;
                    space();
                    string(member.key);
                    space();
                    m_out += ':';
                    write(copy == 0 && repeat == 0 ? m_generator.value(1) : member.value);
                    separator = ",";
                }
                if (repeat == 1) {
                    m_out += ',';
                    string(member.key);
                    m_out += ':';
                    write(m_generator.value(1));
                }
            }
            space();
            m_out += '}';
            break;
        }
        default:
            m_out += prettyJson(value);
            break;
        }
        space();
    }

    [[nodiscard]] const std::string &text() const
    {
        return m_out;
    }

private:
    void space()
    {
        static constexpr std::string_view blanks[] = {"", "", "", " ", "\n  ", "\t", "\r\n"};
        m_out += blanks[m_generator.below(std::size(blanks))];
    }

    void string(std::string_view text)
    {
        std::string escaped;
        appendJsonString(escaped, text);
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const char c = escaped[i];
            if (i == 0 || i + 1 == escaped.size() || c == '\\' || static_cast<unsigned char>(c) >= 0x80 ||
                m_generator.below(4) != 0) {
                // An escape the writer made is copied whole.
                const std::size_t length = c != '\\' ? 1 : escaped[i + 1] == 'u' ? 6 : 2;
                m_out.append(escaped, i, length);
                // The loop adds the last step itself, so the next character looked at is the one
                // after the escape.
                i += length - 1;
                continue;
            }
            if (c == '/' && m_generator.below(2) == 0) {
                m_out += "\\/";
                continue;
            }
            // Six characters and the terminating zero fit. Only bytes below 0x80 get here, so c is
            // not negative and four hex digits are enough.
            char unicode[8];
            std::snprintf(unicode, sizeof unicode, m_generator.below(2) ? "\\u%04x" : "\\u%04X", c);
            m_out += unicode;
        }
    }

    DocumentGenerator &m_generator;
    std::string m_out;
};

TEST(JsonProperties, StreamingPrettyTextMatchesTheValuesPrettyText)
{
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        DocumentGenerator generator(seed);
        ScrambledWriter writer(generator);
        writer.write(generator.document(5));
        const std::string &text = writer.text();
        std::string streamed;
        writePrettyJson(text, [&streamed](std::string_view piece) { streamed += piece; });
        // Repeated names must come out as parseJson settles them: the first place with the last
        // value.
        ASSERT_EQ(streamed, prettyJson(parseJson(text))) << "seed " << seed << "\n" << text;
    }
}

// The walk over checked text relies on the text being JSON instead of checking it: over any
// spacing and escaping it must give the checking parser's events.
TEST(JsonProperties, TheWalkOverCheckedTextGivesTheParsersEvents)
{
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        DocumentGenerator generator(seed);
        ScrambledWriter writer(generator);
        writer.write(generator.document(5));
        const std::string &text = writer.text();
        JsonEventRecorder<true> parsed;
        detail::parseJsonText(text, parsed);
        JsonEventRecorder<true> walked;
        detail::walkValidJson(text, walked);
        ASSERT_EQ(walked.events(), parsed.events()) << "seed " << seed << "\n" << text;
    }
}

std::string joinedTokens(std::string_view text)
{
    std::string joined;
    for (const JsonToken &token : tokenizePrettyJson(text))
        joined += token.text;
    return joined;
}

TEST(JsonProperties, TokensJoinBackToAnyText)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        DocumentGenerator generator(seed);
        const std::string pretty = prettyJson(generator.document(5));
        ASSERT_EQ(joinedTokens(pretty), pretty) << "seed " << seed;
        // Arbitrary text, cut anywhere, made of the characters the tokenizer cares about.
        static constexpr std::string_view alphabet = "{}[]:,\"\\ \n\r\t-0123456789.eE+truefalsnx\xC3\xA9";
        std::string noise;
        for (std::uint64_t i = generator.below(200); i > 0; --i)
            noise += alphabet[generator.below(alphabet.size())];
        ASSERT_EQ(joinedTokens(noise), noise) << "seed " << seed;
        // The length runs from 0 to the full size, both included, and a cut may fall inside a
        // string, an escape or a character.
        const std::string cut = pretty.substr(0, generator.below(pretty.size() + 1));
        ASSERT_EQ(joinedTokens(cut), cut) << "seed " << seed;
    }
}

} // namespace
} // namespace quorvel
