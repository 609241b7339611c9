// JSON-to-record mapping: defaults for missing keys and nulls, unknown keys ignored, type errors that
// name the key's path, text that is not a JSON object, and a lossless round trip.
#include "engine/io/JsonRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using engine::JsonRecord;

namespace {

// Checks the mapping between JSON text and plain structs, each of which lists its keys and members
// in a static Describe template. FromJson and ToJson both work from that one list, so a key has
// the same spelling in both directions. Base appears inside Record as a single member and as a
// list element, which covers nesting and the paths in error texts. Two parameterized suites feed
// FromJson good and bad text, and a last test sends a filled record through both functions. The
// defaulted equality operators compare whole records, so a change to an unrelated member also
// fails a test.
struct Base {
    std::string url;
    // The non-empty default tells an absent key, which leaves "/", from an explicit empty string,
    // which replaces it.
    std::string slash = "/";
    std::string suffix;
    bool operator==(const Base&) const = default;
    template <class V> static void Describe(V& v, Base& b) {
        v("url", b.url);
        v("slash", b.slash);
        v("suffix", b.suffix);
    }
};

// Holds every member kind the tests cover. A new member also needs a line in Describe, or it is
// neither read nor written.
struct Record {
    bool flag = false;
    int count = 3;
    std::int64_t stamp = 0;
    float ratio = 0.5f;
    double precise = 0;
    std::string name = "default";
    // std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
    // be filled in the same way as those of the other lists.
    std::vector<bool> switches;
    // Starts with one element so that null, which keeps {9}, can be told from [], which empties
    // the list.
    std::vector<int> numbers{9};
    std::vector<std::int64_t> stamps;
    std::vector<float> weights;
    std::vector<double> values;
    std::vector<std::string> names;
    Base base;
    std::vector<Base> urls;
    bool operator==(const Record&) const = default;
    template <class V> static void Describe(V& v, Record& r) {
        v("flag", r.flag);
        v("count", r.count);
        v("stamp", r.stamp);
        v("ratio", r.ratio);
        v("precise", r.precise);
        v("name", r.name);
        v("switches", r.switches);
        v("numbers", r.numbers);
        v("stamps", r.stamps);
        v("weights", r.weights);
        v("values", r.values);
        v("names", r.names);
        v("base", r.base);
        v("urls", r.urls);
    }
};

struct ReadCase {
    const char* json;
    std::function<void(Record&)> expect; // applied to a default record gives the expected result
    // GoogleTest finds this function by its name and prints the JSON text when a case fails.
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.json; }
};

class JsonRecordRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonRecordRead, FillsTheRecord) {
    // Both records start from the same defaults and the case edits only the expected one, so
    // members absent from the JSON are checked as well.
    Record record, expected;
    GetParam().expect(expected);
    auto result = JsonRecord::FromJson(GetParam().json, record);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(record, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordRead,
    ::testing::Values(
        ReadCase{"{}", [](Record&) {}}, ReadCase{R"({"count": 5})", [](Record& r) { r.count = 5; }},
        ReadCase{R"({"unknown": [1, {"x": 2}], "Count": 8, "count": 1})", [](Record& r) { r.count = 1; }},
        ReadCase{R"({"name": null, "count": null, "base": null, "urls": null, "numbers": null})",
                 [](Record&) {}},
        ReadCase{R"({"ratio": 2, "precise": -3})",
                 [](Record& r) {
                     // Whole numbers in the text are accepted for floating-point members.
                     r.ratio = 2.0f;
                     r.precise = -3.0;
                 }},
        ReadCase{R"({"stamp": -1700000000000, "count": -2147483648})",
                 [](Record& r) {
                     r.stamp = -1700000000000;
                     // Written as a subtraction because 2147483648 does not fit an int, so
                     // negating that literal would give a wider type.
                     r.count = -2147483647 - 1;
                 }},
        ReadCase{R"({"numbers": [], "names": ["a", null, "c"]})",
                 [](Record& r) {
                     r.numbers.clear();
                     // A null element keeps its place in the list and becomes a default value,
                     // here the empty string.
                     r.names = {"a", "", "c"};
                 }},
        ReadCase{R"({"base": {"url": "http://cdn"}})", [](Record& r) { r.base.url = "http://cdn"; }},
        ReadCase{R"({"urls": [{"url": "a"}, null, {"slash": ""}]})", [](Record& r) {
                     // The null element becomes a default Base with slash "/", while the third
                     // element overrides that default with an empty string.
                     r.urls = {Base{"a", "/", ""}, Base{}, Base{"", "", ""}};
                 }}));

struct ErrorCase {
    const char* json;
    const char* error; // a part of the error text
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.json; }
};

class JsonRecordError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JsonRecordError, IsReportedAndLeavesTheRecordUnchanged) {
    Record record;
    // Values other than the defaults reveal a record that was reset as well as one that was partly
    // filled.
    record.count = 42;
    record.name = "kept";
    const Record before = record;
    // In the case with name "x" and count 1.5 the name is valid and only the count fails, yet the
    // name must stay "kept": values read before an error may not reach the record.
    auto result = JsonRecord::FromJson(GetParam().json, record);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    EXPECT_EQ(record, before);
}

// Several numbers lie just or far outside their member's range: -2147483649 is one below the
// smallest int, 18446744073709551615 exceeds a signed 64-bit value and 1e300 exceeds a float. List
// positions in paths count from zero, so the text "2" in [1, "2"] is reported as numbers[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordError,
    ::testing::Values(ErrorCase{R"({"name": "x", "count": 1.5})", "'count'"},
                      ErrorCase{R"({"count": "5"})", "'count': expected an integer, got text"},
                      ErrorCase{R"({"count": 3000000000})", "'count'"},
                      ErrorCase{R"({"count": -2147483649})", "'count': expected an integer in range"},
                      ErrorCase{R"({"stamp": 18446744073709551615})", "'stamp'"},
                      ErrorCase{R"({"flag": 1})", "'flag'"}, ErrorCase{R"({"name": 5})", "'name'"},
                      ErrorCase{R"({"ratio": "0.5"})", "'ratio'"},
                      ErrorCase{R"({"ratio": 1e300})", "'ratio'"},
                      ErrorCase{R"({"names": "a"})", "'names': expected an array"},
                      ErrorCase{R"({"numbers": [1, "2"]})", "'numbers[1]'"},
                      ErrorCase{R"({"base": {"url": 3}})", "'base.url'"},
                      ErrorCase{R"({"base": []})", "'base': expected an object"},
                      ErrorCase{R"({"urls": [{"url": "a"}, {"suffix": false}]})", "'urls[1].suffix'"},
                      ErrorCase{R"({"urls": [7]})", "'urls[0]'"}, ErrorCase{R"({"count": 1,)", "Not JSON"},
                      ErrorCase{"", "Not JSON"}, ErrorCase{"[1]", "Expected a JSON object, got an array"}));

TEST(JsonRecord, RoundTripsEveryMemberType) {
    Record record;
    record.flag = true;
    record.count = -7;
    record.stamp = 1719000000123;
    // The nearest float to 0.1 is not exactly 0.1. Widened to double it would print as
    // 0.10000000149011612, although "0.1" already reads back to the same float.
    record.ratio = 0.1f;
    record.precise = 1.0 / 3.0;
    record.name = "小明 \"q\" \\ \n";
    record.switches = {true, false, true};
    record.numbers = {1, -2, 2147483647};
    // The second value is 2^53 + 1, which a double cannot hold; a detour through double would turn
    // it into 9007199254740992.
    record.stamps = {-1, 9007199254740993};
    record.weights = {0.3f, -1e-7f, 3.0f};
    // -0.0 equals 0.0 under ==, so comparing the records cannot reveal a lost sign.
    record.values = {2.5, -0.0};
    record.names = {"", "b"};
    record.base = {"http://x", "", "v=1"};
    record.urls = {{"a", "/", ""}, {"b", "", "s"}};

    std::string text = JsonRecord::ToJson(record);
    EXPECT_NE(text.find("\"ratio\":0.1,"), std::string::npos) << text; // floats in their shortest form
    Record back;
    // Removes the default {9}, so the numbers compared below can only come from the text.
    back.numbers.clear();
    auto result = JsonRecord::FromJson(text, back);
    ASSERT_TRUE(result) << result.error << "\n" << text;
    EXPECT_EQ(back, record);
    EXPECT_EQ(JsonRecord::ToJson(back, 2), JsonRecord::ToJson(record, 2));
}

} // namespace
