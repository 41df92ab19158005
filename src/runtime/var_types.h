// What each type of variable means to the three readers of the reflection:
// the room loader (a Tiled property becomes a setting of the right type), the
// room start (a setting assigned to the instance) and the trace (a value as
// text). A new type of variable is added here and to VarType, nowhere else.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "runtime/room.h"
#include "runtime/vars.h"

namespace rt {

class World;

// A text from a room file, refused past kMaxSettingTextBytes. `where` names
// the file and object, `what` the setting.
std::string room_text(const nlohmann::json& value, const std::string& where, const std::string& what);

// A room file's value for a variable of type `type`, checked: throws
// ContentError naming `where` and the setting when it does not fit.
Setting read_setting(const std::string& name, VarType type, const nlohmann::json& value, const std::string& where,
                     const std::vector<std::string>& room_names);

// Gives `var` the setting's value. Values of another shape leave it as it is.
void assign_setting(const Var& var, const Setting& setting, World& w);

// The variable's value as the trace writes it: numbers that read back as the
// same double (null when not finite), strings and colours "#RRGGBB" quoted,
// rooms and kinds by name, references to instances by id (0 for none).
void append_var_text(std::string& out, const Var& var, World& w);

// A quoted JSON string; a number that reads back as the same double, or null.
void append_json_string(std::string& out, std::string_view s);
void append_json_number(std::string& out, double v);

}  // namespace rt
