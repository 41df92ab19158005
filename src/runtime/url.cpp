/*
 * Checks that a text has the form of an http or https address and passes it to the one opener
 * installed for the process.
 */
#include "runtime/url.h"

#include <cctype>

namespace rt {

namespace {

constexpr std::size_t kMaxAddress = 2048;

WebOpener g_opener = nullptr;

// The prefix must be in small letters, as only the text's side is lowered.
bool starts_with_nocase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Length of the scheme with its slashes, or 0 for any other scheme.
std::size_t scheme_length(const std::string& url) {
    if (starts_with_nocase(url, "https://")) return 8;
    if (starts_with_nocase(url, "http://")) return 7;
    return 0;
}

}  // namespace

bool is_web_address(const std::string& url) {
    if (url.size() > kMaxAddress) return false;
    const std::size_t rest = scheme_length(url);
    if (rest == 0 || rest >= url.size()) return false;
    // The host may not be empty: "https:///x" and "https://?q" name no server.
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@') return false;
    for (char c : url) {
        // Where char is signed, bytes above 0x7F would be negative and count as blanks without
        // this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

void set_web_opener(WebOpener opener) { g_opener = opener; }

bool open_url(const std::string& url) {
    if (!is_web_address(url) || !g_opener) return false;
    return g_opener(url);
}

}  // namespace rt
