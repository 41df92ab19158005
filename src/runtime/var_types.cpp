/*
 * Carries variables between three forms, each with a switch over VarType: JSON to a checked
 * Setting, a Setting into the variable itself, and the variable to JSON text. Whole numbers travel
 * as doubles, and rooms and kinds travel as names that are checked on reading and become an index
 * or a pointer on assignment. Reading throws on a value that does not fit, while assignment passes
 * over it silently, so settings should come through read_setting first.
 */
#include "runtime/var_types.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"
#include "runtime/json_read.h"
#include "runtime/kind.h"
#include "runtime/tiled.h"
#include "runtime/world.h"

namespace rt {

using nlohmann::json;

// The type is tested first because get_ref throws the library's own error, without the place, on
// anything but a string. The limit counts bytes, not characters, and a text of exactly that size
// is accepted.
std::string room_text(const json& value, const std::string& where, const std::string& what) {
    if (!value.is_string()) throw ContentError(where + ": " + what + " should be a text, got " + excerpt(value));
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > kMaxSettingTextBytes)
        throw ContentError(where + ": " + what + " is " + std::to_string(text.size()) + " bytes long, more than the " +
                           std::to_string(kMaxSettingTextBytes) + " a text may hold");
    return text;
}

// ------------------------------------------------------------- room files

Setting read_setting(const std::string& name, VarType type, const json& value, const std::string& where,
                     const std::vector<std::string>& room_names) {
    const std::string what = "setting '" + name + "'";
    // Returns the error instead of throwing it, so that each case shows its own throw.
    auto wrong = [&](const std::string& expected) {
        return ContentError(where + ": " + what + " should be " + expected + ", got " + excerpt(value));
    };
    // The 0.0 is only a starting value: each case below replaces it or throws.
    Setting s{name, 0.0};
    switch (type) {
        case VarType::real:
            if (value.is_number()) s.value = value.get<double>();
            else if (value.is_boolean()) s.value = value.get<bool>() ? 1.0 : 0.0;
            else throw wrong("a number");
            break;
        case VarType::whole:
            // A boolean becomes 1 or 0 here, since assign_setting takes nothing but a number for a
            // whole variable. The int bounds let the later cast back from double lose nothing.
            if (value.is_boolean()) s.value = value.get<bool>() ? 1.0 : 0.0;
            else s.value = static_cast<double>(json_whole(value, INT_MIN, INT_MAX, where, what));
            break;
        case VarType::flag:
            if (value.is_boolean()) s.value = value.get<bool>();
            else if (value.is_number()) s.value = value.get<double>() > 0.5;
            else throw wrong("true/false");
            break;
        case VarType::text: s.value = room_text(value, where, what); break;
        case VarType::color: {
            Color c;
            // parse_color also takes Tiled's form with alpha: "#80FF0000" is read as red, its
            // alpha dropped.
            if (!value.is_string() || !parse_color(value.get<std::string>(), c)) throw wrong("a colour #RRGGBB");
            s.value = c;
            break;
        }
        case VarType::room: {
            if (!value.is_string()) throw wrong("a room name");
            std::string room = value.get<std::string>();
            bool known = false;
            // The name must match exactly, capitals included.
            for (const auto& r : room_names) known = known || r == room;
            if (!known) throw ContentError(where + ": " + what + " names unknown room '" + short_text(room) + "'");
            s.value = room;
            break;
        }
        case VarType::kind:
            if (!value.is_string() || !KindRegistry::global().find(value.get<std::string>()))
                throw wrong("a kind name");
            // Only the name is kept; assign_setting looks the kind up again.
            s.value = value.get<std::string>();
            break;
        case VarType::handle:
            throw ContentError(where + ": " + what + " refers to an instance and cannot be set in a room file");
    }
    return s;
}

// ------------------------------------------------------------ room start

void assign_setting(const Var& var, const Setting& setting, World& w) {
    const auto& value = setting.value;
    // get_if gives null unless the value holds that very type, so at most one of these three
    // pointers is set, and none for a colour. The cases below rely on this to leave a variable
    // alone when the shape is wrong.
    const double* number = std::get_if<double>(&value);
    const bool* flag = std::get_if<bool>(&value);
    const std::string* text = std::get_if<std::string>(&value);
    switch (var.type) {
        case VarType::real:
            if (number) *var.as<double>() = *number;
            else if (flag) *var.as<double>() = *flag ? 1 : 0;
            break;
        case VarType::text:
            if (text) *var.as<std::string>() = *text;
            break;
        case VarType::color:
            if (auto c = std::get_if<Color>(&value)) *var.as<Color>() = *c;
            break;
        case VarType::handle: break;  // references are made by the game, never by a room file
        case VarType::room:
            if (text) var.as<RoomRef>()->index = w.room_index_of(*text);
            else if (number) var.as<RoomRef>()->index = static_cast<int>(*number);
            break;
        case VarType::kind:
            // An unknown name sets the kind to null, which the trace writes as null.
            if (text) var.as<KindRef>()->kind = KindRegistry::global().find(*text);
            break;
        case VarType::flag:
            if (flag) *var.as<bool>() = *flag;
            else if (number) *var.as<bool>() = *number > 0.5;
            break;
        case VarType::whole:
            if (number) *var.as<int>() = static_cast<int>(*number);
            break;
    }
}

// ----------------------------------------------------------------- trace

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Without the cast, UTF-8 bytes would be negative where char is signed and would
                // be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void append_json_number(std::string& out, double v) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    out += format_real(v);
}

void append_var_text(std::string& out, const Var& var, World& w) {
    switch (var.type) {
        case VarType::real: append_json_number(out, *var.as<double>()); break;
        case VarType::text: append_json_string(out, *var.as<std::string>()); break;
        case VarType::color: append_json_string(out, color_to_string(*var.as<Color>())); break;
        case VarType::handle: {
            // The handle is looked up in the world, so a reference that no longer finds its
            // instance is written as 0.
            Instance* i = w.find(*var.as<Handle>());
            out += i ? std::to_string(i->id()) : "0";
            break;
        }
        case VarType::room: {
            const int index = var.as<RoomRef>()->index;
            // The index is checked before the lookup, so one that names no room gives null.
            if (index >= 0 && index < w.room_count()) append_json_string(out, w.assets().rooms[index].name);
            else out += "null";
            break;
        }
        case VarType::kind: {
            const KindInfo* kind = var.as<KindRef>()->kind;
            if (kind) append_json_string(out, kind->name);
            else out += "null";
            break;
        }
        // Flags are written as the numbers 1 and 0, not as true and false.
        case VarType::flag: out += *var.as<bool>() ? "1" : "0"; break;
        case VarType::whole: out += std::to_string(*var.as<int>()); break;
    }
}

}  // namespace rt
