#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/auto_fix.h"
#include "core/autofix/lenient_repair.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

// A generated document: scalars keep their JSON spelling, strings their contents.
struct Node {
    enum class Kind { scalar, string, array, object } kind = Kind::scalar;
    std::string text;
    std::vector<std::string> keys;
    std::vector<Node> children;
};

struct Style {
    bool comments = false;
    bool trailingCommas = false;
    bool singleQuotes = false;
};

constexpr std::array<std::string_view, 11> kScalars{
    "null", "true", "false", "0", "-12", "3.25", "-0.5e-3", "1E+2", "123456789012345678901234", "-0.0", "7"};

// Pieces chosen to trip string-unaware repairs: comment openers, quotes, literal words,
// trailing-comma look-alikes, key look-alikes, escapes and non-ASCII text.
constexpr std::array<std::string_view, 22> kStringPieces{
    "a",         "Zoë", " ",  "//", "/*", "*/",         "'",      "\"",   "\\",   "True",   "None",
    "undefined", ",}",  ",]", "\n", "\t", "\U0001F600", "{x: y}", "it's", "\x01", ", b: c", "\\'"};

constexpr std::array<std::string_view, 6> kCommentTexts{" note ", " it's ", " \"q\" ", " {a: 1,} ", " True ", " 'x' "};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : m_rng(seed) {}

    std::size_t below(std::size_t n)
    {
        return m_rng() % n;
    }

    Node node(int depth)
    {
        Node n;
        const std::size_t kind = depth >= 4 ? below(2) : below(4);
        if (kind == 0) {
            n.text = kScalars[below(kScalars.size())];
        } else if (kind == 1) {
            n.kind = Node::Kind::string;
            n.text = text();
        } else {
            n.kind = kind == 2 ? Node::Kind::array : Node::Kind::object;
            const std::size_t count = below(5);
            for (std::size_t i = 0; i < count; ++i) {
                if (n.kind == Node::Kind::object)
                    n.keys.push_back(text());
                n.children.push_back(node(depth + 1));
            }
        }
        return n;
    }

private:
    std::string text()
    {
        std::string s;
        const std::size_t pieces = below(5);
        for (std::size_t i = 0; i < pieces; ++i)
            s += kStringPieces[below(kStringPieces.size())];
        return s;
    }

    std::mt19937 m_rng;
};

class Writer {
public:
    Writer(Style style, std::uint32_t seed) : m_style(style), m_rng(seed) {}

    std::string write(const Node &node)
    {
        m_out.clear();
        value(node);
        comment();
        return m_out;
    }

private:
    void comment()
    {
        if (!m_style.comments || m_rng() % 3 != 0)
            return;
        const std::string_view text = kCommentTexts[m_rng() % kCommentTexts.size()];
        m_out += m_rng() % 2 ? "/*" + std::string(text) + "*/" : "//" + std::string(text) + "\n";
    }

    void string(const std::string &contents)
    {
        const char quote = m_style.singleQuotes ? '\'' : '"';
        m_out += quote;
        for (const char c : contents) {
            if (c == quote || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (c == '\n') {
                m_out += "\\n";
            } else if (c == '\t') {
                m_out += "\\t";
            } else if (c == '\x01') {
                m_out += "\\u0001";
            } else {
                m_out += c;
            }
        }
        m_out += quote;
    }

    void value(const Node &node)
    {
        comment();
        switch (node.kind) {
        case Node::Kind::scalar:
            m_out += node.text;
            return;
        case Node::Kind::string:
            string(node.text);
            return;
        case Node::Kind::array:
        case Node::Kind::object:
            break;
        }
        const bool object = node.kind == Node::Kind::object;
        m_out += object ? '{' : '[';
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i > 0)
                m_out += ", ";
            if (object) {
                comment();
                string(node.keys[i]);
                comment();
                m_out += ": ";
            }
            value(node.children[i]);
            comment();
        }
        if (m_style.trailingCommas && !node.children.empty())
            m_out += m_rng() % 2 ? "," : ",\n";
        comment();
        m_out += object ? '}' : ']';
    }

    Style m_style;
    std::mt19937 m_rng;
    std::string m_out;
};

TEST(AutoFixProperty, DecoratedDocumentsComeBackAsTheSameDocument)
{
    const Style styles[] = {
        {.comments = true},
        {.trailingCommas = true},
        {.singleQuotes = true},
        {.comments = true, .trailingCommas = true, .singleQuotes = true},
    };
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const Node document = Generator(seed).node(0);
        const std::string plain = Writer({}, seed).write(document);
        SCOPED_TRACE(plain);
        const std::string expected = prettyPrintJson(plain);
        EXPECT_EQ(tryAutoFixJson(plain), expected);
        for (const Style &style : styles) {
            const std::string decorated = Writer(style, seed).write(document);
            SCOPED_TRACE(decorated);
            EXPECT_EQ(tryAutoFixJson(decorated), expected);
            // The lenient stage on its own reads every decoration the same way.
            const auto lenient = autofix::lenientRepair(decorated);
            ASSERT_TRUE(lenient);
            EXPECT_EQ(prettyPrintJson(*lenient), expected);
        }
    }
}

// Whatever damage a text has, a repair is pretty JSON or none: never a crash, never a result
// that is not JSON.
TEST(AutoFixProperty, DamagedDocumentsGiveJsonOrNothing)
{
    constexpr std::string_view kDamage[] = {"{", "}", "[", "]",   ",",  ":",      "\"",     "'",    "`", "\\",
                                            "/", "*", "+", "...", "\n", "\u201C", "\u00A0", "True", "x", "\xC3\xA9"};
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const Node document = Generator(seed).node(0);
        std::string text = Writer({.comments = true, .singleQuotes = seed % 2 == 0}, seed).write(document);
        std::mt19937 rng(seed);
        for (int edit = 0; edit < 3 && !text.empty(); ++edit) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0:
                text.erase(at, 1 + rng() % 3);
                break;
            case 1:
                text.insert(at, kDamage[rng() % std::size(kDamage)]);
                break;
            default:
                text.resize(at);
                break; // cut off
            }
        }
        SCOPED_TRACE(text);
        if (const auto fixed = tryAutoFixJson(text)) {
            EXPECT_EQ(prettyPrintJson(*fixed), *fixed);
        }
    }
}

// The places in valid JSON text where one fault can be injected.
struct FaultSites {
    std::vector<std::size_t> quotes; // opening and closing quotes of strings
    std::vector<std::size_t> commas;
    std::vector<std::size_t> colons;
    std::vector<std::size_t> closers;
    std::vector<std::size_t> between; // just after a structural character, outside strings
};

FaultSites faultSites(std::string_view json)
{
    FaultSites sites;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            sites.quotes.push_back(i);
            ++i;
            while (json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            sites.quotes.push_back(i);
            sites.between.push_back(i + 1);
            continue;
        }
        if (c == ',')
            sites.commas.push_back(i);
        else if (c == ':')
            sites.colons.push_back(i);
        else if (c == '}' || c == ']')
            sites.closers.push_back(i);
        if (c == ',' || c == ':' || c == '{' || c == '[' || c == '}' || c == ']')
            sites.between.push_back(i + 1);
    }
    return sites;
}

// A repair that gives a document other than the one meant is worse than none: with one fault
// injected into a valid document (a quote, comma, colon or closer missing, or a stray comma),
// the repair gives back that document or nothing.
TEST(AutoFixProperty, OneFaultIsRepairedExactlyOrRefused)
{
    enum Fault { missingQuote, missingComma, missingColon, missingCloser, strayComma, faultCount };
    constexpr std::array<std::string_view, faultCount> kFaultNames{"missing quote", "missing comma", "missing colon",
                                                                   "missing closer", "stray comma"};
    std::array<int, faultCount> repaired{};
    for (std::uint32_t seed = 1; seed <= 8000; ++seed) {
        const std::string plain = Writer({}, seed).write(Generator(seed).node(0));
        const std::string expected = prettyPrintJson(plain);
        const FaultSites sites = faultSites(plain);
        std::mt19937 rng(seed);
        for (int fault = 0; fault < faultCount; ++fault) {
            const std::vector<std::size_t> &where = fault == missingQuote    ? sites.quotes
                                                    : fault == missingComma  ? sites.commas
                                                    : fault == missingColon  ? sites.colons
                                                    : fault == missingCloser ? sites.closers
                                                                             : sites.between;
            if (where.empty())
                continue;
            const std::size_t at = where[rng() % where.size()];
            std::string damaged = plain;
            if (fault == strayComma)
                damaged.insert(at, 1, ',');
            else
                damaged.erase(at, 1);
            // The text is trimmed first, so a string cut open at the end loses its trailing spaces;
            // and the spaces after a missing opening quote cannot be told from those before it.
            if (std::isspace(static_cast<unsigned char>(damaged.back())) ||
                (fault == missingQuote && at < damaged.size() && damaged[at] == ' '))
                continue;
            SCOPED_TRACE(std::string(kFaultNames[fault]) + ": " + damaged);
            if (const auto fixed = tryAutoFixJson(damaged)) {
                EXPECT_EQ(*fixed, expected);
                repaired[fault] += *fixed == expected;
            }
        }
    }
    // Refusing everything would pass too: each kind of fault is also repaired.
    for (int fault = 0; fault < faultCount; ++fault)
        EXPECT_GT(repaired[fault], 0) << kFaultNames[fault];
}

std::string escapedAsString(std::string_view json)
{
    std::string out;
    for (const char c : json) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The same for the shapes whose reading is the likely one rather than the only one: a document
// cut off after some of its closers, escaped as a string, wrapped in prose, a log prefix, a
// JSONP call with comments or a fence in stray brackets, with raw line breaks in its strings, or
// given one per line. Each is repaired to the document (or, one per line, the array of them),
// or refused; never into another document.
TEST(AutoFixProperty, LikelyReadingsGiveTheDocumentOrNothing)
{
    enum Shape { cutOff, stringified, inProse, logPrefix, jsonp, fenceInBrackets, rawLineBreaks, jsonLines, shapeCount };
    constexpr std::array<std::string_view, shapeCount> kShapeNames{
        "cut off", "stringified", "in prose", "log prefix", "jsonp", "fence in brackets", "raw line breaks", "json lines"};
    std::array<int, shapeCount> repaired{};
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        const std::string plain = Writer({}, seed).write(Generator(seed).node(0));
        const bool container = plain.front() == '{' || plain.front() == '[';
        std::mt19937 rng(seed);
        for (int shape = 0; shape < shapeCount; ++shape) {
            std::string damaged;
            std::string expected = prettyPrintJson(plain);
            switch (shape) {
            case cutOff: {
                std::size_t end = plain.size();
                for (std::size_t drop = 1 + rng() % 3; drop > 0 && end > 1 && (plain[end - 1] == '}' || plain[end - 1] == ']');
                     --drop)
                    --end;
                if (end == plain.size())
                    continue;
                damaged = plain.substr(0, end);
                break;
            }
            case stringified:
                damaged = escapedAsString(plain);
                break;
            case inProse:
                if (!container)
                    continue;
                damaged = "Here is the data: " + plain + " Let me know.";
                break;
            case logPrefix:
                if (!container)
                    continue;
                damaged = "2024-01-01 12:00:00 INFO payload=" + plain;
                break;
            case jsonp:
                damaged = "/* generated */ callback_1(" + plain + "); // done";
                break;
            case fenceInBrackets:
                damaged = "[```json\n" + plain + "\n```]";
                break;
            case rawLineBreaks: {
                // Writer escapes line feeds as \n; the raw ones stand in their place.
                std::size_t at = 0;
                damaged = plain;
                bool changed = false;
                while ((at = damaged.find("\\n", at)) != std::string::npos) {
                    if (at > 0 && damaged[at - 1] == '\\') { // an escaped backslash before n
                        at += 2;
                        continue;
                    }
                    damaged.replace(at, 2, "\n");
                    changed = true;
                }
                if (!changed)
                    continue;
                break;
            }
            case jsonLines: {
                const std::string other = Writer({}, seed + 7919).write(Generator(seed + 7919).node(0));
                damaged = plain + "\n" + other;
                expected = prettyPrintJson("[" + plain + "," + other + "]");
                break;
            }
            default:
                break;
            }
            SCOPED_TRACE(std::string(kShapeNames[shape]) + ": " + damaged);
            if (const auto fixed = tryAutoFixJson(damaged)) {
                EXPECT_EQ(*fixed, expected);
                repaired[shape] += *fixed == expected;
            }
        }
    }
    for (int shape = 0; shape < shapeCount; ++shape)
        EXPECT_GT(repaired[shape], 0) << kShapeNames[shape];
}

} // namespace
} // namespace quorvel
