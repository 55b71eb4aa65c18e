/*
 * Builds JSON values by recursive random choice: a value picks its kind, containers fill
 * themselves with further values one level deeper, and strings and member names come from one
 * shared text source. A shape limits depth and size and switches off kinds that a format cannot
 * hold, putting texts or objects in their place. All draws come from a single engine, so the order
 * of calls matters: each call changes what the later ones return.
 */
#pragma once
// Random JSON documents for the format round-trip tests: fixed seeds, texts built from pieces
// that trip up writers (indicators, look-alikes of numbers and booleans, control characters,
// white space at the ends, non-ASCII).

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace quorvel::testing {

// Kinds switched off are replaced, not skipped: nulls, booleans and numbers become texts, arrays
// become objects. Texts and objects have no switch, so a format under test must be able to hold
// both.
struct DocumentShape {
    // Values at this depth are scalars only. With 4, containers appear at depths 0 to 3 and their
    // deepest contents sit at depth 4.
    int maxDepth = 4;
    bool nulls = true;
    bool arrays = true;
    bool numbers = true;
    // Has an effect only while numbers is on, and so does bigIntegers.
    bool floats = true;
    bool booleans = true;
    bool bigIntegers = false;
    // Inclusive upper limit for the elements of arrays as well as the members of objects; zero may
    // be drawn, so empty containers occur.
    int maxMembers = 5;
};

class RandomDocuments {
public:
    // A seed repeats its documents only with the same shape, the same calls and the same build,
    // since the standard leaves the algorithms of the distributions to the library.
    explicit RandomDocuments(std::uint32_t seed, DocumentShape shape = {}) : m_random(seed), m_shape(shape) {}

    // Joins zero to four pieces, so about one text in five is empty. Joining also forms cases that
    // are not in the table: "1." followed by "0" gives "1.0", and "-" followed by " " gives "- ".
    std::string text()
    {
        // Each piece is complete UTF-8, so any sequence of them is valid too. A new piece holding
        // part of a character would break that for every test using these texts.
        static constexpr std::string_view kPieces[] = {"a",
                                                       "key",
                                                       "Hello world",
                                                       " ",
                                                       "  ",
                                                       ":",
                                                       ": ",
                                                       "#",
                                                       " #",
                                                       "-",
                                                       "- ",
                                                       "?",
                                                       ",",
                                                       "[",
                                                       "]",
                                                       "{",
                                                       "}",
                                                       "&",
                                                       "*",
                                                       "!",
                                                       "|",
                                                       ">",
                                                       "'",
                                                       "\"",
                                                       "%",
                                                       "@",
                                                       "`",
                                                       "\\",
                                                       "\\n",
                                                       "\n",
                                                       "\t",
                                                       "\r",
                                                       "\x01",
                                                       "\x7f",
                                                       "yes",
                                                       "No",
                                                       "on",
                                                       "OFF",
                                                       "y",
                                                       "N",
                                                       "true",
                                                       "False",
                                                       "null",
                                                       "~",
                                                       "NULL",
                                                       "123",
                                                       "-1",
                                                       "+5",
                                                       "1.5",
                                                       "1e3",
                                                       ".5",
                                                       "1.",
                                                       "0x1F",
                                                       "0o17",
                                                       "0b101",
                                                       "0777",
                                                       "1_000",
                                                       ".inf",
                                                       "-.INF",
                                                       ".nan",
                                                       "2001-12-14",
                                                       "1.2.3",
                                                       "...",
                                                       "---",
                                                       "<<",
                                                       "=",
                                                       "=x",
                                                       "0",
                                                       "é",
                                                       "中文",
                                                       "😀",
                                                       "\xc2\x85",
                                                       "\xe2\x80\xa8",
                                                       "\xef\xbb\xbf",
                                                       "\xc2\xa0",
                                                       "\xe3\x80\x80",
                                                       "\xc2\x9f",
                                                       "]]>",
                                                       "&amp;",
                                                       "<tag>",
                                                       "x.y",
                                                       "[0]",
                                                       "a=b",
                                                       "!c",
                                                       "é\\u0041"};
        std::uniform_int_distribution<int> count(0, 4);
        // Both ends of the distribution are inclusive, hence the minus one.
        std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
        std::string result;
        for (int i = count(m_random); i > 0; --i)
            result += kPieces[piece(m_random)];
        return result;
    }

    // Of ten equally likely kinds, 0 to 3 are null, boolean, integer and float, 4 and 5 are text,
    // 6 and 7 arrays, 8 and 9 objects.
    JsonValue value(int depth = 0)
    {
        std::uniform_int_distribution<int> kind(0, 9);
        // At the depth limit the remainder folds the container kinds onto scalars, which ends the
        // recursion: 6 becomes 0 (null), 7 becomes 1, 8 becomes 2 and 9 becomes 3.
        const int k = depth >= m_shape.maxDepth ? kind(m_random) % 6 : kind(m_random);
        switch (k) {
        case 0:
            return m_shape.nulls ? JsonValue(nullptr) : JsonValue(text());
        case 1:
            return m_shape.booleans ? JsonValue(coin()) : JsonValue(text());
        case 2:
            if (!m_shape.numbers)
                return text();
            // The coin is tossed only when big integers are allowed, so turning them on shifts all
            // later draws and the same seed gives other documents. The literal has 30 digits, far
            // beyond 64 bits.
            if (m_shape.bigIntegers && coin())
                return BigInteger{"123456789012345678901234567890"};
            // Covers the full signed range, both ends included. Most results have 19 digits, more
            // than a double can hold exactly.
            return std::uniform_int_distribution<std::int64_t>(INT64_MIN, INT64_MAX)(m_random);
        case 3:
            if (!m_shape.numbers || !m_shape.floats)
                return text();
            // Half of the values keep their size, up to a million either way; the others shrink to
            // at most 0.001, where writers may turn to exponents. Infinity and NaN cannot arise.
            return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random) * (coin() ? 1.0 : 1e-9);
        case 4:
        case 5:
            return text();
        case 6:
        case 7:
            if (m_shape.arrays)
                return array(depth);
            // With arrays off, kinds 6 and 7 give objects, so the share of containers stays at
            // four in ten.
            [[fallthrough]];
        default:
            return object(depth);
        }
    }

    // Called directly, it gives a document whose root is an object. Names may be empty, and the
    // same name may be drawn twice, in which case set() is called again for it.
    JsonValue object(int depth = 0)
    {
        JsonObject object;
        for (int i = std::uniform_int_distribution<int>(0, m_shape.maxMembers)(m_random); i > 0; --i)
            object.set(text(), value(depth + 1));
        return object;
    }

    // Called directly, it gives an array even when the shape has arrays off, because only value()
    // looks at that switch.
    JsonValue array(int depth = 0)
    {
        JsonArray array;
        for (int i = std::uniform_int_distribution<int>(0, m_shape.maxMembers)(m_random); i > 0; --i)
            array.push_back(value(depth + 1));
        return array;
    }

    bool coin()
    {
        return std::uniform_int_distribution<int>(0, 1)(m_random) == 1;
    }

private:
    // Advanced by every draw; one added or removed anywhere changes everything generated after it.
    std::mt19937 m_random;
    DocumentShape m_shape;
};

} // namespace quorvel::testing
