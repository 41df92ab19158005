// Signs, the tour guide, their typed text boxes and the message.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

// Where a sprite's collision box starts, from the manifest the game itself reads.
struct BoxCorner {
    // In room coordinates, not relative to the sprite.
    double left, top;
};
// The sprite's origin is what stands at (x, y), so the box starts at the position minus the origin
// plus the box's offset in the image. With an origin of 40 and a box from 10, a sprite at x 1300
// has its left edge at 1270. Scaling is not taken into account.
BoxCorner box_corner(const std::string& sprite, double x, double y) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/sprites/scenery.json");
    nlohmann::json manifest = nlohmann::json::parse(in);
    for (const auto& s : manifest["sprites"])
        if (s["name"] == sprite)
            return {x - s["origin"][0].get<double>() + s["bbox"][0].get<double>(),
                    y - s["origin"][1].get<double>() + s["bbox"][1].get<double>()};
    // ADD_FAILURE marks the test as failed but does not return, so the caller still needs a corner
    // to go on with.
    ADD_FAILURE() << "no sprite " << sprite;
    return {0, 0};
}

// The hero hovers (no gravity) at (1000, 1000); its box spans x 950..1050, y 744..1000.
scenario::Map level_with_hero() {
    scenario::Map m;
    // The map has no ground: without grav 0 the hero would fall and the distances the tests count
    // on would change.
    m.add("player", 1000, 1000, {{"grav", 0}});
    return m;
}

// Plays the map in place of world1_level1. Only the kinds listed here appear under "instances" in
// the trace, so a test that looks at another kind has to add it.
scenario::Result run_level(const scenario::Map& m, long long frames) {
    return scenario::Run()
        .room("world1_level1", m)
        .start("world1_level1")
        .frames(frames)
        .trace_kinds("textbox,textbox2,sign1,sign2,sign3,tourguide")
        .go();
}

// Returns a reference into the result, which must outlive it.
const nlohmann::json& boxes(const scenario::Result& r, long long f) { return r.frame(f)["instances"]["textbox"]; }

TEST(Signs, EachKindSpawnsItsBoxAtItsOwnCornerAboveTheSign) {
    struct Case {
        std::string kind;
        nlohmann::json props;
        double dx, dy;  // from the sign's box corner
    };
    // The xx and yy properties are added to the kind's own offset: sign3 starts from (0, -300), so
    // -200 and -600 give (-200, -900); the guide's (-300, -200) with 40 and -50 gives (-260,
    // -250).
    const std::vector<Case> cases = {
        {"sign1", nlohmann::json::object(), 0, -300},        {"sign2", nlohmann::json::object(), 0, -200},
        {"sign3", nlohmann::json::object(), 0, -300},        {"sign3", {{"xx", -200}, {"yy", -600}}, -200, -900},
        {"tourguide", nlohmann::json::object(), -300, -200}, {"tourguide", {{"xx", 40}, {"yy", -50}}, -260, -250},
    };
    for (const Case& c : cases) {
        nlohmann::json props = c.props;
        props["text"] = "Read me.";
        props["depth"] = 7;
        scenario::Map m = level_with_hero();
        m.add(c.kind, 1300, 1000, props);
        auto r = run_level(m, 2);
        ASSERT_EQ(r.exit_code, 0) << c.kind << ": " << r.stderr_text;
        // An ASSERT, because the next line takes the first box without looking.
        ASSERT_EQ(boxes(r, 1).size(), 1u) << c.kind;
        const auto& box = boxes(r, 1)[0];
        // Each kind's sprite has the same name as the kind, and the corner is read from the
        // manifest, so a change to the art moves the expected place along with it.
        BoxCorner at = box_corner(c.kind, 1300, 1000);
        EXPECT_DOUBLE_EQ(box["x"].get<double>(), at.left + c.dx) << c.kind << " " << c.props.dump();
        EXPECT_DOUBLE_EQ(box["y"].get<double>(), at.top + c.dy) << c.kind << " " << c.props.dump();
        EXPECT_EQ(box["text"], "Read me.") << c.kind;
        EXPECT_EQ(box["depth"], 6) << c.kind << ": the box is drawn just in front of its sign";
        EXPECT_EQ(box["spd"], 1) << c.kind;
        EXPECT_EQ(r.frame(1)["instances"][c.kind][0]["touching"], 1) << c.kind;
    }
}

TEST(Signs, OutOfRangeSpawnsNothingAndTheRangeIs700PixelsFromTheSignsPosition) {
    // The cases lie one pixel either side of the limits. The hero's box spans 950 to 1050, so the
    // range ends at 1050 + 700 = 1750 on the right and at 950 - 700 = 250 on the left. Exactly 700
    // is not tested.
    struct Case {
        double sign_x;
        bool in_range;
    };
    // The hero's box ends at x 1050 and the sign stands level with its feet.
    for (const Case& c : {Case{1749, true}, Case{1751, false}, Case{251, true}, Case{249, false}}) {
        scenario::Map m = level_with_hero();
        m.add("sign1", c.sign_x, 1000, {{"text", "Far"}});
        auto r = run_level(m, 3);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(boxes(r, 3).size(), c.in_range ? 1u : 0u) << "sign at x " << c.sign_x;
        EXPECT_EQ(r.frame(3)["instances"]["sign1"][0]["touching"], c.in_range ? 1 : 0) << "sign at x " << c.sign_x;
    }
}

TEST(Signs, ASignComingIntoRangeReplacesTheBoxOnScreenButNotTheMessage) {
    scenario::Map m = level_with_hero();
    // The message shows its text in a textbox2, which must survive the replacement of the sign's
    // textbox.
    m.add("message", 100, 100);
    m.add("sign1", 1300, 1000, {{"text", "First"}});
    // The second sign slides in from the right: in range once its x is below 1750.
    m.add("sign2", 1950, 1000, {{"text", "Second sign text"}, {"speed", 50}, {"direction", 180}});
    // At 50 pixels a frame the second sign goes from 1950 to 1700 in five steps, so twelve frames
    // leave room for the switch and for some typing after it.
    auto r = run_level(m, 12);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The frame of the switch is searched for, not fixed; -1 means not seen yet.
    long long replaced = -1;
    for (long long f = 1; f <= 12; ++f) {
        ASSERT_EQ(boxes(r, f).size(), 1u) << "frame " << f << ": one boxed text at a time";
        EXPECT_EQ(r.frame(f)["instances"]["textbox2"].size(), 1u) << "frame " << f;
        if (replaced < 0 && boxes(r, f)[0]["text"] == "Second sign text") replaced = f;
    }
    // The switch must not come on the first frame, or there would be no earlier frame to show the
    // first sign's text.
    ASSERT_GT(replaced, 1);
    EXPECT_EQ(boxes(r, replaced - 1)[0]["text"], "First");
    EXPECT_EQ(boxes(r, replaced)[0]["time"], 0) << "the new box starts typing from the beginning";
    // Both stay in range: nothing more is spawned, so the box keeps its identity and goes on typing.
    EXPECT_EQ(boxes(r, 12)[0]["id"], boxes(r, replaced)[0]["id"]);
    // The time grows by one a frame: a box that appeared on frame 6 stands at 6 on frame 12.
    EXPECT_EQ(boxes(r, 12)[0]["time"], 12 - replaced);
}

TEST(Signs, TwoSignsInRangeAtOnceLeaveOneBoxTheLaterSigns) {
    scenario::Map m = level_with_hero();
    // The order of adding decides. The first sign is still in range afterwards but does not take
    // the box back.
    m.add("sign1", 1300, 1000, {{"text", "Earlier"}}).add("sign3", 800, 1000, {{"text", "Later"}});
    auto r = run_level(m, 3);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_EQ(boxes(r, 3).size(), 1u);
    EXPECT_EQ(boxes(r, 3)[0]["text"], "Later");
}

TEST(TextBox, TypesOneCharacterPerFrameAndFadesIn) {
    const std::string text = "Hold Y#to restart.";  // 18 characters, "#" among them
    scenario::Map m = level_with_hero();
    m.add("sign1", 1300, 1000, {{"text", text}});
    // The text is complete on frame 19; the frames after that show that typing stops at its end.
    auto r = run_level(m, 24);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(boxes(r, 1)[0]["text_length"], 18);
    for (long long f = 1; f <= 24; ++f) {
        // Frame f shows f - 1 characters: none on frame 1, "Hold" on frame 5, and all 18 from
        // frame 19 on.
        const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(f - 1), text.size());
        EXPECT_EQ(boxes(r, f)[0]["print"], text.substr(0, shown)) << "frame " << f;
    }
    // Drawn at opacity 0 on its first frame, then 0.1 more each frame until full.
    EXPECT_DOUBLE_EQ(boxes(r, 1)[0]["alpha"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(boxes(r, 5)[0]["alpha"].get<double>(), 0.5);
    // Growth of 0.1 a frame would have reached 2.4 by now, so this checks the cap.
    EXPECT_DOUBLE_EQ(boxes(r, 24)[0]["alpha"].get<double>(), 1);
}

TEST(TextBox, IsMeasuredOnceWithTheViewWidthAsWrapWidth) {
    // Too long for a 1280 view but short enough for one line in a 2560 view; the cases below need
    // both.
    const std::string long_line = "This sentence is long enough that it cannot fit on one line of the text box at all";
    struct Case {
        std::string name;
        double view_w;
        bool zoom_after;  // a zoom zone widens the view once the box is up
        bool wraps;
    };
    const std::vector<Case> cases = {
        {"spawned in a 1280 view", 1280, false, true},
        {"spawned in a 1280 view that then widens", 1280, true, true},
        {"spawned in a 2560 view", 2560, false, false},
    };
    for (const Case& c : cases) {
        scenario::Map m = level_with_hero();
        // Keeps the view at 16 to 9: 1280 by 720, or 2560 by 1440.
        m.prop("view_w", c.view_w).prop("view_h", c.view_w * 0.5625);
        m.add("sign1", 1300, 1000, {{"text", long_line}});
        if (c.zoom_after) m.add("dynamic_camera", 0, 0, {{"image_xscale", 2}, {"image_yscale", 2}});
        auto r = run_level(m, 70);
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        const auto& box = boxes(r, 1)[0];
        // The height of one line, 54 for a font of size 36; a taller text must have wrapped.
        const double line = 1.5 * box["font_size"].get<double>();
        EXPECT_EQ(box["maxlength"], c.view_w) << c.name;
        EXPECT_EQ(box["text_height"].get<double>() > line, c.wraps) << c.name << ": " << box["text_height"];
        // Both sides are booleans, so one flag in the table covers both outcomes: a wrapped text
        // stays within 1280, an unwrapped one goes beyond it.
        EXPECT_EQ(box["text_width"].get<double>() > 1280, !c.wraps) << c.name << ": " << box["text_width"];
        // The box is 32 larger than its text in each direction: a text 400 wide gets a box of 432.
        EXPECT_DOUBLE_EQ(box["boxwidth"].get<double>(), box["text_width"].get<double>() + 32) << c.name;
        EXPECT_DOUBLE_EQ(box["boxheight"].get<double>(), box["text_height"].get<double>() + 32) << c.name;
        if (c.zoom_after) {
            // Shows that the zone really widened the view, by 10 a frame to 1980. Without this,
            // unchanged measurements would prove nothing.
            EXPECT_DOUBLE_EQ(r.frame(70)["view"]["w"].get<double>(), 1280 + 10 * 70) << c.name;
        }
        for (const char* kept : {"maxlength", "text_width", "text_height", "boxwidth", "boxheight"})
            EXPECT_EQ(boxes(r, 70)[0][kept], box[kept]) << c.name << ": " << kept << " changed";
    }
}

TEST(TextBox, LinesAreOneAndAHalfTimesTheFontSizeApart) {
    auto measure = [](const std::string& text) {
        scenario::Map m = level_with_hero();
        m.add("sign1", 1300, 1000, {{"text", text}});
        auto r = run_level(m, 1);
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
        // Returned by value, since the result it comes from ends with the lambda. at(0) throws if
        // there is no box; an ASSERT cannot be used in a function that returns a value.
        return boxes(r, 1).at(0);
    };
    auto one = measure("One");
    auto three = measure("One#Two#Three");
    auto gap = measure("One##Three");  // "##" leaves an empty line
    EXPECT_EQ(one["font_size"], 36);   // the size of font1
    // Two more lines at 54 each make 108.
    EXPECT_DOUBLE_EQ(three["text_height"].get<double>() - one["text_height"].get<double>(), 2 * 1.5 * 36);
    EXPECT_EQ(gap["text_height"], three["text_height"]);
}

TEST(Message, ShowsItsFixedTextUnboxedAtItsOwnPlace) {
    scenario::Map m;
    m.add("message", 320, 240, {{"depth", 5}});
    // Runs in end_screen, without a hero: the message needs nobody in range to show its text.
    auto r = scenario::Run().room("end_screen", m).start("end_screen").frames(3).trace_kinds("textbox2,message").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string text =
        "This is as far as we can go#without your help. Please#help Greenlight this game. Press any key to do it now!";
    EXPECT_EQ(r.frame(1)["instances"]["message"][0]["text"], text);
    ASSERT_EQ(r.frame(1)["instances"]["textbox2"].size(), 1u);
    const auto& box = r.frame(3)["instances"]["textbox2"][0];
    EXPECT_EQ(box["text"], text);
    EXPECT_EQ(box["x"], 320);
    EXPECT_EQ(box["y"], 240);
    // Three characters on frame 3, one more than a sign's box has typed by its third frame.
    EXPECT_EQ(box["print"], "Thi");
    EXPECT_EQ(box["maxlength"], 1280);
}

}  // namespace
