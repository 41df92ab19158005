// The past self replays the recording of the base room one frame late,
// moving by the hero's rules; the property that matters most is that in an
// unchanged room it walks exactly the path the hero walked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../player/hero_rooms.h"
#include "replay/past_self.h"
#include "runtime/ini.h"

namespace {

using hero_test::floor_room;
using hero_test::kFloor;
using hero_test::num;

const char* const kChannels[] = {"leftbutton", "rightbutton", "upbutton",     "downbutton",    "abutton",
                                 "bbutton",    "xbutton",     "righttrigger", "leftstickvalue"};

// A recording of `frames` keys, every value 0 except those given as
// {channel, key, value}.
struct Press {
    std::string channel;
    int key;
    double value;
};
// Keys start at 1, so the default skip_key of 0 leaves nothing out. A skip_key with an empty
// skip_channel removes that key from every channel, otherwise from the named one only.
std::string recording_text(int frames, const std::vector<Press>& presses, int skip_key = 0,
                           const std::string& skip_channel = "") {
    rt::IniFile f;
    for (const char* ch : kChannels) {
        for (int k = 1; k <= frames; ++k) {
            if (k == skip_key && (skip_channel.empty() || skip_channel == ch)) continue;
            double v = 0;
            // The loop runs to the end, so when two presses name the same channel and key the
            // later one wins.
            for (const Press& p : presses)
                if (p.channel == ch && p.key == k) v = p.value;
            f.write_real(ch, std::to_string(k), v);
        }
    }
    return f.serialize();
}

// The "a" room: the hero placed at x 1000 and the past self at x 3000, both on the floor.
scenario::Map meeting_room() {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("clone1", 3000, kFloor);
    return m;
}

// The recording goes in under the name of the base room, world1_level5, while the run plays
// world1_level5a. An empty recording writes no file at all, which is a different case from a file
// without keys.
scenario::Result replay(const scenario::Map& room, const std::string& recording, long long frames,
                        const std::string& kinds = "") {
    scenario::Run run;
    run.room("world1_level5a", room).start("world1_level5a").frames(frames);
    if (!recording.empty()) run.file("world1_level5.ini", recording);
    if (!kinds.empty()) run.trace_kinds(kinds);
    return run.go();
}

// Reads the frame's own "clone1" entry, which exists for the newer kind only; the older one has to
// be traced as an instance.
double self(const scenario::Result& r, long long f, const char* key) { return num(r.frame(f)["clone1"], key); }

TEST(PastSelf, SwapsPlacesWithTheHeroAndNamesItsBaseRoom) {
    auto r = replay(meeting_room(), recording_text(10, {}), 2);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(self(r, 1, "x"), 1000) << "where the hero started in the base room";
    EXPECT_EQ(num(r.frame(1)["player"], "x"), 3000) << "where the level put the past self";
    EXPECT_EQ(r.frame(1)["clone1"]["prevlevel"], "world1_level5");
    EXPECT_EQ(self(r, 1, "depth"), 3);
}

// The cut falls before the first lowercase "a", wherever it stands. A name without one, such as
// "world1_level5", yields an empty string, and a capital "A" does not count.
TEST(PastSelf, BaseRoomIsTheNameUpToTheFirstLowercaseA) {
    struct Case {
        const char* room;
        const char* base;
    };
    const Case cases[] = {{"world1_level5a", "world1_level5"},
                          {"world2_level3a", "world2_level3"},
                          {"level_bonusa", "level_bonus"},
                          {"world1_level5", ""},
                          {"World1_LEVEL5A", ""},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(game::base_room_of(c.room), c.base) << c.room;
}

// Without a file the first frame acts as if the buttons were down: it jumps, and since left and
// right are both held it stays at x 1000. From frame 2 on there is no input, so it lands and does
// not jump again.
TEST(PastSelf, WithoutARecordingItJumpsOnItsFirstFrameThenStands) {
    auto r = replay(meeting_room(), "", 40);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(self(r, 1, "key_a"), 1);
    EXPECT_EQ(self(r, 1, "key_left"), 1);
    EXPECT_EQ(self(r, 1, "y"), kFloor - 72);
    for (long long f = 2; f <= 40; ++f) EXPECT_EQ(self(r, f, "key_a"), 0) << f;
    EXPECT_EQ(self(r, 30, "y"), kFloor);
    EXPECT_EQ(self(r, 40, "y"), kFloor) << "jumped once";
    EXPECT_EQ(self(r, 40, "x"), 1000) << "left and right together cancel";
    EXPECT_TRUE(r.frame(1)["sounds"].empty()) << "the past self jumps silently";
}

// Key n is replayed in frame n but was recorded from frame n - 1, and that is where the delay of
// one frame comes from. Here key 2 lifts the past self by the first 72 px of a jump in frame 2.
TEST(PastSelf, ActsOneFrameAfterTheHeroDid) {
    // The base run jumped in its first frame: key 2.
    auto r = replay(meeting_room(), recording_text(20, {{"abutton", 2, 1}}), 3);
    EXPECT_EQ(self(r, 1, "y"), kFloor);
    EXPECT_EQ(self(r, 2, "y"), kFloor - 72);
    EXPECT_EQ(self(r, 2, "key_jump"), 1);
    EXPECT_EQ(self(r, 3, "key_jump"), 0);
}

// Keys 2 to 39 give 38 steps of 60 px, so frame 39 ends at x 3280. Keys 41 to 60 still hold
// presses, and a replay that merely skipped the gap would walk on. The gap is made once in one
// channel and once in all of them, and either must end the replay.
TEST(PastSelf, AKeyRemovedByHandEndsTheReplayThere) {
    std::vector<Press> walk;
    for (int k = 2; k <= 60; ++k) walk.push_back({"rightbutton", k, 1});
    for (const std::string channel : {"rightbutton", ""}) {
        auto r = replay(meeting_room(), recording_text(60, walk, 40, channel), 45);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(self(r, 1, "x"), 1000) << channel;
        EXPECT_EQ(self(r, 39, "x"), 1000 + 38 * 60) << channel;
        EXPECT_EQ(self(r, 40, "x"), self(r, 39, "x")) << channel << ": no input from frame 40 on";
        EXPECT_EQ(self(r, 45, "x"), self(r, 39, "x")) << channel;
        EXPECT_EQ(self(r, 45, "key_right"), 0) << channel;
    }
}

TEST(PastSelf, AfterTheLastRecordedFrameItStandsStill) {
    std::vector<Press> walk;
    for (int k = 2; k <= 20; ++k) walk.push_back({"rightbutton", k, 1});
    auto r = replay(meeting_room(), recording_text(20, walk), 30);
    // Key 1 moves nothing, so keys 2 to 20 make 19 steps and the walk ends at x 2140.
    EXPECT_EQ(self(r, 20, "x"), 1000 + 19 * 60);
    EXPECT_EQ(self(r, 21, "x"), self(r, 20, "x"));
    EXPECT_EQ(self(r, 30, "x"), self(r, 20, "x"));
}

TEST(PastSelf, FallingOutOfTheRoomKeepsFallingAndTheRoomGoesOn) {
    // After the swap the past self starts over the pit at x 1000 and the hero stands on the ledge
    // at x 3000, so only the past self falls.
    scenario::Map m;  // the hero over a pit, the past self on a ledge: they swap
    m.add("ground_wall_solid", 2900, kFloor);
    m.add("player", 1000, 600);
    m.add("clone1", 3000, kFloor);
    auto r = replay(m, recording_text(5, {}), 60);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_GT(self(r, 60, "y") - 256, 2048) << "well below the room";
    EXPECT_GT(self(r, 60, "y"), self(r, 59, "y"));
    // `pos` is one more than the number of frames lived, so 61 in frame 60 means that the room has
    // run without a break.
    EXPECT_EQ(num(r.frame(60)["player"], "pos"), 61) << "never restarted";
}

// EXPECT_EQ compares doubles exactly, so the stick value must survive writing and parsing without
// losing a digit. Each damaged value counts as 0 by itself and the replay goes on, unlike a
// missing key, which ends it: in frame 3 the left button is junk and the right one still works.
TEST(PastSelf, LoadsAStickValueBitForBitAndDamagedValuesAsNothing) {
    const double stick = -0.73421987654321;
    rt::IniFile f = rt::IniFile::parse(recording_text(6, {{"leftstickvalue", 2, stick}, {"rightbutton", 3, 1}}));
    f.write_string("rightbutton", "2", "nan");
    f.write_string("leftbutton", "3", "junk");
    // This value is enormous but finite, so it counts as a press, unlike "nan" and "inf".
    f.write_string("abutton", "4", "1e308");
    f.write_string("leftstickvalue", "5", "inf");
    auto r = replay(meeting_room(), f.serialize(), 6);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(self(r, 2, "key_leftstick"), stick);
    EXPECT_EQ(self(r, 2, "key_right"), 0) << "NaN replays as no input";
    EXPECT_EQ(self(r, 3, "key_right"), 1);
    EXPECT_EQ(self(r, 3, "key_left"), 0);
    EXPECT_EQ(self(r, 4, "key_a"), 1) << "a huge value is still just a press";
    EXPECT_EQ(self(r, 5, "key_leftstick"), 0);
    EXPECT_NE(r.stderr_text.find("world1_level5.ini"), std::string::npos) << "the damage is reported by file";
}

TEST(PastSelf, BinaryGarbageInTheRecordingNeverStopsTheRoom) {
    std::string junk;
    // The multiplier is odd, so each run of 256 steps yields every byte value once, including zero
    // bytes, line ends and brackets. The sequence is fixed, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
    // Besides the junk, the list has a section with empty, incomplete and out-of-range numbers,
    // and a file that is nothing but a byte order mark. The test asks only for a clean exit and
    // numeric positions, not for a particular path.
    for (const std::string& text :
         {junk, std::string("[abutton]\n1=\n2=-\n3=1e99999\n"), std::string("\xEF\xBB\xBF")}) {
        auto r = replay(meeting_room(), text, 5);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        for (long long f = 1; f <= 5; ++f) {
            EXPECT_TRUE(r.frame(f)["clone1"]["x"].is_number()) << f;
            EXPECT_TRUE(r.frame(f)["clone1"]["y"].is_number()) << f;
        }
    }
}

TEST(PastSelf, DiesOnSpikesAndLeavesItsOwnMarker) {
    scenario::Map m = meeting_room();
    // The spikes lie near x 1000, where the swap puts the past self, so it dies in frame 1 while
    // the hero lives on at x 3000.
    m.add("spikes", 900, kFloor);
    auto r = replay(m, recording_text(5, {}), 3, "playerdead");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(self(r, 1, "lifestate"), 0);
    EXPECT_EQ(num(r.frame(1)["player"], "lifestate"), 1) << "the hero is away at x 3000";
    const auto& markers = r.frame(1)["instances"]["playerdead"];
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]["parent"], r.frame(1)["clone1"]["id"]);
    // The depth drops from 3 in life to -1, and this is seen one frame after the death.
    EXPECT_EQ(self(r, 2, "depth"), -1);
}

// ---------------------------------------------------------------- the replay property

// A base room with something of everything: a ledge to step up, a ladder up
// to a platform, spikes below its far edge and a bone beyond them. The exit
// is a direct door as wide as the room, so B leaves wherever the run ends.
scenario::Map base_room(bool with_exit) {
    scenario::Map m = floor_room();
    m.add("player", 600, kFloor);
    m.add("ground_wall_solid", 1000, kFloor - 64, {{"image_xscale", 2}});
    m.add("ladder", 1800, 256, {{"image_yscale", 1.5}});
    m.add("ground_wall_solid", 1880, 512, {{"image_xscale", 2}});
    m.add("spikes", 2600, kFloor);
    m.add("bone", 2950, kFloor - 64);
    // The door starts at x 0 and is stretched 40 times, so the run can end wherever the hero
    // happens to be. The replay room is built without it.
    if (with_exit) m.add("doordirect", 0, kFloor, {{"image_xscale", 40}, {"dest", "world1_level2"}});
    return m;
}

// Up the ledge and the ladder, along the platform with the stick at odd
// values, down past the spikes, back for the bone and onto the spikes, a
// jump back up, a revival, and jumps both ways before leaving.
std::string varied_run() {
    return "1 pad0 connect\n"
           "2 key d 1\n"
           "21 key d 0\n21 key w 1\n"
           "32 key w 0\n33 pad0 leftx 0.55\n"
           "40 pad0 leftx 0.1999\n"
           "44 pad0 leftx 0.8765432109876\n"
           "60 pad0 leftx 0\n"
           "70 pad0 leftx -0.6\n"
           "75 pad0 a 1\n76 pad0 a 0\n"
           "90 pad0 leftx 0\n"
           "95 key left shift 1\n96 key left shift 0\n"
           "100 pad0 dpright 1\n"
           "104 pad0 a 1\n105 pad0 a 0\n"
           "112 pad0 dpright 0\n"
           "120 key a 1\n150 key a 0\n"
           "200 key return 1\n";
}

// Two runs are compared: the first records the hero in the base room, the second gives that file
// to the past self in the same layout. Frame n of the second must match frame n - 1 of the first,
// for n from 2 to 200. That covers frames 1 to 199, since the exit frame is not recorded.
TEST(PastSelfReplay, InAnUnchangedRoomItWalksTheHerosPathFrameForFrameOneFrameLate) {
    const long long exit_frame = 200;
    scenario::Run base;
    base.room("world1_level5", base_room(true)).start("world1_level5").frames(exit_frame).input(varied_run());
    auto run1 = base.go();
    ASSERT_EQ(run1.exit_code, 0) << run1.stderr_text;
    ASSERT_TRUE(run1.has_file("world1_level5.ini"));

    // The route really was varied: it climbed, jumped, changed world and moved both ways.
    bool climbed = false, dead = false, revived = false, left = false, jumped = false;
    // Guards against a comparison that proves little: if a change to the rules or the room made
    // the route miss the ladder or the spikes, the replay could still match. `revived` counts only
    // after a death, and a negative vsp is upward movement.
    for (long long f = 1; f < exit_frame; ++f) {
        const auto& h = run1.frame(f)["player"];
        climbed |= h["onladder"] == 1;
        dead |= h["lifestate"] == 0;
        revived |= dead && h["lifestate"] == 1;
        left |= h["dir"] == -1;
        jumped |= h["vsp"].get<double>() < -60;
        // Stops at once on a restart, because the recording would then begin anew and no longer
        // line up with the frames of this run.
        ASSERT_EQ(h["pos"], f + 1) << "the base run never restarted";
    }
    EXPECT_TRUE(climbed && dead && revived && left && jumped) << climbed << dead << revived << left << jumped;

    scenario::Map meeting = base_room(false);
    // The two swap places, so the hero lands on this block at x 3700 and the past self starts at x
    // 600 on the floor, as the hero did in the base run.
    meeting.add("ground_wall_solid", 3600, 1900);  // somewhere out of the way for the hero
    meeting.add("clone1", 3700, 1900);
    scenario::Run again;
    again.room("world1_level5a", meeting).start("world1_level5a").frames(exit_frame + 20);
    again.file("world1_level5.ini", run1.file("world1_level5.ini"));
    auto run2 = again.go();
    ASSERT_EQ(run2.exit_code, 0) << run2.stderr_text;

    EXPECT_EQ(self(run2, 1, "x"), 600);
    EXPECT_EQ(self(run2, 1, "y"), kFloor);
    const rt::IniFile rec = rt::IniFile::parse(run1.file("world1_level5.ini"));
    for (long long n = 2; n <= exit_frame; ++n) {
        const auto& was = run1.frame(n - 1)["player"];
        const auto& now = run2.frame(n)["clone1"];
        // Position and life state stop the test at the first difference, because later frames
        // build on them; sprite and image only add to the report.
        ASSERT_EQ(now["x"], was["x"]) << "frame " << n;
        ASSERT_EQ(now["y"], was["y"]) << "frame " << n;
        ASSERT_EQ(now["lifestate"], was["lifestate"]) << "frame " << n;
        EXPECT_EQ(now["sprite"], was["sprite"]) << "frame " << n;
        EXPECT_EQ(now["image_index"], was["image_index"]) << "frame " << n;
        // The default of 99 is no possible stick value here, so a key missing from the file cannot
        // pass as a match.
        EXPECT_EQ(self(run2, n, "key_leftstick"), rec.read_real("leftstickvalue", std::to_string(n), 99)) << n;
    }
    // Key 51 stands for frame 50, which lies between the script's setting of this value in frame
    // 44 and its return to 0 in frame 60.
    EXPECT_EQ(self(run2, 51, "key_leftstick"), 0.8765432109876) << "the stick value, bit for bit";
}

// ---------------------------------------------------------------- the older past self

TEST(OldPastSelf, ReplaysTheSameRecordingWithItsSimplerRules) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("clone1old", 3000, kFloor);
    m.add("ground_wall_solid", 1100 + 60 + 30, kFloor - 3);  // a 3 px step
    std::vector<Press> walk;
    for (int k = 2; k <= 6; ++k) walk.push_back({"rightbutton", k, 1});
    auto r = replay(m, recording_text(10, walk), 8, "clone1old");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Reads the older kind from the traced instances, since the frame's own "clone1" entry is null
    // for it, as the last check confirms.
    auto old = [&](long long f) { return r.frame(f)["instances"]["clone1old"].at(0); };
    EXPECT_EQ(old(1)["x"], 1000) << "swapped like the newer kind";
    EXPECT_EQ(old(1)["pos"], 2) << "counts in its end-frame handler";
    EXPECT_EQ(old(2)["x"], 1060);
    EXPECT_EQ(old(2)["image_speed"], 1) << "the runtime animates it";
    // Steps of 60 px in frames 2 to 4 bring it to the block at x 1190, and it must rise by the 3
    // px instead of stopping there.
    EXPECT_EQ(old(4)["y"], kFloor - 3) << "stepped up";
    EXPECT_EQ(r.frame(1)["globals"]["bouncespeed"], 72);
    EXPECT_TRUE(r.frame(1)["clone1"].is_null());
}

// Both kinds start at x 1000 after the swap, 20 px left of the ladder. The newer one moves to the
// ladder's x of 1020, while the older one climbs at its own x. Up is held from key 2, so by frame
// 6 it has had five frames to rise more than 120 px.
TEST(OldPastSelf, ClimbsWhereItStandsWhileTheNewerKindMovesOntoTheLadder) {
    struct Case {
        const char* kind;
        double want_x;
    };
    std::vector<Press> up;
    for (int k = 2; k <= 8; ++k) up.push_back({"upbutton", k, 1});
    for (const Case c : {Case{"clone1", 1020}, Case{"clone1old", 1000}}) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor);
        m.add(c.kind, 3000, kFloor);
        m.add("ladder", 1020, kFloor - 512);  // 20 px right of where the past self starts
        auto r = replay(m, recording_text(10, up), 6, c.kind);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const auto& climber = r.frame(6)["instances"][c.kind].at(0);
        EXPECT_EQ(climber["onladder"], 1) << c.kind;
        EXPECT_LT(climber["y"].get<double>(), kFloor - 120) << c.kind << ": climbing";
        EXPECT_EQ(climber["x"], c.want_x) << c.kind;
    }
}

}  // namespace
