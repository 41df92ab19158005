#include "progress/save_files.h"

#include <array>
#include <string_view>

#include "runtime/save_dir.h"
#include "shell/globals.h"
#include "shell/rooms.h"

namespace game {

namespace {

struct UnlockFlag {
    double Globals::*flag;
    const char* key;
    double fallback;
};

// A new game has only the first level open.
constexpr std::array<UnlockFlag, 9> kUnlockFlags = {{
    {&Globals::W1L1, "world1_level1", 1},
    {&Globals::W1L2, "world1_level2", 0},
    {&Globals::W1L3, "world1_level3", 0},
    {&Globals::W1L4, "world1_level4", 0},
    {&Globals::W1L5, "world1_level5", 0},
    {&Globals::W1L6, "world1_level6", 0},
    {&Globals::W1L7, "world1_level7", 0},
    {&Globals::W1L8, "world1_level8", 0},
    {&Globals::W1L9, "world1_level9", 0},
}};

constexpr std::array<const char*, 7> kCountedStars = {"world1_level7a", "world1_level9",  "world2_level1",
                                                      "world2_level2",  "world2_level3a", "world2_level4",
                                                      "world2_level5a"};

// A value that is there but is no number ("nan", "0x1", "yes") reads as the
// default, and says so with the file and the line, so that a hand-edited save
// does not lose progress without a word.
double read_save_real(const rt::IniFile& ini, const char* section, const std::string& key, double fallback,
                      const char* fallback_text) {
    double v = fallback;
    if (ini.lookup_real(section, key, v) != rt::IniLookup::invalid) return v;
    report_save_problem(ini.path() + ":" + std::to_string(ini.line_of(section, key)) + ": " + key + " = '" +
                        std::string(*ini.find(section, key)) + "' is not a number; read as " + fallback_text);
    return fallback;
}

// Stars are stored as text. A value that is not a number reads as not taken,
// and any number counts as one star or none, so that a hand-edited "5" can
// neither count five stars nor show a frame the star does not have.
double star_state(const rt::IniFile& ini, const std::string& key) {
    return rt::truthy(read_save_real(ini, kStarsSection, key, 0, "not taken")) ? 1 : 0;
}

// The controller screen, where every game begins, knows which levels are open.
[[maybe_unused]] const RoomStartRule kReadOnControllerScreen{Controller_Message, read_unlocked_levels};

}  // namespace

std::string star_room(const std::string& room) {
    for (std::string_view base : {"world1_level5", "world1_level7", "world2_level3", "world2_level5"})
        if (room == base) return room + "a";
    return room;
}

void read_unlocked_levels(rt::World& w) {
    const rt::IniFile ini = open_save_file(rt::save_path(kUnlockedFile));
    Globals& g = globals(w);
    for (const UnlockFlag& f : kUnlockFlags)
        g.*f.flag = read_save_real(ini, kUnlockedSection, f.key, f.fallback, f.fallback > 0 ? "unlocked" : "locked");
}

// The key is the room's own name, also in the base rooms whose stars read
// their "a" room: a star taken there is stored where no star looks.
void write_stars(rt::World& w) {
    const std::string room = w.room_name();
    update_save_file(rt::save_path(kStarsFile), [&](rt::IniFile& ini) { ini.write_string(kStarsSection, room, "1"); });
}

double read_star(rt::World& w) {
    return star_state(open_save_file(rt::save_path(kStarsFile)), star_room(w.room_name()));
}

int read_stars(rt::World& w) {
    const rt::IniFile ini = open_save_file(rt::save_path(kStarsFile));
    w.log().line("Stars");
    int taken = 0;
    for (const char* key : kCountedStars) {
        double v = star_state(ini, key);
        w.log().line(rt::format_real(v));
        taken += static_cast<int>(v);
    }
    return taken;
}

}  // namespace game
