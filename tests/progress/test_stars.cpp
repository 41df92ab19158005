// Stars and star signs, played headless in fixture rooms with save files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/ini.h"
#include "support/scenario.h"

namespace {

using nlohmann::json;

constexpr double kGround = 768;

// The smallest room these tests need: a hero at the given x and one wall stretched tenfold. Tests
// choose hero_x to put the hero at the star (1400) or well away from it (300).
scenario::Map floor_with_hero(double hero_x) {
    scenario::Map m;
    m.add("player", hero_x, 500);
    m.add("ground_wall_solid", 0, kGround, {{"image_xscale", 10}});
    return m;
}

// The reference points into the result, so the result must outlive it. An empty list makes at(0)
// throw, which fails the test. Callers ask only for kinds they passed to trace_kinds.
const json& first_of(const scenario::Result& r, long long frame, const std::string& kind) {
    return r.frame(frame)["instances"][kind].at(0);
}

// A recording in which the past self presses nothing.
std::string still_recording() {
    // Each of the nine channels becomes a section with two zero entries, such as "[leftbutton]",
    // "1=0", "2=0".
    std::string text;
    for (const char* channel : {"leftbutton", "rightbutton", "upbutton", "downbutton", "abutton", "bbutton", "xbutton",
                                "righttrigger", "leftstickvalue"})
        text += std::string("[") + channel + "]\n1=0\n2=0\n";
    return text;
}

// ---------------------------------------------------------------- stars

TEST(Star, TakingItPlaysFortyFireworksAndTheSoundOnceAndSavesIt) {
    // The hero shares the star's x, so the touch already happens on frame 1, where the effects and
    // the sound are checked.
    scenario::Map m = floor_with_hero(1400);
    m.add("star", 1400, 640);  // its box: 1350..1450 x 590..690, inside the hero's
    auto r = scenario::Run()
                 .room("world1_level9", m)
                 .start("world1_level9")
                 .file("Stars.ini", "[stars]\nworld2_level1=1\n")
                 .frames(20)
                 .trace_kinds("star")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const json& fireworks = r.frame(1)["effects"];
    ASSERT_EQ(fireworks.size(), 40u);
    const std::set<std::string> colours = {"#FFFFFF", "#00FFFF", "#0000FF", "#FF00FF", "#00FF00",
                                           "#008000", "#FFA040", "#FF0000", "#008080", "#FFFF00"};
    // Sets drop repeats, so their sizes count the distinct values among the forty fireworks.
    std::set<std::string> sizes, seen_colours;
    for (const json& f : fireworks) {
        EXPECT_EQ(f["type"], "firework");
        sizes.insert(f["size"].get<std::string>());
        seen_colours.insert(f["color"].get<std::string>());
        EXPECT_EQ(colours.count(f["color"].get<std::string>()), 1u) << f["color"];
        // Inside the star's box widened by 50 pixels on every side.
        EXPECT_GE(f["x"].get<double>(), 1300);
        // The lower bounds are included and the upper ones are not: 1350 - 50 = 1300 may occur,
        // while 1450 + 50 = 1500 may not.
        EXPECT_LT(f["x"].get<double>(), 1500);
        EXPECT_GE(f["y"].get<double>(), 540);
        EXPECT_LT(f["y"].get<double>(), 740);
    }
    EXPECT_EQ(sizes, (std::set<std::string>{"small", "medium", "large"}));
    // Every colour must come from the list of ten, but only six different ones have to turn up, so
    // the test does not depend on each colour appearing.
    EXPECT_GT(seen_colours.size(), 5u);
    // Comparing the whole array also rules out a second copy of the sound or any other sound on
    // that frame.
    EXPECT_EQ(r.frame(1)["sounds"], json::array({"sound_star"}));
    // Image 1 is the taken star, image 0 the one still to be taken.
    EXPECT_EQ(first_of(r, 1, "star")["image_index"], 1);
    // Still touching it: nothing more happens.
    for (long long f = 2; f <= 20; ++f) {
        EXPECT_TRUE(r.frame(f)["effects"].empty()) << "frame " << f;
        EXPECT_TRUE(r.frame(f)["sounds"].empty()) << "frame " << f;
    }
    rt::IniFile saved = rt::IniFile::parse(r.file("Stars.ini"));
    // The "missing" default separates an absent key from one saved with another value.
    EXPECT_EQ(saved.read_string("stars", "world1_level9", "missing"), "1");
    // This entry was in the file before the run: saving the new star must add to the file, not
    // replace it.
    EXPECT_EQ(saved.read_string("stars", "world2_level1", "missing"), "1");
}

TEST(Star, OnlyTheHeroTakesIt) {
    scenario::Map m = floor_with_hero(1400);  // swapped: the past self stands at the star
    m.add("clone1", 300, kGround);
    m.add("star", 1400, 640);
    auto r = scenario::Run()
                 .room("world1_level5a", m)
                 .start("world1_level5a")
                 .file("world1_level5.ini", still_recording())
                 .frames(5)
                 .trace_kinds("star")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Confirms the set-up first: the past self, placed at 300 in the map, really stands at the
    // star's x. Without this, an untouched star could just mean that nobody was near it.
    EXPECT_EQ(r.frame(5)["clone1"]["x"], 1400);
    EXPECT_EQ(first_of(r, 5, "star")["image_index"], 0);
    // No star file existed before the run, so its absence shows that nothing was saved at all.
    EXPECT_FALSE(r.has_file("Stars.ini"));
}

TEST(Star, ShowsTheStateSavedForItsRoom) {
    struct Case {
        const char* room;
        const char* stars_ini;  // null: no file
        double image;
    };
    // The key looked up is not always the room's own name: world1_level7 reads world1_level7a and
    // ignores an entry under world1_level7. A value that is not a number, such as "banana", shows
    // as not taken.
    const Case cases[] = {
        {"world1_level9", nullptr, 0},
        {"world1_level9", "[stars]\nworld1_level9=1\n", 1},
        {"world1_level9", "[stars]\nworld1_level9=0\n", 0},
        {"world1_level9", "[stars]\nworld1_level9=banana\n", 0},
        {"world1_level7", "[stars]\nworld1_level7a=1\n", 1},  // a base room shows its "a" room's star
        {"world1_level7", "[stars]\nworld1_level7=1\n", 0},
        {"world1_level7a", "[stars]\nworld1_level7a=1\n", 1},
        {"world2_level3", "[stars]\nworld2_level3a=1\n", 1},
    };
    for (const Case& c : cases) {
        // The hero stays at 300, far from the star at 1400, so the image can only come from the
        // saved file and not from a touch.
        scenario::Map m = floor_with_hero(300);
        m.add("star", 1400, 640);
        auto run = scenario::Run().room(c.room, m).start(c.room).frames(1).trace_kinds("star");
        if (c.stars_ini) run.file("Stars.ini", c.stars_ini);
        auto r = run.go();
        ASSERT_EQ(r.exit_code, 0) << c.room << ": " << r.stderr_text;
        EXPECT_EQ(first_of(r, 1, "star")["image_index"], c.image)
            << c.room << " with " << (c.stars_ini ? c.stars_ini : "no file");
    }
}

// ---------------------------------------------------------------- star signs

std::string counted_stars(int n) {
    // There are seven names, so n must lie between 0 and 7; a larger value would read past the end
    // of the array.
    static const char* kCounted[] = {"world1_level7a", "world1_level9", "world2_level1", "world2_level2",
                                     "world2_level3a", "world2_level4", "world2_level5a"};
    std::string text = "[stars]\nworld1_level5a=1\n";  // shown by stars, but not counted
    // For n = 2 this adds world1_level7a and world1_level9 after the uncounted entry, and the sign
    // should then show 2, not 3.
    for (int i = 0; i < n; ++i) text += std::string(kCounted[i]) + "=1\n";
    return text;
}

TEST(StarSign, CountsTheStarsAndHoldsItsBarrierClosedUntilAllSeven) {
    struct Case {
        int taken;
        double on;
        double barrier_y;  // after 20 frames
    };
    // Five and six sit just below the threshold and seven reaches it. A barrier placed at 768
    // stands at 808 while closed; 248 is 560 less, the position of the opened one after 20 frames.
    const Case cases[] = {{0, 0, 808}, {5, 0, 808}, {6, 0, 808}, {7, 1, 248}};
    for (const Case& c : cases) {
        scenario::Map m = floor_with_hero(300);
        // Only this barrier shares identifier 3 with the sign. It is added before the other one,
        // and the checks below count on finding it at index 0.
        m.add("barrier", 2000, kGround, {{"identifier", 3}});
        m.add("barrier", 1600, kGround);
        m.add("starsign", 1000, 600, {{"identifier", 3}});
        auto r = scenario::Run()
                     .room("world1_level1", m)
                     .start("world1_level1")
                     .file("Stars.ini", counted_stars(c.taken))
                     .frames(20)
                     .trace_kinds("starsign,barrier")
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const json& sign = first_of(r, 1, "starsign");
        EXPECT_EQ(sign["stars"], c.taken) << c.taken << " stars";
        EXPECT_EQ(sign["on"], c.on) << c.taken << " stars";
        // The sign's device field holds the instance id of the barrier it drives, which shows that
        // the link was made by identifier.
        EXPECT_EQ(sign["device"], r.frame(1)["instances"]["barrier"][0]["id"]) << c.taken << " stars";
        EXPECT_EQ(r.frame(20)["instances"]["barrier"][0]["y"], c.barrier_y) << c.taken << " stars";
        EXPECT_EQ(r.frame(20)["instances"]["barrier"][1]["y"], 808) << c.taken << " stars";  // not its barrier
    }
}

TEST(StarSign, TheSeventhStarCountsOnTheNextVisitOfTheRoom) {
    scenario::Map m = floor_with_hero(1400);
    m.add("star", 1400, 640);
    m.add("barrier", 2000, kGround);
    // Neither the sign nor the barrier is given an identifier here, and the two are still linked,
    // as the last check shows.
    m.add("starsign", 1000, 600);
    // Taken on frame 1; holding Backspace then restarts the room.
    auto r = scenario::Run()
                 .room("world1_level9", m)
                 .start("world1_level9")
                 .file("Stars.ini", counted_stars(1) +
                                        "world2_level1=1\nworld2_level2=1\nworld2_level3a=1\n"
                                        "world2_level4=1\nworld2_level5a=1\n")
                 .input("2 key backspace 1\n")
                 .frames(60)
                 .trace_kinds("starsign,barrier")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // counted_stars(1) supplies world1_level7a and the appended lines five more, which makes six.
    // The missing one is world1_level9, this very room. The star is taken on this same frame, yet
    // the sign still shows the count from before.
    EXPECT_EQ(first_of(r, 1, "starsign")["stars"], 6);
    // Zero means not found yet; the loop condition ends the search at the first frame whose sign
    // shows seven.
    long long restarted = 0;
    for (long long f = 2; f <= 60 && !restarted; ++f)
        if (first_of(r, f, "starsign")["stars"] == 7) restarted = f;
    // The assertion also guards the lines below: the search starts at frame 2, so a found frame
    // always has one before it to look at.
    ASSERT_GT(restarted, 0) << "the room never restarted";
    // Just before the restart the star has long been taken, but the barrier is still without
    // power: the sign does not recount while the room is running.
    EXPECT_EQ(first_of(r, restarted - 1, "barrier")["powered"], 0);
    EXPECT_EQ(first_of(r, restarted, "starsign")["on"], 1);
    EXPECT_EQ(first_of(r, restarted, "barrier")["powered"], 1);
}

TEST(StarSign, WithoutAnyBarrierItDrivesNothing) {
    scenario::Map m = floor_with_hero(300);
    m.add("starsign", 1000, 600);
    auto r = scenario::Run()
                 .room("world1_level1", m)
                 .start("world1_level1")
                 .file("Stars.ini", counted_stars(7))
                 .frames(3)
                 .trace_kinds("starsign")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The sign lights up from the count alone, whether or not it has something to drive.
    EXPECT_EQ(first_of(r, 3, "starsign")["on"], 1);
    // A device of 0 stands for no barrier.
    EXPECT_EQ(first_of(r, 3, "starsign")["device"], 0);
}

}  // namespace
