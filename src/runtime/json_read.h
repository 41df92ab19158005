// Reading JSON files from outside (rooms, sprite and font lists): one strict
// document with bounded nesting, and fields read by type, so that anything
// wrong is a ContentError naming the place and the field, never the JSON
// library's own text, an out-of-range conversion or a quote of megabytes.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int kMaxJsonDepth = 64;             // arrays and objects inside each other
inline constexpr std::size_t kMaxExcerptChars = 40;  // of a bad value, in a message

// Parses `text` as exactly one JSON document (nothing but white space may
// follow it). Throws ContentError "<file>: not valid JSON: ...".
nlohmann::json parse_json_document(const std::string& text, const std::string& file);

// Reads a whole file of at most `max_bytes` into `text`; throws ContentError
// naming the file when it cannot be read or is larger.
void read_json_file(const std::string& file, std::size_t max_bytes, std::string& text);

// A short quote of a value: its JSON text, cut after kMaxExcerptChars.
std::string excerpt(const nlohmann::json& value);
// A name from a file, as it is, cut after kMaxExcerptChars.
std::string short_text(const std::string& text);

// The fields of one JSON object; every error names `place` and the field.
class JsonFields {
public:
    // Throws when `object` is not a JSON object.
    JsonFields(const nlohmann::json& object, std::string place);

    bool has(std::string_view key) const;
    const nlohmann::json& get(std::string_view key) const;  // throws when missing

    double number(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    // A whole number from lo to hi.
    long long whole(std::string_view key, long long lo, long long hi) const;
    long long whole(std::string_view key, long long lo, long long hi, long long fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    std::string text(std::string_view key) const;
    std::string text(std::string_view key, const std::string& fallback) const;
    // An array; `list` throws when missing, `optional_list` gives nullptr.
    const nlohmann::json& list(std::string_view key) const;
    const nlohmann::json* optional_list(std::string_view key) const;

    [[noreturn]] void wrong(std::string_view key, const std::string& expected) const;
    const std::string& place() const { return place_; }

private:
    const nlohmann::json& object_;
    std::string place_;
};

// Checks a value by itself, naming `what` ("'x'", "setting 'text'") in errors.
double json_number(const nlohmann::json& value, const std::string& place, const std::string& what);
long long json_whole(const nlohmann::json& value, long long lo, long long hi, const std::string& place,
                     const std::string& what);

}  // namespace rt
