// Reading the JSON of asset files and import settings inside importers: each reader checks the
// value's shape and, when it does not fit, says what the value should have been ("<what> must be
// ..."). Plain functions; any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine::bundle {

// The bytes as a JSON object (an asset file such as a sprite or material); false with the reason.
bool ParseJsonObject(std::span<const uint8_t> bytes, nlohmann::json& out, std::string& error);

// count numbers from an array of exactly that many.
bool ReadNumbers(const nlohmann::json& value, int count, float* out, std::string_view what,
                 std::string& error);
bool ReadNumber(const nlohmann::json& value, float& out, std::string_view what, std::string& error);
bool ReadBool(const nlohmann::json& value, bool& out, std::string_view what, std::string& error);

// The asset an asset file refers to: {"asset": "name"} or just "name".
bool ReadAssetName(const nlohmann::json& value, std::string& out, std::string_view what, std::string& error);

// One of named values, given by name (ASCII case ignored) or by its number; the error lists the
// names.
using Choices = std::initializer_list<std::pair<const char*, int>>;
bool ReadChoice(const nlohmann::json& value, Choices choices, int& out, std::string_view what,
                std::string& error);

} // namespace engine::bundle
