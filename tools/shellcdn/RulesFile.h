// Reads fault rules from JSON: an array of rule objects, or an object whose "rules" member is one.
// Keys are the field names of shellcdn::Rule; unknown keys and wrong types are errors. Any thread.
#pragma once

#include "tools/shellcdn/CdnRule.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shellcdn {

// On failure `rules` is left as it was and `error` says what is wrong and where.
bool ParseRules(std::string_view json, std::vector<Rule>& rules, std::string& error);
bool LoadRulesFile(const std::filesystem::path& file, std::vector<Rule>& rules, std::string& error);

} // namespace shellcdn
