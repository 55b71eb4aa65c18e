/*
 * Runs the TOML reader over the toml-test conformance suite. The suite's list names the documents;
 * those under invalid/ must be refused, and the others must match the JSON file beside them. That
 * JSON tags each scalar with its type, so the comparison walks both values together and checks the
 * type as well as the content. Times are brought to one spelling first, because the reader keeps
 * them as written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/format_error.h"
#include "core/formats/toml_format.h"
#include "core/json/json_reader.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    // Binary mode keeps carriage returns and other bytes as they are, which matters for cases
    // about line ends and control characters.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// 1987-07-05T17:45:56.600Z, 1987-07-05 17:45:56.6z and 1987-07-05t17:45:56.6+00:00 are the same
// time: the reader keeps each as written, the suite writes one form.
std::string normalizedTime(std::string text)
{
    // A date takes 10 characters, so index 10 is the separator of a date-time. In a time alone,
    // such as 07:32:00.100, that index holds a digit and nothing changes.
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 't'))
        text[10] = 'T';
    if (text.ends_with('z'))
        text.back() = 'Z';
    if (text.ends_with("+00:00") || text.ends_with("-00:00"))
        text.replace(text.size() - 6, 6, "Z");
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = point + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // Drops the trailing zeros of the fraction, and the point too when no digit is left: .600
        // becomes .6, and .000 disappears.
        std::size_t last = end;
        while (last > point + 1 && text[last - 1] == '0')
            --last;
        text.erase(last == point + 1 ? point : last, end - (last == point + 1 ? point : last));
    }
    return text;
}

// Whether our value matches the suite's typed expectation ({"type": ..., "value": ...} for
// scalars): integers and floats as numbers, dates and times as their text.
bool matches(const JsonValue &ours, const JsonValue &expected)
{
    if (expected.isArray()) {
        if (!ours.isArray() || ours.asArray().size() != expected.asArray().size())
            return false;
        for (std::size_t i = 0; i < ours.asArray().size(); ++i) {
            if (!matches(ours.asArray()[i], expected.asArray()[i]))
                return false;
        }
        return true;
    }
    const JsonObject &object = expected.asObject();
    const JsonValue *type = object.find("type");
    const JsonValue *value = object.find("value");
    // A table may itself have keys named type and value. Their expectations are then objects or
    // arrays, not strings, so the test for two strings tells a tagged scalar from such a table.
    if (object.size() == 2 && type && value && type->isString() && value->isString()) {
        const std::string &text = value->asString();
        const std::string &kind = type->asString();
        if (kind == "string")
            return ours.isString() && ours.asString() == text;
        if (kind == "integer")
            return ours.isInteger() && std::to_string(ours.asInteger()) == text;
        if (kind == "bool")
            return ours.isBool() && (ours.asBool() ? "true" : "false") == text;
        if (kind == "float") {
            // A float read as an integer is a mismatch even when the numbers are equal.
            if (!ours.isDouble())
                return false;
            // NaN differs from itself, so it needs its own test, and its sign is ignored. For
            // infinity the sign counts.
            if (text == "nan" || text == "+nan" || text == "-nan")
                return std::isnan(ours.asDouble());
            if (text.ends_with("inf"))
                return std::isinf(ours.asDouble()) && (ours.asDouble() < 0) == (text[0] == '-');
            return ours.asDouble() == std::stod(text);
        }
        // The remaining types are dates and times, which the reader returns as strings.
        return ours.isString() && normalizedTime(ours.asString()) == normalizedTime(text);
    }
    // Equal sizes plus a lookup of each expected member rule out both missing and extra keys,
    // whatever their order.
    if (!ours.isObject() || ours.asObject().size() != object.size())
        return false;
    for (const JsonMember &member : object) {
        const JsonValue *mine = ours.asObject().find(member.key);
        if (!mine || !matches(*mine, member.value))
            return false;
    }
    return true;
}

TEST(TomlTestSuite, ReadsTheValidCasesAndRejectsTheInvalidOnes)
{
    const fs::path root = fs::path(QUORVEL_TESTDATA_DIR) / "toml-test" / "tests";
    ASSERT_TRUE(fs::exists(root / "files-toml-1.0.0")) << "the TOML conformance suite is missing under " << root;
    std::istringstream list(readFile(root / "files-toml-1.0.0"));
    int valid = 0;
    int invalid = 0;
    for (std::string name; std::getline(list, name);) {
        // The list also names files that are not TOML documents, such as the expectations.
        if (!name.ends_with(".toml"))
            continue;
        const std::string text = readFile(root / name);
        std::optional<JsonValue> read;
        std::string error;
        try {
            read = readToml(text);
        } catch (const FormatError &fault) {
            error = fault.message();
        }
        if (name.starts_with("invalid/")) {
            ++invalid;
            // The error stays empty when the text was accepted, so this fails for a wrongly read
            // document too.
            EXPECT_TRUE(error.starts_with("Invalid TOML: ")) << name << " must be rejected";
        } else {
            ++valid;
            // Swaps the 5 characters of .toml for .json.
            const fs::path expectedFile = root / (name.substr(0, name.size() - 5) + ".json");
            // The optional is tested first because it is empty after a refusal; the message then
            // shows the error.
            EXPECT_TRUE(read && matches(*read, parseJson(readFile(expectedFile)))) << name << ": " << error;
        }
    }
    // The lower bounds make a truncated list fail instead of passing with few cases.
    EXPECT_GT(valid, 150);
    EXPECT_GT(invalid, 300);
}

} // namespace
} // namespace quorvel
