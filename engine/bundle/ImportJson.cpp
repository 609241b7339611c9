// Shape-checked JSON readers for importers (no exception leaves them: every value is type-checked
// before it is read).
#include "engine/bundle/ImportJson.h"

#include "engine/bundle/BundleIndex.h"
#include "engine/io/JsonText.h"
#include "engine/io/Text.h"

#include <nlohmann/json.hpp>

namespace engine::bundle {

bool ParseJsonObject(std::span<const uint8_t> bytes, nlohmann::json& out, std::string& error) {
    // A syntax error comes back as a discarded value, not as an exception. out is overwritten even
    // when the function then returns false.
    out = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (out.is_discarded() || !out.is_object()) {
        // The right side is evaluated before the assignment, so the parser's own reason is still
        // in error and ends up behind the prefix.
        error = out.is_discarded() ? "the file is not valid JSON: " + error : "the file is not a JSON object";
        return false;
    }
    return true;
}

bool ReadNumbers(const nlohmann::json& value, int count, float* out, std::string_view what,
                 std::string& error) {
    // The length is compared first, and the loop stops at the first element that is not a number:
    // three numbers with a count of 4 fail before any element is looked at.
    bool fits = value.is_array() && value.size() == size_t(count);
    for (int i = 0; fits && i < count; ++i)
        fits = value[size_t(i)].is_number();
    if (!fits) {
        error = std::string(what) + " must be an array of " + std::to_string(count) + " numbers";
        return false;
    }
    // Copying starts only after every element has passed, so a refused value leaves out untouched.
    // The caller provides room for count floats.
    for (int i = 0; i < count; ++i)
        out[i] = value[size_t(i)].get<float>();
    return true;
}

bool ReadNumber(const nlohmann::json& value, float& out, std::string_view what, std::string& error) {
    if (!value.is_number()) {
        error = std::string(what) + " must be a number";
        return false;
    }
    out = value.get<float>();
    return true;
}

bool ReadBool(const nlohmann::json& value, bool& out, std::string_view what, std::string& error) {
    if (!value.is_boolean()) {
        error = std::string(what) + " must be true or false";
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool ReadAssetName(const nlohmann::json& value, std::string& out, std::string_view what, std::string& error) {
    const nlohmann::json* name = &value;
    // The object form counts only with "asset" as its sole key. With a second key, name keeps
    // pointing at the object itself, which then fails the string test below.
    if (value.is_object() && value.size() == 1 && value.contains("asset"))
        name = &value["asset"];
    if (!name->is_string() || name->get_ref<const std::string&>().empty()) {
        error = std::string(what) + " must name an asset: {\"asset\": \"name\"} or \"name\"";
        return false;
    }
    out = name->get<std::string>();
    return true;
}

bool ReadChoice(const nlohmann::json& value, Choices choices, int& out, std::string_view what,
                std::string& error) {
    // A string is compared by name and an integer by value, and the first match wins. A number
    // written as 2.0 is not an integer in this JSON library, so it matches nothing even if 2 is a
    // choice.
    for (const auto& [name, number] : choices)
        if ((value.is_string() && text::Lower(value.get_ref<const std::string&>()) == text::Lower(name)) ||
            (value.is_number_integer() && value.get<int64_t>() == number)) {
            out = number;
            return true;
        }
    error = std::string(what) + " must be one of";
    // The first name follows a space and later ones a comma, giving "must be one of A, B (not
    // ...)".
    const char* separator = " ";
    for (const auto& [name, number] : choices) {
        error += separator + std::string(name);
        separator = ", ";
    }
    error += " (not " + JsonPreview(value) + ")";
    return false;
}

} // namespace engine::bundle
