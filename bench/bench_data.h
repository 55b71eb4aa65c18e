/*
 * Builds a large JSON text by appending to one string, with no tree of values in between. The
 * outer loop adds whole records until the target size is reached, and each record is written field
 * by field through small helpers for keys, strings and numbers. The random choices all come from
 * one 64-bit state, so the values depend on the seed and on the order of the draws: adding,
 * removing or moving a draw shifts the values after it. Commas and brackets are placed by hand, so
 * a changed field must keep them balanced.
 */
#pragma once
// Deterministic realistic JSON for the benchmarks: an array of user records, minified as a
// service would send it, with non-ASCII names, strings that need escapes, 60-bit identifiers,
// prices, coordinates and tiny and huge floating values, booleans, nulls, and nesting about
// five levels deep. The same size always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json_writer.h"

namespace quorvel::bench {

// A second generate call on the same object continues the random sequence and gives other records,
// though "index" starts at 0 again. To get the same text again, make a new generator, as
// benchInput does.
class BenchDataGenerator {
public:
    explicit BenchDataGenerator(std::uint64_t seed = 0x5eed) : m_state(seed) {}

    // An array of records at least `targetBytes` long.
    std::string generate(std::size_t targetBytes)
    {
        std::string out;
        // The extra 4096 bytes hold the record that crosses the target and the closing bracket, so
        // the string need not grow on the way.
        out.reserve(targetBytes + 4096);
        out += '[';
        // The size is tested before a record is added, so the last one is written whole and the
        // text may pass the target by that much. A target of 0 gives "[]".
        for (std::size_t id = 0; out.size() < targetBytes; ++id) {
            if (id > 0)
                out += ',';
            record(out, id);
        }
        out += ']';
        return out;
    }

private:
    std::uint64_t next()
    {
        // splitmix64: fixed output on every platform, unlike the standard distributions.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1; bound must not be 0. The remainder favours small results very
    // slightly, which does not matter for test data.
    std::uint64_t below(std::uint64_t bound)
    {
        return next() % bound;
    }
    double unit()
    {
        // The shift keeps 53 bits, as many as a double holds exactly, so the result lies in [0, 1)
        // and cannot round up to 1.
        return static_cast<double>(next() >> 11) * 0x1.0p-53;
    }

    // N comes from the array itself, so a list can grow without a change here. The view points
    // into a string literal and stays valid.
    template <std::size_t N>
    std::string_view pick(const std::string_view (&items)[N])
    {
        return items[below(N)];
    }

    // The name is written without escaping, so it must not hold quotes, backslashes or control
    // characters.
    static void key(std::string &out, std::string_view name)
    {
        out += '"';
        out += name;
        out += "\":";
    }

    // Values need the escaping that keys skip: some bios hold quotes, backslashes, line breaks and
    // a control character.
    static void text(std::string &out, std::string_view value)
    {
        appendJsonString(out, value);
    }

    // For doubles only. Integers go through std::to_string, because a double could not keep all
    // digits of a 60-bit "id".
    void number(std::string &out, double value)
    {
        out += numberText(value);
    }

    void record(std::string &out, std::size_t index)
    {
        static constexpr std::string_view firstNames[] = {"Zo\u00eb",
                                                          "J\u00fcrgen",
                                                          "S\u00f8ren",
                                                          "\u0410\u043d\u043d\u0430",
                                                          "\u674e\u5a1c",
                                                          "Ol\u00e1fur",
                                                          "Fran\u00e7oise",
                                                          "\u039d\u03af\u03ba\u03bf\u03c2",
                                                          "Amelia",
                                                          "Kwame",
                                                          "\u0645\u062d\u0645\u062f",
                                                          "Priya"};
        static constexpr std::string_view lastNames[] = {
            "M\u00fcller", "Garc\u00eda",  "\u0418\u0432\u0430\u043d\u043e\u0432",
            "Smith",       "\u7530\u4e2d", "N\u00e9meth",
            "O'Brien",     "Kowalski",     "\u00c5str\u00f6m",
            "Nguy\u1ec5n"};
        static constexpr std::string_view cities[] = {
            "M\u00fcnchen", "S\u00e3o Paulo", "\u6771\u4eac", "Reykjav\u00edk", "\u041c\u043e\u0441\u043a\u0432\u0430",
            "Z\u00fcrich",  "Lagos",          "Montr\u00e9al"};
        static constexpr std::string_view tags[] = {
            "admin", "beta", "caf\u00e9", "vip", "\u65b0\u898f", "\U0001F680 launch", "night-owl", "x/y"};
        static constexpr std::string_view events[] = {"login", "logout", "purchase", "refund", "view"};
        static constexpr std::string_view bios[] = {
            "Line one\nLine two\twith a tab",
            "She said \"hello\" and left",
            "Path: C:\\Users\\data\\file.txt",
            "Emoji \U0001F600 and accents: \u00e0\u00e9\u00ee\u00f5\u00fc",
            "Plain ASCII text about nothing in particular, long enough to be a real bio.",
            "Control \x01 character and a slash / in text",
        };

        out += '{';
        key(out, "id");
        // The sum runs from 2^59 to 2^60 - 1, so the top bit is set in each id and it still fits a
        // signed 64-bit integer.
        out += std::to_string((std::uint64_t{1} << 59) + below(std::uint64_t{1} << 59)); // 60-bit
        out += ',';
        key(out, "index");
        out += std::to_string(index);
        out += ',';
        key(out, "guid");
        // The text takes 16 + 1 + 8 characters and the final zero, 26 in all. The width in %08llx
        // is only a minimum; the bound of 2^32 is what keeps that part at 8 digits.
        char guid[40];
        std::snprintf(guid, sizeof guid, "%016llx-%08llx", static_cast<unsigned long long>(next()),
                      static_cast<unsigned long long>(below(1ULL << 32)));
        text(out, guid);
        out += ',';
        key(out, "name");
        text(out, std::string(pick(firstNames)) + " " + std::string(pick(lastNames)));
        out += ',';
        key(out, "active");
        out += below(2) ? "true" : "false";
        out += ',';
        key(out, "balance");
        number(out, static_cast<double>(below(100000000)) / 100.0);
        out += ',';
        key(out, "score");
        number(out, unit());
        out += ',';
        key(out, "tiny");
        number(out, unit() * 1e-7);
        out += ',';
        key(out, "huge");
        number(out, unit() * 6.02e23);
        out += ',';
        key(out, "age");
        out += std::to_string(18 + below(70));
        out += ',';
        key(out, "tags");
        out += '[';
        // n is drawn once, before the loop; a draw in the condition would be repeated on each
        // pass. It is 0 to 3, so empty arrays occur, and a tag may appear twice.
        for (std::uint64_t i = 0, n = below(4); i < n; ++i) {
            if (i > 0)
                out += ',';
            text(out, pick(tags));
        }
        out += "],";
        key(out, "address");
        out += '{';
        key(out, "street");
        text(out, std::to_string(1 + below(999)) + " " + std::string(pick(lastNames)) + "stra\u00dfe");
        out += ',';
        key(out, "city");
        text(out, pick(cities));
        out += ',';
        key(out, "geo");
        out += '{';
        key(out, "lat");
        // The cast to a signed type must come before the subtraction, or small draws would wrap
        // round to huge values. A draw of 45500000 gives -44.5; the range is -90 to 89.999999.
        number(out, static_cast<double>(static_cast<std::int64_t>(below(180000000)) - 90000000) / 1e6);
        out += ',';
        key(out, "lng");
        number(out, static_cast<double>(static_cast<std::int64_t>(below(360000000)) - 180000000) / 1e6);
        out += "},";
        key(out, "zip");
        // About one record in three has a string here and the others null, so the member changes
        // its type between records.
        if (below(3) == 0)
            text(out, std::to_string(10000 + below(89999)));
        else
            out += "null";
        out += "},";
        key(out, "bio");
        // Some services escape every non-ASCII character; keep a few such strings.
        if (below(4) == 0)
            out += "\"Caf\\u00e9 \\u2014 na\\u00efve \\ud83d\\ude00\"";
        else
            text(out, pick(bios));
        out += ',';
        key(out, "history");
        out += '[';
        // Unlike "tags", this array has at least one entry: n is 1 to 4.
        for (std::uint64_t i = 0, n = 1 + below(4); i < n; ++i) {
            if (i > 0)
                out += ',';
            out += '{';
            key(out, "at");
            out += std::to_string(1700000000000ULL + below(100000000000ULL));
            out += ',';
            key(out, "event");
            text(out, pick(events));
            out += ',';
            key(out, "meta");
            out += '{';
            key(out, "ip");
            text(out,
                 std::to_string(below(256)) + "." + std::to_string(below(256)) + ".0." + std::to_string(below(256)));
            out += ',';
            key(out, "amount");
            number(out, static_cast<double>(below(1000000)) / 100.0);
            out += ',';
            key(out, "flags");
            out += '[';
            out += below(2) ? "true" : "false";
            out += ",null,";
            out += std::to_string(below(1000));
            // Closes "flags", "meta" and the history entry, in that order.
            out += "]}}";
        }
        out += "],";
        key(out, "deleted");
        out += "null}";
    }

    std::uint64_t m_state;
};

} // namespace quorvel::bench
