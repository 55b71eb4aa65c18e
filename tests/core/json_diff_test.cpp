/*
 * Compares pairs of JSON documents and checks the result twice over: as a list of differences for
 * people, and as a patch that must turn the first document into the second. Fixed cases pin down
 * the exact wording and patch size, while seeded random documents and record arrays check that
 * patching holds in general. Patches pass through their text form before they are applied, so
 * writing and reading them is covered along the way.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/diff/compact_json.h"
#include "core/diff/data_equality.h"
#include "core/diff/json_diff.h"
#include "core/diff/json_patch.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "format_random_documents.h"

namespace quorvel {
namespace {

using diff::diffJson;
using diff::JsonDiff;

// The differences as the command line prints them, one per line.
std::string describe(const JsonDiff &result)
{
    // Only a removal is shown under its old path; the other kinds use the path in the second
    // document. Old indexes do not shift as elements go: emptying [1, 2, 3] lists /0, /1 and /2.
    // The root's path is empty, so its line starts with the colon.
    std::string out;
    for (const diff::Difference &d : result.differences) {
        switch (d.kind) {
        case diff::DifferenceKind::changed:
            out += d.newPath + ": " + diff::compactJson(*d.oldValue) + " -> " + diff::compactJson(*d.newValue);
            break;
        case diff::DifferenceKind::added:
            out += d.newPath + ": added " + diff::compactJson(*d.newValue);
            break;
        case diff::DifferenceKind::removed:
            out += d.oldPath + ": removed " + diff::compactJson(*d.oldValue);
            break;
        case diff::DifferenceKind::moved:
            out += d.newPath + ": moved from " + d.oldPath;
            break;
        }
        out += '\n';
    }
    return out;
}

// Applies the patch as its text reads back, so the text is checked too.
JsonValue patched(const JsonValue &first, const JsonDiff &result)
{
    // Works on a copy, so the caller can go on using the first document.
    JsonValue document = first;
    diff::applyPatch(document, diff::readJsonPatch(diff::patchText(result.patch)));
    return document;
}

// The operation count can be lower than the number of lines in the differences, since one replace
// may cover several: {"a": 1, "b": 2} against {"a": 1, "c": 3} has two differences and one
// operation.
struct Case {
    const char *first;
    const char *second;
    const char *differences;
    std::size_t operations;
};

TEST(JsonDiff, TellsEachDifferenceAndPatchesBack)
{
    const Case cases[] = {
        // As data: member order, number forms.
        {R"({"a": 1, "b": [1.0, 2]})", R"({"b": [1, 2.0], "a": 1.0})", "", 0},
        {R"({"n": 12345678901234567890})", R"({"n": 12345678901234567891})",
         "/n: 12345678901234567890 -> 12345678901234567891\n", 1},
        {R"({"n": 100000000000000000000})", R"({"n": 1e20})", "", 0},
        {R"({"n": 12345678901234567890})", R"({"n": 12345678901234567890.0})",
         "/n: 12345678901234567890 -> 12345678901234567000.0\n", 1},
        {R"({"n": 9007199254740993})", R"({"n": 9007199254740992.0})",
         "/n: 9007199254740993 -> 9007199254740992.0\n", 1},
        {R"({"n": 0})", R"({"n": -0.0})", "", 0},
        {R"("a")", R"("b")", R"(: "a" -> "b")" "\n", 1},
        {R"({"a": null})", R"({"a": false})", "/a: null -> false\n", 1},
        {R"({"a": [1]})", R"({"a": {"0": 1}})", R"(/a: [1] -> {"0":1})" "\n", 1},
        // Members.
        {R"({"a": 1, "b": 2})", R"({"a": 1, "c": 3})", "/b: removed 2\n/c: added 3\n", 1}, // one replace is shorter
        {R"({"a/b": {"~": 1}})", R"({"a/b": {"~": 2}})", "/a~1b/~0: 1 -> 2\n", 1},
        {R"({"old": {"big": [1, 2, 3]}})", R"({"new": {"big": [1, 2, 3]}})", "/new: moved from /old\n", 1},
        // Arrays aligned.
        {"[1, 2, 3, 4]", "[1, 2, 9, 3, 4]", "/2: added 9\n", 1},
        {"[1, 2, 3, 4]", "[1, 3, 4]", "/1: removed 2\n", 1},
        {"[1, 2, 3, 4]", "[1, 5, 3, 4]", "/1: 2 -> 5\n", 1},
        {"[0, 1, 2, 3]", "[1, 2, 3, 0]", "/3: moved from /0\n", 1},
        {"[[1, 2], [3, 4], [5, 6]]", "[[5, 6], [1, 2], [3, 4]]", "/0: moved from /2\n", 1},
        {"[1, 2, 3]", "[]", "/0: removed 1\n/1: removed 2\n/2: removed 3\n", 1},
        {"[]", "[1, 2]", "/0: added 1\n/1: added 2\n", 1},
        // Objects in arrays matched by their identifying member, moved and changed.
        {R"([{"id": 1, "v": "a"}, {"id": 2, "v": "b"}, {"id": 3, "v": "c"}])",
         R"([{"id": 3, "v": "c"}, {"id": 1, "v": "A"}, {"id": 2, "v": "b"}])",
         "/0: moved from /2\n/1/v: \"a\" -> \"A\"\n", 2},
        {R"([{"name": "x", "v": 1}, {"name": "y", "v": 2}])", R"([{"name": "y", "v": 3}])",
         "/0: removed {\"name\":\"x\",\"v\":1}\n/0/v: 2 -> 3\n", 1},
        {R"([{"id": 1, "v": 1}])", R"([{"id": 2, "v": 1}])",
         "/0/id: 1 -> 2\n", 1},
    };
    for (const Case &c : cases) {
        const JsonValue first = parseJson(c.first);
        const JsonValue second = parseJson(c.second);
        const JsonDiff result = diffJson(first, second);
        EXPECT_EQ(describe(result), c.differences) << c.first << " vs " << c.second;
        EXPECT_EQ(result.patch.size(), c.operations) << c.first << " vs " << c.second << "\n"
                                                     << diff::patchText(result.patch);
        // Compared as data, not as text: when only number forms differ, as with 1 and 1.0, the
        // patch is empty and the first document keeps its own form.
        EXPECT_TRUE(diff::sameData(patched(first, result), second)) << c.first << " vs " << c.second;
    }
}

TEST(JsonDiff, MatchesByTheMemberTheUserNames)
{
    const JsonValue first = parseJson(R"([{"sku": "a", "n": 1}, {"sku": "b", "n": 2}])");
    const JsonValue second = parseJson(R"([{"sku": "b", "n": 2}, {"sku": "a", "n": 5}])");
    // The third argument names "sku" as the member that identifies a record. Record "a" is thereby
    // followed from index 0 to 1, and its changed "n" is reported at the new index.
    const JsonDiff byKey = diffJson(first, second, {{"sku"}});
    EXPECT_EQ(describe(byKey), "/1: moved from /0\n/1/n: 1 -> 5\n");
    EXPECT_TRUE(diff::sameData(patched(first, byKey), second));
}

TEST(JsonDiff, AnInsertionInALongArrayIsOneDifference)
{
    JsonArray elements;
    // The values repeat every 97 elements, so the alignment cannot rely on unique ones to find the
    // single insertion.
    for (int i = 0; i < 10000; ++i)
        elements.push_back(JsonValue(std::to_string(i % 97)));
    const JsonValue first(elements);
    // The first document already holds its own copy, so the same array can be altered for the
    // second.
    elements.insert(elements.begin() + 4321, JsonValue("inserted"));
    const JsonValue second(elements);
    const JsonDiff result = diffJson(first, second);
    EXPECT_EQ(describe(result), "/4321: added \"inserted\"\n");
    ASSERT_EQ(result.patch.size(), 1u);
    EXPECT_EQ(result.patch[0].path, "/4321");
}

// Past the alignment's bound the middle is paired index by index: more differences, but the
// patch still gives the second document.
TEST(JsonDiff, ArraysBeyondTheAlignmentBoundStillPatchBack)
{
    // Fixed seed, and plain remainders instead of a distribution, so the arrays are the same with
    // every standard library.
    std::mt19937 random(7);
    // Both arrays start with the same 0, which lets the loops put a comma before each further
    // number. They end up with 30000 and 25000 elements.
    std::string a = "[0", b = "[0";
    for (int i = 1; i < 30000; ++i)
        a += "," + std::to_string(random() % 1000);
    for (int i = 1; i < 25000; ++i)
        b += "," + std::to_string(random() % 1000);
    a += "]";
    b += "]";
    const JsonValue first = parseJson(a), second = parseJson(b);
    const JsonDiff result = diffJson(first, second);
    EXPECT_FALSE(result.same());
    EXPECT_TRUE(diff::sameData(patched(first, result), second));
}

// A mutated copy of a document: scalars changed, members added at the end, removed and
// renamed (moved to the end), elements inserted, removed and moved.
class Mutator {
public:
    // The new values come from a generator seeded 1000 higher than the one for the original
    // document, so they do not repeat its sequence. The seeds 1 to 400 used below never meet 1001
    // to 1400.
    explicit Mutator(std::uint32_t seed) : m_random(seed), m_values(seed + 1000) {}

    JsonValue mutate(const JsonValue &value)
    {
        // One scalar in eight is replaced. Starting at depth 3 of the default 4, the replacement
        // has at most one level of container. Arrays and objects are changed from within instead.
        if (chance(8) && !value.isArray() && !value.isObject())
            return m_values.value(3);
        if (value.isArray()) {
            JsonArray array;
            for (const JsonValue &element : value.asArray())
                array.push_back(mutate(element));
            // The emptiness test must come first, since pick() needs at least one element to
            // choose from.
            if (!array.empty() && chance(4))
                array.erase(array.begin() + static_cast<std::ptrdiff_t>(pick(array.size())));
            // One more position than there are elements, so the new value may also land at the
            // very end.
            if (chance(4))
                array.insert(array.begin() + static_cast<std::ptrdiff_t>(pick(array.size() + 1)), m_values.value(2));
            if (array.size() > 1 && chance(4)) {
                const std::size_t from = pick(array.size());
                JsonValue moved = std::move(array[from]);
                array.erase(array.begin() + static_cast<std::ptrdiff_t>(from));
                // The position is drawn after the erase, from the shorter array. It may be the old
                // one, in which case nothing has moved.
                array.insert(array.begin() + static_cast<std::ptrdiff_t>(pick(array.size() + 1)), std::move(moved));
            }
            return array;
        }
        if (value.isObject()) {
            JsonObject object;
            std::vector<JsonMember> renamed;
            for (const JsonMember &member : value.asObject()) {
                if (chance(10))
                    continue;
                // Renamed members keep their value unmutated, which gives the diff a chance to see
                // a move. The "~" and "/" in the new name have to be escaped in a path, as "~0"
                // and "~1".
                if (chance(10))
                    renamed.push_back({member.key + "~/renamed", member.value});
                else
                    object.set(member.key, mutate(member.value));
            }
            // Added after the kept members, which stay in their order. The diff ignores member
            // order, so a mere reordering would give an empty patch and fail the exact text
            // comparison below.
            for (JsonMember &member : renamed)
                object.set(std::move(member.key), std::move(member.value));
            if (chance(4))
                object.set(m_values.text() + "/new", m_values.value(2));
            return object;
        }
        return value;
    }

private:
    bool chance(int oneIn)
    {
        return std::uniform_int_distribution<int>(1, oneIn)(m_random) == 1;
    }
    // The count must be at least 1: for 0 the unsigned subtraction would wrap round to the largest
    // value.
    std::size_t pick(std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }

    std::mt19937 m_random;
    testing::RandomDocuments m_values;
};

// diff then patch gives back the second document exactly, text for text.
TEST(JsonDiffProperty, PatchGivesBackTheSecondDocument)
{
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // Shape members not named here keep their defaults. The root may be of any kind, a lone
        // scalar included.
        testing::RandomDocuments documents(seed, {.maxDepth = 5, .bigIntegers = true, .maxMembers = 7});
        const JsonValue first = documents.value();
        const JsonValue second = Mutator(seed).mutate(first);
        const JsonDiff result = diffJson(first, second);
        // Checks both directions: no differences for equal data, and at least one for unequal
        // data.
        EXPECT_EQ(result.same(), diff::sameData(first, second)) << "seed " << seed;
        const JsonValue back = patched(first, result);
        // Stricter than comparing data: member order and number forms must come back as well.
        ASSERT_EQ(prettyJson(back), prettyJson(second)) << "seed " << seed << "\n" << diff::patchText(result.patch);
        // The other way round too.
        const JsonDiff reverse = diffJson(second, first);
        // Here only the data is compared. A patch gives no position for an added member, so one
        // that the mutation dropped from the middle may return at another place.
        ASSERT_TRUE(diff::sameData(patched(second, reverse), first)) << "seed " << seed;
    }
}

// Arrays of records matched by "id": records moved, changed, dropped and added, and plain
// values shuffled among them.
TEST(JsonDiffProperty, ArraysOfRecordsPatchBack)
{
    std::size_t moves = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        // Needs a positive n, as it takes a remainder.
        const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::string> records;
        // Gives 0 to 39 items. About one in five is a bare number from 0 to 3, so equal elements
        // are common, while the ids of the records are their indexes and thus unique.
        for (int i = 0, n = below(40); i < n; ++i)
            records.push_back(below(5) == 0 ? std::to_string(below(4))
                                            : R"({"id": )" + std::to_string(i) + R"(, "v": )" + std::to_string(below(3)) + "}");
        std::vector<std::string> changed = records;
        // At most seven changes. The loop stops once the list is empty, because choosing a
        // position in it would divide by zero.
        for (int k = 0, n = below(8); k < n && !changed.empty(); ++k) {
            const std::size_t at = static_cast<std::size_t>(below(static_cast<int>(changed.size())));
            switch (below(4)) {
            case 0: { // move
                std::string moved = changed[at];
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
                changed.insert(changed.begin() + below(static_cast<int>(changed.size()) + 1), moved);
                break;
            }
            case 1:
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:
                // Ids from 100 up cannot meet those of the original records, which stay below 40.
                changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at),
                               R"({"id": )" + std::to_string(100 + k) + R"(, "v": 9})");
                break;
            default:
                // Bare numbers are left alone. In a record the second last character is the
                // one-digit "v", so {"id": 3, "v": 2} becomes {"id": 3, "v": 7}.
                if (changed[at].starts_with('{'))
                    changed[at].replace(changed[at].size() - 2, 1, "7");
            }
        }
        // Puts the separator before each item but the first; an empty list gives "[]".
        const auto array = [](const std::vector<std::string> &items) {
            std::string text = "[";
            for (std::size_t i = 0; i < items.size(); ++i)
                text += (i ? ", " : "") + items[i];
            return text + "]";
        };
        const JsonValue first = parseJson(array(records));
        const JsonValue second = parseJson(array(changed));
        const JsonDiff result = diffJson(first, second);
        ASSERT_EQ(prettyJson(patched(first, result)), prettyJson(second))
            << "seed " << seed << "\n" << array(records) << "\n" << array(changed) << "\n" << diff::patchText(result.patch);
        for (const diff::DiffOperation &operation : result.patch)
            moves += operation.op == diff::PatchOp::move ? 1 : 0;
    }
    // A diff that reported each move as a removal and an addition would still patch back
    // correctly, so the moves are counted to show that they are found.
    EXPECT_GT(moves, 50u);
}

} // namespace
} // namespace quorvel
