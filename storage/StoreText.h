// The text form of the store's typed values: 32- and 64-bit integers in decimal, single and double
// values in the shortest decimal form that reads back to the same value, booleans as "1" and "0".
// The form does not depend on the process locale, so a value written on one device reads back
// anywhere. Parsing takes the whole text or throws StoreFormatError. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

// Stored text that is not a value of the requested type (or nothing, for a NULL value).
class StoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string StoreText(int32_t value);
std::string StoreText(int64_t value);
std::string StoreText(float value);
std::string StoreText(double value);
std::string StoreText(bool value);

// An optional leading sign and decimal digits only; out-of-range values are format errors too.
int32_t ParseStoreInt32(const std::optional<std::string>& text);
int64_t ParseStoreInt64(const std::optional<std::string>& text);
// Decimal or exponent notation, "inf" and "nan" (as written for those values).
float ParseStoreFloat(const std::optional<std::string>& text);
double ParseStoreDouble(const std::optional<std::string>& text);

} // namespace shell
