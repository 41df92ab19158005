#include "progress/save_files.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "runtime/ini.h"
#include "shell/globals.h"

namespace game {

void read_unlocked_levels(rt::World& w) {
    rt::IniFile ini = rt::IniFile::open(kUnlockedFile);
    Globals& g = globals(w);
    double* flags[9] = {&g.W1L1, &g.W1L2, &g.W1L3, &g.W1L4, &g.W1L5, &g.W1L6, &g.W1L7, &g.W1L8, &g.W1L9};
    for (int i = 0; i < 9; ++i) {
        std::string key = "world1_level" + std::to_string(i + 1);
        *flags[i] = ini.read_real("unlocked", key, i == 0 ? 1 : 0);
    }
}

namespace {

// Star values are stored as text and converted to a number; junk counts as 0.
double star_value(const rt::IniFile& ini, const std::string& key) {
    std::string text = ini.read_string("stars", key, "0");
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc{} || !std::isfinite(v)) return 0;
    return v;
}

std::string star_room(const std::string& room) {
    static const char* kBase[] = {"world1_level5", "world1_level7", "world2_level3", "world2_level5"};
    for (const char* b : kBase)
        if (room == b) return room + "a";
    return room;
}

}  // namespace

void write_stars(rt::World& w) {
    rt::IniFile ini = rt::IniFile::open(kStarsFile);
    ini.write_string("stars", w.room_name(), "1");
    ini.save();
}

double read_star(rt::World& w) {
    rt::IniFile ini = rt::IniFile::open(kStarsFile);
    return star_value(ini, star_room(w.room_name()));
}

int read_stars(rt::World& w) {
    static const std::array<const char*, 7> kCounted = {"world1_level7a", "world1_level9", "world2_level1",
                                                        "world2_level2",  "world2_level3a", "world2_level4",
                                                        "world2_level5a"};
    rt::IniFile ini = rt::IniFile::open(kStarsFile);
    w.log().line("Stars");
    double sum = 0;
    for (const char* key : kCounted) {
        double v = star_value(ini, key);
        w.log().line(rt::format_real(v));
        sum += v;
    }
    return static_cast<int>(sum);
}

}  // namespace game
