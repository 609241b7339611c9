// Reading JSON that comes from outside (bundles, servers, files a user can edit): nesting is limited
// before any value is built (nothing later copies, prints or walks a value deeper than the limit) and
// a failure says what is wrong and where. Also short printable previews of values and texts for
// error messages. Plain functions; any thread. Depends on nlohmann-json.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects may nest this deep (a scene of 100 object levels needs about 200).
inline constexpr int kMaxJsonDepth = 512;

// The document, or a discarded value with the reason in error, e.g. "nests deeper than 512 levels
// (at line 1, column 513)" or "syntax error at line 3, column 7: ...".
nlohmann::json ParseJson(std::string_view text, std::string& error);

// At most 64 characters describing the value for an error text: scalars as JSON, arrays and
// objects as their first characters; control characters escaped.
std::string JsonPreview(const nlohmann::json& value);

// The text with control characters and invalid UTF-8 bytes written as \xNN and cut after
// maxBytes bytes ("..." marks the cut): safe to put in a log line.
std::string PrintableText(std::string_view text, size_t maxBytes = 256);

} // namespace engine
