#include "runtime/json_read.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "runtime/errors.h"

namespace rt {

namespace {

using nlohmann::json;

struct TooDeep {};

// The library's message without its code prefix, and never longer than a
// line: its "last read" part quotes the whole token, which may be huge.
std::string short_reason(const json::exception& e) {
    std::string reason = e.what();
    if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = reason.find("] ");
        if (end != std::string::npos) reason.erase(0, end + 2);
    }
    constexpr std::size_t kMaxReason = 160;
    if (reason.size() > kMaxReason) reason = reason.substr(0, kMaxReason) + "...";
    return reason;
}

}  // namespace

json parse_json_document(const std::string& text, const std::string& file) {
    // The parser itself keeps no call stack per level, but a value nested
    // thousands deep would be copied, compared and printed recursively later:
    // it is refused here, before it is built.
    const json::parser_callback_t bound_depth = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text, bound_depth, true);
    } catch (const TooDeep&) {
        throw ContentError(file + ": not valid JSON: lists and objects nested more than " +
                           std::to_string(kMaxJsonDepth) + " deep");
    } catch (const json::exception& e) {
        throw ContentError(file + ": not valid JSON: " + short_reason(e));
    }
}

void read_json_file(const std::string& file, std::size_t max_bytes, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file + ": cannot read the file");
    // In pieces, up to one byte past the bound: a file costs its own size,
    // not the bound's (filling 8 MiB for every room was most of reading them).
    text.clear();
    char piece[16384];
    while (text.size() <= max_bytes && in) {
        in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, max_bytes + 1 - text.size())));
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw ContentError(file + ": cannot read the file");
    if (text.size() > max_bytes)
        throw ContentError(file + ": larger than " + std::to_string(max_bytes) +
                           " bytes, the most a file of its kind may hold");
}

std::string excerpt(const json& value) {
    // Only a value already inside the depth bound reaches here, so dump() is safe;
    // a long text is cut before it is quoted.
    std::string shown;
    if (value.is_string() && value.get_ref<const std::string&>().size() > kMaxExcerptChars)
        shown = json(value.get_ref<const std::string&>().substr(0, kMaxExcerptChars)).dump();
    else shown = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (shown.size() > kMaxExcerptChars) shown = shown.substr(0, kMaxExcerptChars) + "...";
    return shown;
}

std::string short_text(const std::string& text) {
    return text.size() > kMaxExcerptChars ? text.substr(0, kMaxExcerptChars) + "..." : text;
}

double json_number(const json& value, const std::string& place, const std::string& what) {
    if (!value.is_number()) throw ContentError(place + ": " + what + " should be a number, got " + excerpt(value));
    return value.get<double>();
}

long long json_whole(const json& value, long long lo, long long hi, const std::string& place, const std::string& what) {
    const std::string expected = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    const auto fail = [&] {
        return ContentError(place + ": " + what + " should be " + expected + ", got " + excerpt(value));
    };
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi) || static_cast<long long>(u) < lo) throw fail();
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<long long>();
        if (i < lo || i > hi) throw fail();
        return i;
    }
    if (!value.is_number_float()) throw fail();
    // Compared as a double before any conversion: out of range never reaches the cast.
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw fail();
    return static_cast<long long>(d);
}

JsonFields::JsonFields(const json& object, std::string place) : object_(object), place_(std::move(place)) {
    if (!object_.is_object()) throw ContentError(place_ + ": should be an object {...}, got " + excerpt(object_));
}

bool JsonFields::has(std::string_view key) const { return object_.find(key) != object_.end(); }

const json& JsonFields::get(std::string_view key) const {
    const auto it = object_.find(key);
    if (it == object_.end()) throw ContentError(place_ + ": '" + std::string(key) + "' is missing");
    return *it;
}

void JsonFields::wrong(std::string_view key, const std::string& expected) const {
    throw ContentError(place_ + ": '" + std::string(key) + "' should be " + expected + ", got " + excerpt(get(key)));
}

double JsonFields::number(std::string_view key) const {
    const json& v = get(key);
    if (!v.is_number()) wrong(key, "a number");
    return v.get<double>();
}

double JsonFields::number(std::string_view key, double fallback) const { return has(key) ? number(key) : fallback; }

long long JsonFields::whole(std::string_view key, long long lo, long long hi) const {
    return json_whole(get(key), lo, hi, place_, "'" + std::string(key) + "'");
}

long long JsonFields::whole(std::string_view key, long long lo, long long hi, long long fallback) const {
    return has(key) ? whole(key, lo, hi) : fallback;
}

bool JsonFields::flag(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    const json& v = get(key);
    if (!v.is_boolean()) wrong(key, "true or false");
    return v.get<bool>();
}

std::string JsonFields::text(std::string_view key) const {
    const json& v = get(key);
    if (!v.is_string()) wrong(key, "a text");
    return v.get<std::string>();
}

std::string JsonFields::text(std::string_view key, const std::string& fallback) const {
    return has(key) ? text(key) : fallback;
}

const json& JsonFields::list(std::string_view key) const {
    const json& v = get(key);
    if (!v.is_array()) wrong(key, "a list");
    return v;
}

const json* JsonFields::optional_list(std::string_view key) const { return has(key) ? &list(key) : nullptr; }

}  // namespace rt
