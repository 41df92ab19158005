// Doors: leaving through them writes the run's recording; locked doors open
// to a key over three frames; the sign mixes its colour with a nearby key.
#include <gtest/gtest.h>

#include <string>

#include "../player/hero_rooms.h"
#include "runtime/ini.h"

namespace {

using hero_test::floor_room;
using hero_test::hero;
using hero_test::kFloor;

// A recording must have one section for each of these nine names, which is why the first test
// below also expects section_names() to return 9 entries.
const char* const kChannels[] = {"leftbutton", "rightbutton", "upbutton",     "downbutton",    "abutton",
                                 "bbutton",    "xbutton",     "righttrigger", "leftstickvalue"};

// Parses the recording a run wrote for `room`. A missing file only marks the test as failed and
// the parse still runs, because gtest's fatal ASSERT forms need a function that returns void.
rt::IniFile recording(const scenario::Result& r, const std::string& room) {
    EXPECT_TRUE(r.has_file(room + ".ini")) << room;
    return rt::IniFile::parse(r.file(room + ".ini"), room + ".ini");
}

// Builds "1" to "n" in counting order, so comparing the list with key_names checks the order too:
// with 11 keys, "2" must come second and not "10". An n of 0 gives an empty list.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> keys;
    for (int i = 1; i <= n; ++i) keys.push_back(std::to_string(i));
    return keys;
}

// The lists are compared whole, so a leftover key beyond n fails just like a missing one. Reading
// key 1 with a default of -1 keeps an absent key from passing as the expected 0.
void expect_keys_1_to(const rt::IniFile& f, int n) {
    for (const char* ch : kChannels) {
        EXPECT_EQ(f.key_names(ch), numbered(n)) << ch;
        EXPECT_EQ(f.read_real(ch, "1", -1), 0) << ch << ": key 1 holds 0";
    }
}

// Key n holds the input of frame n - 1, and key 1 holds 0. W and left shift are down in frame 299
// alone, so they appear as upbutton and xbutton under key 300, while key 299, which stands for
// frame 298, still reads 0. Return goes down in frame 300, too late for the file.
TEST(DoorRecording, LeavingOnFrame300WritesKeys1To300WithFrame299Last) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("door", 1000, kFloor, {{"color", "#FF0000"}, {"unlocked", 1}});
    const std::string script =
        "299 key w 1\n300 key w 0\n299 key left shift 1\n300 key left shift 0\n300 key return 1\n";
    // Frame 300, where the exit is taken, still reports the old room and frame 301 the new one, so
    // the run must last one frame longer than the script.
    auto r = hero_test::run(m, script, 301);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(300)["room"], "world1_level1");
    EXPECT_EQ(r.frame(301)["room"], "world1_map");
    EXPECT_EQ(hero(r, 300, "pos"), 1) << "counting starts again after the exit";
    EXPECT_EQ(r.frame(300)["player"]["color"], "#FF0000");
    const rt::IniFile f = recording(r, "world1_level1");
    expect_keys_1_to(f, 300);
    EXPECT_EQ(f.read_real("upbutton", "300", -1), 1);
    EXPECT_EQ(f.read_real("upbutton", "299", -1), 0);
    EXPECT_EQ(f.read_real("xbutton", "300", -1), 1);
    EXPECT_EQ(f.read_real("bbutton", "300", -1), 0) << "the exit frame itself is not in the file";
    EXPECT_EQ(f.section_names().size(), 9u);
    // Leaving by this door must also put the next level's name in the unlock file, separately from
    // the recording.
    EXPECT_NE(r.file("LevelsUnlocked.ini").find("world1_level2"), std::string::npos);
}

// The door has no "dest", so it leads back into its own room. `pos` runs one ahead of the frames a
// hero has lived: a hero that carried on untouched would show 3 in frame 2, and a reset one shows
// 2.
TEST(DoorRecording, ADirectDoorOnTheFirstFrameWritesTheSingleKey1AndRestartsItsRoom) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("doordirect", 1000, kFloor);
    auto r = hero_test::run(m, "1 key return 1\n2 key return 0\n", 3);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    expect_keys_1_to(recording(r, "world1_level1"), 1);
    EXPECT_EQ(r.frame(2)["room"], "world1_level1");
    EXPECT_EQ(hero(r, 2, "pos"), 2) << "a fresh hero";
}

TEST(DoorRecording, AShorterRunLeavesNoKeysOfALongerOneBehind) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("doordirect", 1000, kFloor, {{"dest", "world1_level2"}});
    auto first = hero_test::run(m, "400 key d 1\n401 key d 0\n500 key return 1\n", 500);
    const std::string long_run = first.file("world1_level1.ini");
    // The exit falls in frame 500, so the long recording ends with key 500. This confirms that the
    // file really is longer before it is handed to the second run.
    expect_keys_1_to(rt::IniFile::parse(long_run), 500);

    scenario::Run again;
    // The second run starts with the 500-key file already in place under the name it will write to
    // itself, so its exit in frame 200 has to replace the content instead of merging into it.
    again.room("world1_level1", m).start("world1_level1").frames(200).file("world1_level1.ini", long_run);
    again.input("200 key return 1\n");
    auto second = again.go();
    ASSERT_EQ(second.exit_code, 0) << second.stderr_text;
    const rt::IniFile f = recording(second, "world1_level1");
    expect_keys_1_to(f, 200);
    // D was down in frame 400 of the first run, so key 401 held a press there. It would still
    // exist if the old keys had been merged with the new ones.
    EXPECT_FALSE(f.key_exists("rightbutton", "401"));
}

// Out through a direct door and back in: a persistent room is as it was left,
// the platform and its tripod still linked both ways.
TEST(PersistentRoomThroughDoors, ComesBackWithItsInstancesStillLinked) {
    scenario::Map kept = floor_room();
    // Only this room is persistent; the other one is an ordinary room that serves as a place to go
    // and come back from.
    kept.prop("persistent", true);
    kept.add("player", 1000, kFloor);
    kept.add("doordirect", 1000, kFloor, {{"dest", "world1_level2"}});
    kept.add("bounceplatform", 2500, kFloor - 400);
    scenario::Map other = floor_room();
    other.add("player", 1000, kFloor);
    other.add("doordirect", 1000, kFloor, {{"dest", "world1_level1"}});
    for (int k = 0; k < 6; ++k) other.add("bone", 1500 + 200 * k, kFloor - 100);  // take the freed places
    scenario::Run run;
    run.room("world1_level1", kept).room("world1_level2", other).start("world1_level1").frames(9);
    // Return goes down in frames 3 and 6, and the new room shows one frame later, in 4 and 7. It
    // is released in between so that the second exit has a press of its own.
    run.input("3 key return 1\n4 key return 0\n6 key return 1\n7 key return 0\n").trace_kinds("bounceplatform,tripod");
    auto r = run.go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_EQ(r.frame(4)["room"], "world1_level2");
    ASSERT_EQ(r.frame(7)["room"], "world1_level1");
    // Frame 2 lies before the trip and frame 8 after it. The two equalities check the link from
    // each side, and the test against 0 keeps a pair of cleared links and ids from passing as
    // equal.
    for (long long f : {2LL, 8LL}) {
        const auto& plate = r.frame(f)["instances"]["bounceplatform"].at(0);
        const auto& tripod = r.frame(f)["instances"]["tripod"].at(0);
        EXPECT_EQ(plate["tripod"], tripod["id"]) << "frame " << f;
        EXPECT_EQ(tripod["parent"], plate["id"]) << "frame " << f;
        EXPECT_NE(plate["tripod"], 0) << "frame " << f;
    }
    EXPECT_EQ(r.frame(8)["instances"]["tripod"][0]["y"], r.frame(2)["instances"]["tripod"][0]["y"]);
    EXPECT_EQ(r.frame(8)["player"]["id"], r.frame(2)["player"]["id"]) << "the same hero, not a new one";
}

TEST(DoorRecording, TheExitDoorEndsTheGameAndTheMapDoorRecordsNothing) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("doorexit", 1000, kFloor);
    auto r = hero_test::run(m, "5 key return 1\n", 20, "", "Main_Screen");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The run was allowed 20 frames, so a count of 5 shows that the door itself ended it. The
    // frame of the press still counts as a frame, and its recording holds keys 1 to 5.
    EXPECT_EQ(r.frames.size(), 5u) << "the game ends after the frame";
    expect_keys_1_to(recording(r, "Main_Screen"), 5);

    scenario::Map menu = floor_room();
    menu.add("player", 1000, kFloor);
    menu.add("door_to_level_1", 1000, kFloor);
    auto to_map = hero_test::run(menu, "5 key return 1\n", 6, "", "Main_Screen");
    EXPECT_EQ(to_map.frame(6)["room"], "world1_map");
    EXPECT_EQ(to_map.frame(6)["globals"]["path"], 1);
    EXPECT_FALSE(to_map.has_file("Main_Screen.ini"));
}

// A first run without a press finds the frame in which the walking hero reaches the door. Two more
// runs repeat the same walk and press B in that frame or in the next, so the test does not depend
// on the width of the door or the hero.
TEST(ExitDoor, BInTheFirstFrameOfContactDoesNothingAndInTheSecondLeaves) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("door", 1500, kFloor, {{"color", "#FF0000"}, {"unlocked", 1}});
    const std::string walk = "1 key d 1\n";
    auto probe = hero_test::run(m, walk, 12);
    long long contact = 0;
    // `contact` stays 0 until a frame shows a doortimer of 0, and the loop ends at the first such
    // frame. The ASSERT after it rejects 0, for no contact at all, and 1, for a hero that began
    // inside the door; the check of frame contact - 1 relies on that.
    for (long long f = 1; f <= 12 && !contact; ++f)
        if (hero(probe, f, "doortimer") == 0) contact = f;
    ASSERT_GT(contact, 1) << "walks in from outside";
    EXPECT_EQ(hero(probe, contact - 1, "doortimer"), 1);

    struct Case {
        long long press;
        bool leaves;
    };
    for (const Case c : {Case{contact, false}, Case{contact + 1, true}}) {
        const std::string script =
            walk + std::to_string(c.press) + " key return 1\n" + std::to_string(c.press + 1) + " key return 0\n";
        // The run ends one frame after the press, because a room change is visible only in the
        // following frame.
        auto r = hero_test::run(m, script, c.press + 1);
        EXPECT_EQ(r.frame(c.press + 1)["room"], c.leaves ? "world1_map" : "world1_level1") << "B in frame " << c.press;
        EXPECT_EQ(r.has_file("world1_level1.ini"), c.leaves);
    }
}

// The hero stands at the door from the start and presses in frame 5, so the first-frame rule for
// contact cannot be what keeps it in. The door differs from the one in the recording test by its
// missing "unlocked".
TEST(ExitDoor, ALockedDoorRefusesToLetTheHeroOut) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("door", 1000, kFloor, {{"color", "#FF0000"}});
    auto r = hero_test::run(m, "5 key return 1\n", 6);
    EXPECT_EQ(r.frame(6)["room"], "world1_level1");
    EXPECT_FALSE(r.has_file("world1_level1.ini"));
}

// The hero takes the key lying at its feet in frame 1 and touches the door
// by 20 px; walking left in `leave` breaks the contact.
std::vector<double> door_frames(long long leave, long long frames) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("key", 1000, kFloor - 40);
    m.add("door", 1000 + 102, kFloor);
    // A `leave` of 0 means that the hero never moves, since the script is then empty.
    const std::string script = leave ? std::to_string(leave) + " key a 1\n" : "";
    auto r = hero_test::run(m, script, frames, "door,key");
    std::vector<double> out;
    // Frames count from 1 but the vector from 0, so out[0] is the door's image in frame 1.
    for (long long f = 1; f <= frames; ++f) out.push_back(r.frame(f)["instances"]["door"].at(0)["image_index"]);
    return out;
}

// The image climbs by one a frame from 0 in frame 1 and reaches 3 in frame 4. Leaving in frame 4
// comes before that, so it falls from 2 to 1 to 0 and stays there. Leaving in frame 5 comes after
// it, so the 3 remains.
TEST(LockedDoor, OpensAfterThreeFramesWithAKeyAndSinksBackWhenLeftEarlier) {
    EXPECT_EQ(door_frames(4, 6), (std::vector<double>{0, 1, 2, 1, 0, 0}));
    EXPECT_EQ(door_frames(0, 6), (std::vector<double>{0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(door_frames(5, 7), (std::vector<double>{0, 1, 2, 3, 3, 3, 3})) << "open for good";
}

TEST(LockedDoor, OpeningTakesTheKeyAndHidesItForGood) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("key", 1000, kFloor - 40);
    m.add("door", 1000 + 102, kFloor);
    auto r = hero_test::run(m, "", 5, "door,key");
    // Frame 4 is the frame in which the door's image reaches 3, so the unlocking and the change to
    // the key must both be visible in it.
    const auto& door = r.frame(4)["instances"]["door"].at(0);
    const auto& key = r.frame(4)["instances"]["key"].at(0);
    EXPECT_EQ(door["unlocked"], 1);
    EXPECT_EQ(key["held"], 0);
    EXPECT_EQ(key["visible"], 0);
    EXPECT_EQ(key["used"], 1);
    EXPECT_EQ(r.frame(4)["player"]["holdingkey"], 0);
    EXPECT_EQ(r.frame(5)["player"]["holdingkey"], 0) << "a used key is not taken again";
}

struct KeyPlacement {
    const char* color;
    double x;
    bool used = false;
};

// One row of the table below. A `final_after` of nullptr also says that the door must still be
// locked when the run ends, for then its final_color is expected to be #000000.
struct MixCase {
    const char* name;
    const char* door_color;
    bool starts_open;
    std::vector<KeyPlacement> keys;  // in creation order
    const char* sign_before;         // sign colour on frame 2
    bool hero_brings_red_key;
    const char* final_after;  // the door's routing colour once open, or nullptr
};

TEST(DoorColours, TheSignMixesWithTheFirstKeyWithin800PixelsWhileTheDoorIsLocked) {
    // Keys at x 2600 are 600 px from the door, inside the 800; the one at 3900 is 1900 px away. A
    // white key turns the sign white instead of leaving it in the door's colour. In the last row
    // the sign must be yellow with blue, #008000, and not yellow with the carried red, #FFA040.
    const MixCase cases[] = {
        {"blue door, yellow key near", "#0000FF", false, {{"#FFFF00", 2600}}, "#008000", false, nullptr},
        {"no key in reach", "#FF0000", false, {{"#0000FF", 3900}}, "#FF0000", false, nullptr},
        {"white key does not mix", "#FF0000", false, {{"#FFFFFF", 2600}}, "#FFFFFF", false, nullptr},
        {"red with red", "#FF0000", false, {{"#FF0000", 2600}}, "#FF0000", false, nullptr},
        {"red with yellow", "#FF0000", false, {{"#FFFF00", 2600}}, "#FFA040", false, nullptr},
        {"red with blue", "#FF0000", false, {{"#0000FF", 2600}}, "#800080", false, nullptr},
        {"open from the start keeps white", "#FF0000", true, {{"#0000FF", 2600}}, "#FFFFFF", false, "#FFFFFF"},
        {"a used key still colours", "#FFFF00", false, {{"#0000FF", 2600, true}}, "#008000", false, nullptr},
        {"the first key counts, not the carried one",
         "#FFFF00",
         false,
         {{"#0000FF", 2600}},
         "#008000",
         true,
         "#008000"},
    };
    for (const MixCase& c : cases) {
        scenario::Map m = floor_room();
        m.add("player", 1000, kFloor);
        // The door stands at x 2000; its sign's key circle is centred 70 px above the sign.
        m.add("door", 2000, kFloor, {{"color", c.door_color}, {"unlocked", c.starts_open ? 1 : 0}});
        for (const KeyPlacement& k : c.keys) {
            // A used key is placed invisible as well, the state in which opening a door leaves it.
            if (k.used) m.add("key", k.x, kFloor - 40, {{"color", k.color}, {"used", 1}, {"visible", false}});
            else m.add("key", k.x, kFloor - 40, {{"color", k.color}});
        }
        std::string script;
        if (c.hero_brings_red_key) {
            // The carried key is added after the ones in the table, so it is the later one in
            // creation order and must not decide the colour.
            m.add("key", 1000, kFloor - 40, {{"color", "#FF0000"}});
            script = "1 key d 1\n";  // 60 px a frame: at the door from frame 16
        }
        // Frame 2 shows the sign while the door is still locked. Thirty frames let the hero arrive
        // at frame 16 and spend three more on opening the door.
        auto r = hero_test::run(m, script, 30, "door,doorcolor");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const auto& sign = r.frame(2)["instances"]["doorcolor"].at(0);
        EXPECT_EQ(sign["final_color"], c.sign_before) << c.name;
        // Mixing must go into final_color alone; `color` keeps the door's own colour whatever key
        // lies near.
        EXPECT_EQ(sign["color"], c.door_color) << c.name;
        const auto& door = r.frame(30)["instances"]["door"].at(0);
        if (c.final_after) {
            EXPECT_EQ(door["unlocked"], 1) << c.name;
            EXPECT_EQ(door["final_color"], c.final_after) << c.name;
        } else {
            EXPECT_EQ(door["final_color"], "#000000") << c.name << ": black until open";
        }
    }
}

TEST(DoorColours, TheSignSitsOnTheTopOfTheDoorsBoxWithTheDoorsDepth) {
    scenario::Map m = floor_room();
    m.add("player", 1000, kFloor);
    m.add("door", 2000, kFloor, {{"color", "#0000FF"}, {"depth", 7}});
    auto r = hero_test::run(m, "", 2, "door,doorcolor");
    const auto& signs = r.frame(1)["instances"]["doorcolor"];
    ASSERT_EQ(signs.size(), 1u) << "made on the door's first frame";
    EXPECT_EQ(signs[0]["x"], 2000);
    EXPECT_EQ(signs[0]["y"], kFloor - 304);
    EXPECT_EQ(signs[0]["depth"], 7);
    EXPECT_EQ(signs[0]["parent"], r.frame(1)["instances"]["door"][0]["id"]);
    // A second look one frame later shows that the door does not make another sign each frame.
    EXPECT_EQ(r.frame(2)["instances"]["doorcolor"].size(), 1u) << "only one";
}

}  // namespace
