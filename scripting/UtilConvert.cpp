// Util conversions, random numbers, identifiers and time stamps. Numbers round under the default
// (to nearest, ties to even) rounding mode; the random generator is one per process, seeded from
// the system's entropy source.
#include "engine/io/Text.h"
#include "engine/io/WallClock.h"
#include "scripting/Util.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace shell {

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    return generator;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// A whole text (blanks around it allowed) as a number of type N; throws as Util documents.
template <class N> N Parse(std::string_view text, const char* typeName) {
    std::string_view s = engine::text::Trim(text);
    if (!s.empty() && s.front() == '+' && (s.size() < 2 || s[1] != '-'))
        s.remove_prefix(1);
    N value{};
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error == std::errc::invalid_argument || end != s.data() + s.size())
        throw std::invalid_argument("Input string " + Quoted(text) + " was not in a correct format for " +
                                    typeName + ".");
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("Value " + Quoted(text) + " was either too large or too small for " +
                                typeName + ".");
    return value;
}

// Rounds to the nearest integer (ties to even) and checks the range of I.
template <class I> I Round(double value, const char* typeName) {
    double rounded = std::nearbyint(value);
    // The upper limit 2^(bits-1) is exact in a double; the lower one is its negation.
    constexpr double limit = -static_cast<double>(std::numeric_limits<I>::min());
    if (!(rounded >= -limit && rounded < limit))
        throw std::out_of_range(std::string("Value was either too large or too small for ") + typeName + ".");
    return static_cast<I>(rounded);
}

float RoundTo2Decimals(float value) {
    // value * 100 needs at most 24 + 7 significant bits: exact in a double, so ties are exact ties.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

} // namespace

int32_t Util::Int(double value) {
    return Round<int32_t>(value, "an Int32");
}
int32_t Util::Int(std::string_view text) {
    return Parse<int32_t>(text, "an Int32");
}
int64_t Util::Long(double value) {
    return Round<int64_t>(value, "an Int64");
}
int64_t Util::Long(std::string_view text) {
    return Parse<int64_t>(text, "an Int64");
}
float Util::Float(double value) {
    // Beyond the float range the single-precision value is an infinity (NaN stays NaN).
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value > 0 ? infinity : -infinity;
    return RoundTo2Decimals(static_cast<float>(value));
}
float Util::Float(std::string_view text) {
    return RoundTo2Decimals(Parse<float>(text, "a Single"));
}

int Util::RandomInt(int min, int max) {
    if (min == max)
        return min;
    if (min < max)
        return std::uniform_int_distribution<int>(min, max - 1)(Generator());
    return std::uniform_int_distribution<int>(max + 1, min)(Generator());
}

float Util::Random(float min, float max) {
    // A draw in [0, 1] with both ends reachable.
    double unit = double(Generator()()) / double(std::mt19937::max());
    return static_cast<float>(min + (double(max) - double(min)) * unit);
}

std::string Util::Uid(std::string_view uid) {
    size_t underscore = uid.rfind('_');
    return std::string(underscore == std::string_view::npos ? uid : uid.substr(underscore + 1));
}

std::string Util::GUID() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        uint64_t word = generator();
        for (int k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

std::string Util::GetTimeString() {
    return std::to_string(engine::WallClock::NowMs());
}

} // namespace shell
