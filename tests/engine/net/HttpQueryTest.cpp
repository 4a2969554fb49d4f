/*
 * Checks, without any network, how a base address and the pairs added to it become one URL. Each
 * test compares the built text with the exact text expected, covering escaping, bases that already
 * have a query or a fragment, integer values and repeated building.
 */
#include "engine/net/HttpQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(HttpQueryTest, PairsAreEncodedAndJoinedInTheOrderAdded) {
    struct Row {
        std::string base;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string url;
    };
    const std::vector<Row> rows = {
        {"http://h/p", {}, "http://h/p"},
        {"http://h/p", {{"a", "1"}}, "http://h/p?a=1"},
        {"http://h/p", {{"b", "2"}, {"a", "1"}}, "http://h/p?b=2&a=1"},
        {"http://h/p", {{"q", "two words"}}, "http://h/p?q=two%20words"},
        {"http://h/p", {{"q", "fish & chips=good"}}, "http://h/p?q=fish%20%26%20chips%3Dgood"},
        {"http://h/p", {{"q", "中"}}, "http://h/p?q=%E4%B8%AD"},
        {"http://h/p", {{"q", "+%/?#"}}, "http://h/p?q=%2B%25%2F%3F%23"},
        {"http://h/p", {{"q", "AZaz09-._~"}}, "http://h/p?q=AZaz09-._~"},
        {"http://h/p", {{"player name", "x"}}, "http://h/p?player%20name=x"},
        {"http://h/p", {{"k", ""}, {"", "v"}}, "http://h/p?k=&=v"},
        {"http://h/p", {{"k", std::string("a\0b", 3)}}, "http://h/p?k=a%00b"},
        {"http://h/p?x=1", {{"a", "1"}}, "http://h/p?x=1&a=1"},
        {"http://h/p?", {{"a", "1"}}, "http://h/p?a=1"},
        {"http://h/p?x=1&", {{"a", "1"}}, "http://h/p?x=1&a=1"},
        {"http://h/p#top", {{"a", "1"}}, "http://h/p?a=1#top"},
        {"http://h/p?x=1#top", {{"a", "b c"}}, "http://h/p?x=1&a=b%20c#top"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        HttpQuery query(row.base);
        for (const auto& [key, value] : row.pairs)
            query.Add(key, value);
        EXPECT_EQ(query.Url(), row.url);
    }
}

TEST(HttpQueryTest, NumbersAreAddedAsTheirDecimalText) {
    HttpQuery query("http://h/p");
    // The big value is 2^53 + 1, which a double cannot hold: a detour through one would print a
    // last digit of 2.
    query.Add("level", 12).Add("delta", -3).Add("big", 9007199254740993LL);
    EXPECT_EQ(query.Url(), "http://h/p?level=12&delta=-3&big=9007199254740993");
}

TEST(HttpQueryTest, BuildingTwiceGivesTheSameAddress) {
    HttpQuery query("http://h/p");
    query.Add("a", "x y");
    const std::string first = query.Url();
    EXPECT_EQ(query.Url(), first);
    // Building the address does not close the query, so later pairs still join the end.
    query.Add("b", "z");
    EXPECT_EQ(query.Url(), first + "&b=z");
}

TEST(HttpQueryTest, EscapeEncodesEveryByteOutsideTheUnreservedSet) {
    EXPECT_EQ(HttpQuery::Escape(""), std::string());
    EXPECT_EQ(HttpQuery::Escape("a b&c"), std::string("a%20b%26c"));
    // Escaping goes byte by byte, so input that is not valid UTF-8 is encoded as well.
    EXPECT_EQ(HttpQuery::Escape("\xff\x01"), std::string("%FF%01"));
}

}  // namespace
}  // namespace engine
