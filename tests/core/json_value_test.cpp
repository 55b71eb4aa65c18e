/*
 * Checks JsonObject as an insertion-ordered map and JsonValue as a tagged value. Objects are
 * filled through set, then read back both by position, through iteration or members(), and by key,
 * through find, so that the two views must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/json_value.h"

namespace quorvel {
namespace {

std::string keysOf(const JsonObject &object)
{
    std::string keys;
    for (const auto &member : object)
        keys += member.key + ",";
    return keys;
}

TEST(JsonObject, RepeatedKeyKeepsFirstPositionAndLastValue)
{
    JsonObject object;
    object.set("b", 1);
    object.set("a", 2);
    object.set("b", 3);
    // Setting b again replaces its value in place, so b stays ahead of a.
    EXPECT_EQ(keysOf(object), "b,a,");
    ASSERT_NE(object.find("b"), nullptr);
    EXPECT_EQ(object.find("b")->asInteger(), 3);
    EXPECT_EQ(object.find("c"), nullptr);
}

TEST(JsonObject, LargeObjectsStayOrderedAndFindEveryKey)
{
    JsonObject object;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i)
        object.set("k" + std::to_string(i), i);
    // The second pass overwrites the even keys only, so k4 ends as -4 while k5 stays 5, and the
    // size must not grow.
    for (int i = 0; i < count; i += 2)
        object.set("k" + std::to_string(i), -i);
    ASSERT_EQ(object.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(object.members()[static_cast<std::size_t>(i)].key, "k" + std::to_string(i));
        // ASSERT stops the test here on a null result, before the next line dereferences it.
        ASSERT_NE(object.find("k" + std::to_string(i)), nullptr);
        EXPECT_EQ(object.find("k" + std::to_string(i))->asInteger(), i % 2 == 0 ? -i : i);
    }
    // Copies keep a working index.
    const JsonObject copy = object;
    EXPECT_EQ(copy.find("k19999")->asInteger(), 19999);
    EXPECT_EQ(copy, object);
}

TEST(JsonValue, KindsAreToldApart)
{
    EXPECT_TRUE(JsonValue().isNull());
    EXPECT_TRUE(JsonValue(1).isInteger());
    EXPECT_TRUE(JsonValue(1.0).isDouble());
    EXPECT_TRUE(JsonValue(BigInteger{"18446744073709551615"}).isBigInteger());
    EXPECT_TRUE(JsonValue("x").isString());
    EXPECT_TRUE(JsonValue(true).isBool());
    // Integer and double are distinct kinds even when the numbers are equal.
    EXPECT_NE(JsonValue(1), JsonValue(1.0));
}

} // namespace
} // namespace quorvel
