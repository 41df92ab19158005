// Every sound the build makes is played by an event of the game. Each case
// plays a small room and names the sounds it must hear, each in the frame in
// which its event shows in the trace; the sound list may hold no sound that
// no case hears.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "player/hero_rooms.h"
#include "support/scenario.h"

namespace {

using hero_test::kFloor;
using nlohmann::json;

// The frame in which an event shows in the trace; 0 when it never does.
using FrameOf = std::function<long long(const scenario::Result&)>;

const json& member(const json& j, const std::string& key) {
    static const json kNone;
    return j.is_object() && j.contains(key) ? j.at(key) : kNone;
}

const json& first_instance(const json& frame, const std::string& kind) {
    static const json kNone;
    const json& all = member(member(frame, "instances"), kind);
    return all.is_array() && !all.empty() ? all.at(0) : kNone;
}

// The first frame that passes `test`, given the frame before it (empty for the first).
FrameOf first_frame(std::function<bool(const json& frame, const json& before)> test) {
    return [test](const scenario::Result& r) -> long long {
        for (std::size_t f = 0; f < r.frames.size(); ++f)
            if (test(r.frames[f], f > 0 ? r.frames[f - 1] : json::object())) return static_cast<long long>(f + 1);
        return 0;
    };
}

FrameOf logged(const std::string& line) {
    return first_frame([line](const json& f, const json&) {
        for (const auto& l : member(f, "log"))
            if (l == line) return true;
        return false;
    });
}

FrameOf effect_made(const std::string& type, const std::string& color = "") {
    return first_frame([type, color](const json& f, const json&) {
        for (const auto& e : member(f, "effects"))
            if (e["type"] == type && (color.empty() || e["color"] == color)) return true;
        return false;
    });
}

FrameOf field_changes(const std::string& kind, const std::string& field) {
    return first_frame([kind, field](const json& f, const json& before) {
        const json& now = member(first_instance(f, kind), field);
        const json& was = member(first_instance(before, kind), field);
        return !now.is_null() && !was.is_null() && now != was;
    });
}

FrameOf hero_presses_b() {
    return first_frame([](const json& f, const json&) { return member(member(f, "player"), "key_b") == 1; });
}

FrameOf first_of_kind(const std::string& kind) {
    return first_frame([kind](const json& f, const json&) { return !first_instance(f, kind).is_null(); });
}

FrameOf first_frame_in(const std::string& room) {
    return first_frame([room](const json& f, const json&) { return f["room"] == room; });
}

FrameOf last_frame_in(const std::string& room) {
    return [room](const scenario::Result& r) -> long long {
        for (std::size_t f = 0; f + 1 < r.frames.size(); ++f)
            if (r.frames[f]["room"] == room && r.frames[f + 1]["room"] != room) return static_cast<long long>(f + 1);
        return 0;
    };
}

// The frame a resting barrier sets off upward.
FrameOf barrier_rises() {
    return first_frame([](const json& f, const json& before) {
        const json& now = member(first_instance(f, "barrier"), "y");
        const json& was = member(first_instance(before, "barrier"), "y");
        return now.is_number() && was.is_number() && now.get<double>() < was.get<double>();
    });
}

struct Heard {
    std::string sound;
    FrameOf when;   // its event's frame; null: any frame of the run
    int times = 1;  // in the whole run, when `when` is given
};

// An event that happens in the run without its sound.
struct Unheard {
    std::string sound;
    FrameOf when;
};

struct Case {
    const char* event;
    std::string room;  // the fixture stands in for this room
    scenario::Map map;
    std::string script;
    long long frames;
    std::string kinds;
    std::vector<Heard> heard;
    std::vector<Unheard> unheard = {};
    int seeds = 1;  // sounds picked at random: heard over the runs with seeds 1 .. n
};

scenario::Map hero_on_floor(double x, json props = json::array()) {
    scenario::Map m = hero_test::floor_room();
    m.add("player", x, kFloor, props);
    return m;
}

scenario::Map with(scenario::Map m, const std::string& kind, double x, double y, json props = json::array()) {
    m.add(kind, x, y, props);
    return m;
}

std::string press_b_at(int frame) {
    return "1 pad0 connect\n" + std::to_string(frame) + " pad0 b 1\n" + std::to_string(frame + 1) + " pad0 b 0\n";
}

// Ten jumps, each landed before the next.
std::string ten_jumps() {
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += std::to_string(2 + 30 * i) + " key space 1\n" + std::to_string(3 + 30 * i) + " key space 0\n";
    return s;
}

// Two cannons that fire together on frame 31, both aimed down at the floor:
// one near the hero, whose ball bursts in sight, and one far off screen,
// which is not heard.
scenario::Map cannons_near_and_far() {
    const double pivot = kFloor - 192;  // the wheels stand on the floor
    scenario::Map m = hero_on_floor(300);
    for (double x : {1000.0, 3700.0}) {
        m.add("cannon", x, pivot);
        m.objects.back().rotation = 30;
    }
    return m;
}

// Walked off the ledge, the hero falls onto a creature hovering below it.
scenario::Map stomp_pit() {
    scenario::Map m;
    m.width = 8192;
    m.add("player", 900, 1024);
    m.add("ground_wall_solid", 0, 1024, {{"image_xscale", 4}});
    m.add("ground_wall_solid", 1024, 1856, {{"image_xscale", 28}});
    m.add("enemy3", 1560, 1340, {{"y_speed_gravity", 0}, {"x_speed_max", 0}});
    return m;
}

std::vector<Case> cases() {
    scenario::Map menu = hero_on_floor(1000);
    menu.add("doordirect", 1000, kFloor, {{"dest", "end_screen"}});
    scenario::Map lever = hero_on_floor(1000);
    lever.add("barrier", 1400, kFloor, {{"identifier", 1}});
    lever.add("levelbarrier", 1000, kFloor, {{"identifier", 1}});
    // The past self takes the hero's place, on the spikes; the hero stands clear.
    scenario::Map past_self_on_spikes = with(hero_on_floor(300), "clone1", 2500, kFloor);
    past_self_on_spikes.add("spikes", 200, kFloor);
    const FrameOf first = [](const scenario::Result&) { return 1LL; };
    const std::string walk_right = "2 key d 1\n";
    return {
        {"the hero dies on spikes",
         "world1_level1",
         with(hero_on_floor(1000), "spikes", 900, kFloor),
         "",
         3,
         "",
         {{"sound_death", logged("dead")}}},
        {"the hero comes back with a bone",
         "world1_level1",
         hero_on_floor(1000, {{"lifestate", 0}, {"boneinv", 1}}),
         "2 key left shift 1\n",
         3,
         "",
         {{"sound_revive", effect_made("spark")}}},
        {"the past self dies unheard, as it jumps unheard",
         "world1_level5a",
         past_self_on_spikes,
         "",
         3,
         "",
         {},
         {{"sound_death", logged("dead")}}},
        {"the hero picks up a key",
         "world1_level1",
         with(hero_on_floor(1000), "key", 1400, kFloor - 128),
         walk_right,
         12,
         "key",
         {{"sound_key", field_changes("key", "held")}}},
        {"the hero leaves by an exit door",
         "world1_level1",
         with(hero_on_floor(1000), "door", 1000, kFloor, {{"unlocked", 1}, {"color", "#FF0000"}}),
         press_b_at(5),
         8,
         "",
         {{"sound_door", last_frame_in("world1_level1")}}},
        {"an exit door that leads nowhere is not heard",
         "world1_level1",
         with(hero_on_floor(1000), "door", 1000, kFloor, {{"unlocked", 1}, {"color", "#FFFFFF"}}),
         press_b_at(5),
         8,
         "",
         {},
         {{"sound_door", hero_presses_b()}}},
        {"the main screen starts the music; its door leads to the end screen, which stops it",
         "Main_Screen",
         menu,
         press_b_at(3),
         6,
         "",
         {{"sound_music", first},
          {"sound_door", last_frame_in("Main_Screen")},
          {"sound_record_stop", first_frame_in("end_screen")}}},
        {"a lever is thrown and its barrier rises",
         "world1_level1",
         lever,
         press_b_at(3),
         30,
         "barrier,levelbarrier",
         {{"sound_lever", field_changes("levelbarrier", "image_index")}, {"sound_barrier", barrier_rises()}}},
        {"a cannon fires and its ball bursts",
         "world1_level1",
         cannons_near_and_far(),
         "",
         45,
         "cannonball",
         {{"sound_cannon", first_of_kind("cannonball")}, {"sound_explosion", effect_made("explosion", "#000000")}}},
        {"the game is paused and resumed",
         "world1_level1",
         hero_on_floor(1000),
         "3 key escape 1\n4 key escape 0\n6 key escape 1\n7 key escape 0\n",
         8,
         "pause",
         {{"sound_pause", field_changes("pause", "paused"), 2}}},
        {"a star is taken",
         "world1_level9",
         with(hero_on_floor(1400), "star", 1400, kFloor - 128),
         "",
         3,
         "",
         {{"sound_star", effect_made("firework")}}},
        {"jumps and landings",
         "world1_level1",
         hero_on_floor(1000),
         ten_jumps(),
         300,
         "",
         {{"sound_jump1", nullptr},
          {"sound_jump2", nullptr},
          {"sound_jump3", nullptr},
          {"sound_jump4", nullptr},
          {"sound_jump5", nullptr},
          {"sound_land", nullptr}},
         {},
         2},
        {"a creature is stomped",
         "world1_level1",
         stomp_pit(),
         "1 pad0 connect\n2 pad0 dpright 1\n",
         14,
         "",
         {{"sound_stomp1", nullptr}, {"sound_stomp2", nullptr}, {"sound_stomp3", nullptr}},
         {},
         8},
    };
}

int times_played(const scenario::Result& r, const std::string& sound, long long frame = 0) {
    int n = 0;
    for (std::size_t f = 0; f < r.frames.size(); ++f)
        if (frame == 0 || static_cast<long long>(f + 1) == frame)
            for (const auto& s : r.frames[f]["sounds"]) n += s == sound;
    return n;
}

std::set<std::string> shipped_sounds() {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/sounds.json");
    const json list = json::parse(in);
    std::set<std::string> names;
    for (const auto& s : list.at("sounds")) names.insert(s.at("name").get<std::string>());
    return names;
}

TEST(EventSounds, EachEventIsHeardInItsFrame) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.event);
        std::set<std::string> played;
        for (int seed = 1; seed <= c.seeds; ++seed) {
            scenario::Run run;
            run.room(c.room, c.map).start(c.room).frames(c.frames).seed(static_cast<unsigned long long>(seed));
            if (!c.script.empty()) run.input(c.script);
            if (!c.kinds.empty()) run.trace_kinds(c.kinds);
            const scenario::Result r = run.go();
            ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
            for (const json& f : r.frames)
                for (const auto& s : f["sounds"]) played.insert(s.get<std::string>());
            for (const Heard& h : c.heard) {
                if (!h.when) continue;
                const long long frame = h.when(r);
                if (frame <= 0) {
                    ADD_FAILURE() << "the event of " << h.sound << " never happened";
                    continue;
                }
                EXPECT_EQ(times_played(r, h.sound, frame), 1) << h.sound << " in frame " << frame;
                EXPECT_EQ(times_played(r, h.sound), h.times) << h.sound << " in the whole run";
            }
            for (const Unheard& u : c.unheard) {
                EXPECT_GT(u.when(r), 0) << "the event that stays silent never happened";
                EXPECT_EQ(times_played(r, u.sound), 0) << u.sound;
            }
        }
        for (const Heard& h : c.heard) EXPECT_EQ(played.count(h.sound), 1u) << h.sound << " was never heard";
    }
}

// A sound that no event plays is dead weight in the build: it must be played or removed.
TEST(EventSounds, EverySoundTheBuildMakesHasAnEvent) {
    std::set<std::string> covered;
    for (const Case& c : cases())
        for (const Heard& h : c.heard) covered.insert(h.sound);
    for (const std::string& name : shipped_sounds()) EXPECT_EQ(covered.count(name), 1u) << name << " has no event";
}

}  // namespace
