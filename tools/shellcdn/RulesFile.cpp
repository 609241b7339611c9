// JSON rules for the dev resource server.
#include "tools/shellcdn/RulesFile.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace shellcdn {
namespace {

using nlohmann::json;

// Turns JSON text into Rule values and reports a bad rule as a message rather than an exception.
// Small readers check one value each and throw on a wrong type or range, ReadRule uses them to
// fill one rule, and ParseRules catches what they throw and adds the rule's index. LoadRulesFile
// reads a file into memory, hands the text to ParseRules and puts the file name before its
// message. The caller's vector changes only after the whole list has been read.
uint64_t ReadCount(const json& value, const char* key) {
    if (!value.is_number_unsigned())
        throw std::runtime_error(std::string("\"") + key + "\" must be a non-negative integer");
    return value.get<uint64_t>();
}

// An integer in [least, most]; larger values are refused rather than wrapped.
int ReadInt(const json& value, const char* key, int64_t least, int64_t most) {
    // The unsigned comparison must come first, because get<int64_t>() would turn
    // 18446744073709551615 into -1 and the message would hinge on the wrong bound or, with a
    // negative least, let it through. The cast of most needs a bound that is not negative.
    const bool inRange = value.is_number_integer() &&
                         !(value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(most)) &&
                         value.get<int64_t>() >= least && value.get<int64_t>() <= most;
    if (!inRange)
        throw std::runtime_error(std::string("\"") + key + "\" must be an integer from " +
                                 std::to_string(least) + " to " + std::to_string(most) + ", not " +
                                 value.dump());
    return static_cast<int>(value.get<int64_t>());
}

bool ReadBool(const json& value, const char* key) {
    if (!value.is_boolean())
        throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return value.get<bool>();
}

std::string ReadText(const json& value, const char* key) {
    if (!value.is_string())
        throw std::runtime_error(std::string("\"") + key + "\" must be a string");
    return value.get<std::string>();
}

// Keys that are absent leave the defaults of Rule in place, and the first problem throws, so a
// half-filled rule is never returned.
Rule ReadRule(const json& item) {
    if (!item.is_object())
        throw std::runtime_error("a rule must be an object");
    Rule rule;
    for (const auto& [key, value] : item.items()) {
        if (key == "pattern")
            rule.pattern = ReadText(value, "pattern");
        else if (key == "status")
            rule.status = ReadInt(value, "status", 0, 599);
        else if (key == "delayMs")
            rule.delayMs = ReadInt(value, "delayMs", 0, std::numeric_limits<int>::max());
        else if (key == "stallAfterBytes")
            rule.stallAfterBytes = ReadCount(value, "stallAfterBytes");
        else if (key == "truncateAfterBytes")
            rule.truncateAfterBytes = ReadCount(value, "truncateAfterBytes");
        else if (key == "reset")
            rule.reset = ReadBool(value, "reset");
        else if (key == "noLength")
            rule.noLength = ReadBool(value, "noLength");
        else if (key == "contentLength")
            rule.contentLength = ReadCount(value, "contentLength");
        else if (key == "bytesPerSecond")
            rule.bytesPerSecond = ReadCount(value, "bytesPerSecond");
        else if (key == "redirectTo")
            rule.redirectTo = ReadText(value, "redirectTo");
        else if (key == "times")
            rule.times = ReadInt(value, "times", 0, std::numeric_limits<int>::max());
        else
            throw std::runtime_error("unknown key \"" + key + "\"");
    }
    // This waits until the loop has seen each key, and an explicit "" counts as missing too.
    if (rule.pattern.empty())
        throw std::runtime_error("\"pattern\" is missing");
    // ReadInt can only check one unbroken range, so the gap from 1 to 199 is closed here: 100
    // passes there and is refused now.
    if (rule.status != 0 && rule.status < 200)
        throw std::runtime_error("\"status\" must be 0 (serve) or a final status from 200 to 599, not " +
                                 std::to_string(rule.status));
    return rule;
}

} // namespace

bool ParseRules(std::string_view text, std::vector<Rule>& rules, std::string& error) {
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception, so this call needs no try block.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    const json* list = &document;
    if (document.is_object()) {
        // The const operator[] below has undefined behaviour for an absent key, so contains has to
        // be asked first.
        if (!document.contains("rules")) {
            error = "expected an array of rules or an object with \"rules\"";
            return false;
        }
        list = &document["rules"];
    }
    if (!list->is_array()) {
        error = "expected an array of rules or an object with \"rules\"";
        return false;
    }
    // Collected apart from the caller's vector: if the second of two rules is bad, the first is
    // dropped with it.
    std::vector<Rule> parsed;
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            parsed.push_back(ReadRule((*list)[i]));
        } catch (const std::exception& e) {
            // The index counts from 0, so the second rule of the list is reported as "rule 1".
            error = "rule " + std::to_string(i) + ": " + e.what();
            return false;
        }
    }
    rules.insert(rules.end(), parsed.begin(), parsed.end());
    return true;
}

bool LoadRulesFile(const std::filesystem::path& file, std::vector<Rule>& rules, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing, str() then gives "", and ParseRules refuses that as not valid
    // JSON.
    text << in.rdbuf();
    if (!ParseRules(text.str(), rules, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

} // namespace shellcdn
