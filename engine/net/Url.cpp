// URL classification and file-URL decoding for web requests.
#include "engine/net/Url.h"

#include "engine/io/Text.h"

#include <cctype>
#include <string>

namespace engine {
namespace {

// A scheme is a letter followed by letters, digits, "+", "-" or "." and then ":".
bool HasScheme(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    // Only a ":" reached through scheme characters counts: "a/b:c" stops at the "/" and stays a
    // plain path, while "c:x" has the scheme "c".
    for (size_t i = 1; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" becomes the byte XX; a "%" that does not start a valid escape stays as it is.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%" or "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, the byte "/". Decoded bytes are not scanned again,
                // so "%2541" becomes "%41".
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

UrlKind ClassifyUrl(std::string_view url) {
    if (url.empty())
        return UrlKind::Unsupported;
    if (text::StartsWithNoCase(url, "http://"))
        return UrlKind::Http;
    if (text::StartsWithNoCase(url, "https://"))
        return UrlKind::Https;
    // File is returned only when a path can be extracted, because SendWebRequest dereferences the
    // result of LocalPathOfUrl without checking it.
    if (text::StartsWithNoCase(url, "file:"))
        return LocalPathOfUrl(url) ? UrlKind::File : UrlKind::Unsupported;
    // "http:" without the two slashes also ends up here and is Unsupported.
    return HasScheme(url) ? UrlKind::Unsupported : UrlKind::LocalPath;
}

std::optional<std::filesystem::path> LocalPathOfUrl(std::string_view url) {
    if (url.empty())
        return std::nullopt;
    if (!text::StartsWithNoCase(url, "file:"))
        return HasScheme(url) ? std::nullopt : std::optional<std::filesystem::path>(std::string(url));
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        // file://HOST/PATH: only the local host is accepted.
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !text::EqualsNoCase(host, "localhost"))
            return std::nullopt;
        if (slash == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Only absolute paths pass, so "file:a.txt" yields nothing.
    if (!rest.starts_with('/'))
        return std::nullopt;
    // Decoding waits until the host is split off, so a "%2F" never counts as the slash that ends
    // the host.
    return std::filesystem::path(PercentDecode(rest));
}

} // namespace engine
