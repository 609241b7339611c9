// std::to_chars and std::from_chars: locale-free, exact, and shortest for floating point.
#include "storage/StoreText.h"

#include <charconv>
#include <system_error>

namespace shell {
namespace {

// Every numeric overload below goes through one of two templates. Format writes the value into a
// stack buffer, and Parse reads text back, turning NULL, an overflow and malformed text into a
// StoreFormatError that names the requested type. Booleans bypass both templates. No state is
// shared between calls.
template <class T> std::string Format(T value) {
    char buffer[64];
    // The longest results, 20 characters for an int64_t and 24 for a double, fit in 64 bytes, so
    // result.ec needs no check.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero; result.ptr marks the end.
    return std::string(buffer, result.ptr);
}

template <class T> T Parse(const std::optional<std::string>& text, const char* typeName) {
    if (!text)
        throw StoreFormatError(std::string("the stored value is NULL, not a ") + typeName);
    std::string_view digits = *text;
    // from_chars takes no '+'; a lone sign or "+-1" stays an error below.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    T value{};
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the general failure, so "3000000000" read as an int32_t is reported as out of
    // range.
    if (result.ec == std::errc::result_out_of_range)
        throw StoreFormatError("the stored value '" + *text + "' is out of the range of a " + typeName);
    // A stop before the end means trailing characters: "12x" yields 12 with ptr at 'x', and is
    // refused.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || digits.empty())
        throw StoreFormatError("the stored value '" + *text + "' is not a " + typeName);
    return value;
}

} // namespace

std::string StoreText(int32_t value) {
    return Format(value);
}
std::string StoreText(int64_t value) {
    return Format(value);
}
std::string StoreText(float value) {
    return Format(value);
}
std::string StoreText(double value) {
    return Format(value);
}
std::string StoreText(bool value) {
    return value ? "1" : "0";
}

int32_t ParseStoreInt32(const std::optional<std::string>& text) {
    return Parse<int32_t>(text, "32-bit integer");
}
int64_t ParseStoreInt64(const std::optional<std::string>& text) {
    return Parse<int64_t>(text, "64-bit integer");
}
float ParseStoreFloat(const std::optional<std::string>& text) {
    return Parse<float>(text, "single");
}
double ParseStoreDouble(const std::optional<std::string>& text) {
    return Parse<double>(text, "double");
}

} // namespace shell
