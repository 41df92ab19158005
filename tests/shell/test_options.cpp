// The options screen as the player meets it: through the "Options." door of
// the main screen and through the pause overlay, driven by real key presses;
// and the settings it saves at work in the next run.
#include <gtest/gtest.h>

#include <string>

#include "player/hero_rooms.h"
#include "runtime/ini.h"
#include "support/scenario.h"

namespace {

using hero_test::hero;

// One key press: down on `frame`, up on the next.
std::string tap(long long frame, const std::string& key) {
    return std::to_string(frame) + " key " + key + " 1\n" + std::to_string(frame + 1) + " key " + key + " 0\n";
}

// From the hero's start on the main screen, nine frames of walking right
// reach the "Options." door; Enter there opens the options on frame 13.
const std::string kToTheOptionsDoor = "2 key d 1\n11 key d 0\n" + tap(13, "return");

const nlohmann::json* menu_in(const scenario::Result& r, long long f) {
    const auto& menus = r.frame(f)["instances"]["options_menu"];
    return menus.empty() ? nullptr : &menus[0];
}

rt::IniFile saved_settings(const scenario::Result& r) {
    return rt::IniFile::parse(r.file("settings.ini"), "settings.ini");
}

TEST(OptionsScreen, TheMainScreensDoorOpensItAndEveryChangeIsSaved) {
    std::string script = kToTheOptionsDoor;
    script += tap(16, "left");                                      // music 100 -> 90
    for (long long f : {18, 20, 22, 24}) script += tap(f, "down");  // to the text speed
    script += tap(26, "right");                                     // faster
    for (long long f : {28, 30, 32}) script += tap(f, "down");      // to the keyboard's page
    script += tap(34, "return");
    for (long long f : {36, 38, 40, 42}) script += tap(f, "down");  // to "Jump"
    script += tap(44, "return") + tap(46, "j");                     // Jump is now J
    script += tap(48, "escape") + tap(50, "escape");                // back, and closed
    const auto r = scenario::Run().start("Main_Screen").input(script).frames(56).trace_kinds("options_menu").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;

    EXPECT_EQ(menu_in(r, 12), nullptr);
    ASSERT_NE(menu_in(r, 13), nullptr) << "Enter in the Options door opens the options";
    EXPECT_TRUE(r.frame(14)["player"].is_null()) << "the room waits while the options are open";
    EXPECT_EQ((*menu_in(r, 45))["waiting"], 1);
    EXPECT_EQ((*menu_in(r, 49))["page"], 0) << "Escape leaves the controls' page for the first one";
    EXPECT_EQ(menu_in(r, 50), nullptr) << "Escape on the first page closes the options";
    EXPECT_EQ(menu_in(r, 55), nullptr) << "the Enter that opened them is not seen again";
    EXPECT_FALSE(r.frame(51)["player"].is_null()) << "the room goes on once they close";

    const rt::IniFile ini = saved_settings(r);
    EXPECT_EQ(ini.read_real("audio", "music", -1), 90);
    EXPECT_EQ(ini.read_string("text", "speed", ""), "faster");
    EXPECT_EQ(ini.read_string("keyboard", "jump", ""), "j");
    EXPECT_EQ(ini.read_string("keyboard", "left", ""), "a") << "the other actions keep their keys";
    EXPECT_FALSE(r.has_file("Main_Screen.ini")) << "the options door does not leave the room";
}

// A pad button press: down on `frame`, up on the next.
std::string press(long long frame, const std::string& button) {
    return std::to_string(frame) + " pad0 " + button + " 1\n" + std::to_string(frame + 1) + " pad0 " + button + " 0\n";
}

TEST(OptionsScreen, ThePadFindsItsWayAndGivesJumpAnotherButton) {
    std::string script = "1 pad0 connect\n" + kToTheOptionsDoor;
    for (long long f = 16; f <= 30; f += 2) script += press(f, "dpdown");  // eight rows down: the gamepad's page
    script += press(32, "a");
    for (long long f : {34, 36, 38, 40}) script += press(f, "dpdown");  // "Jump"
    script += press(42, "a") + press(44, "back");                       // asked, and kept as it was
    script += press(46, "a") + press(48, "rb");                         // the sword's: refused
    script += press(50, "a") + press(52, "lb");                         // taken
    script += press(54, "b") + press(56, "b");                          // back, and closed
    const auto r = scenario::Run().start("Main_Screen").input(script).frames(60).trace_kinds("options_menu").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    ASSERT_NE(menu_in(r, 33), nullptr);
    EXPECT_EQ((*menu_in(r, 33))["page"], 2);
    EXPECT_EQ((*menu_in(r, 45))["waiting"], 0) << "Back keeps the old button";
    EXPECT_NE((*menu_in(r, 49))["notice"].get<std::string>().find("Sword"), std::string::npos);
    EXPECT_EQ(menu_in(r, 57), nullptr);
    const rt::IniFile ini = saved_settings(r);
    EXPECT_EQ(ini.read_string("gamepad", "jump", ""), "lb");
    EXPECT_EQ(ini.read_string("gamepad", "sword", ""), "rt,rb");
}

TEST(OptionsScreen, AKeyAnotherActionHasIsRefusedAndSaysWhichAction) {
    std::string script = kToTheOptionsDoor;
    for (long long f : {16, 18, 20, 22, 24, 26, 28}) script += tap(f, "down");
    script += tap(30, "return");                                    // keyboard page
    for (long long f : {32, 34, 36, 38}) script += tap(f, "down");  // "Jump"
    script += tap(40, "return") + tap(42, "a");                     // A walks left: refused
    const auto r = scenario::Run().start("Main_Screen").input(script).frames(46).trace_kinds("options_menu").go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const nlohmann::json* menu = menu_in(r, 44);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ((*menu)["waiting"], 0);
    EXPECT_NE((*menu)["notice"].get<std::string>().find("Walk left"), std::string::npos) << (*menu)["notice"];
    EXPECT_FALSE(r.has_file("settings.ini")) << "nothing changed, so nothing was saved";
}

TEST(OptionsScreen, ThePauseOverlayOpensItAndTheGameStaysPausedAfter) {
    std::string script = tap(3, "escape") + tap(5, "o") + tap(7, "down") + tap(9, "right");  // effects 100 -> 100
    script += tap(11, "left") + tap(13, "escape") + tap(15, "escape");
    const auto r =
        hero_test::run(hero_test::floor_room().add("player", 500, hero_test::kFloor), script, 18, "options_menu,pause");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const auto& pause = [&](long long f) { return r.frame(f)["instances"]["pause"]; };
    ASSERT_FALSE(pause(4).empty()) << "the fixture needs the pause overlay";
    EXPECT_EQ(pause(4)[0]["paused"], 1);
    ASSERT_NE(menu_in(r, 6), nullptr) << "O while paused opens the options";
    EXPECT_EQ((*menu_in(r, 6))["over_pause"], 1);
    EXPECT_EQ(menu_in(r, 14), nullptr) << "Escape closes the options, not the pause";
    EXPECT_EQ(pause(14)[0]["paused"], 1);
    EXPECT_EQ(pause(16)[0]["paused"], 0) << "the next Escape resumes";
    EXPECT_EQ(saved_settings(r).read_real("audio", "effects", -1), 90);
}

TEST(OptionsScreen, OWhileRunningDoesNotOpenIt) {
    const auto r =
        hero_test::run(hero_test::floor_room().add("player", 500, hero_test::kFloor), tap(3, "o"), 6, "options_menu");
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(menu_in(r, 5), nullptr);
}

// Remapped controls drive the hero: the new key and button do the action, the
// old ones no longer do, and the recording keeps the action, not the control.
TEST(RemappedControls, DriveTheHeroAndTheOldControlsStop) {
    const std::string settings = "[keyboard]\nright=l\njump=k\n[gamepad]\njump=lb\nleft=y\nrestart=dpleft\n";
    const std::string script =
        "1 pad0 connect\n"
        "2 key l 1\n6 key l 0\n"   // walks right
        "8 key d 1\n12 key d 0\n"  // the old key does nothing now
        "14 key space 1\n15 key space 0\n"
        "20 key k 1\n21 key k 0\n"      // jumps
        "40 pad0 a 1\n41 pad0 a 0\n"    // the old button does nothing
        "56 pad0 lb 1\n57 pad0 lb 0\n"  // jumps
        "70 pad0 y 1\n74 pad0 y 0\n";   // walks left
    scenario::Run run;
    run.file("settings.ini", settings);
    run.room("world1_level1", hero_test::floor_room().add("player", 800, hero_test::kFloor));
    const auto r = run.start("world1_level1").input(script).frames(80).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_GT(hero(r, 6, "x"), hero(r, 1, "x") + 100);
    EXPECT_EQ(hero(r, 12, "x"), hero(r, 7, "x")) << "D walks no more";
    EXPECT_EQ(hero(r, 14, "key_a"), 0) << "Space jumps no more";
    EXPECT_EQ(hero(r, 20, "key_a"), 1);
    EXPECT_LT(hero(r, 26, "y"), hero(r, 19, "y")) << "K jumps";
    EXPECT_EQ(hero(r, 40, "key_a"), 0) << "A jumps no more";
    EXPECT_EQ(hero(r, 56, "key_a"), 1);
    EXPECT_LT(hero(r, 62, "y"), hero(r, 55, "y")) << "LB jumps";
    EXPECT_EQ(hero(r, 72, "key_left"), 1) << "Y walks left";
    EXPECT_EQ(hero(r, 72, "restart_timer"), hero(r, 69, "restart_timer")) << "Y no longer restarts";
    EXPECT_LT(hero(r, 74, "x"), hero(r, 69, "x"));
}

TEST(RemappedControls, ADamagedSettingsFileStillStartsTheGameAndSaysWhy) {
    scenario::Run run;
    static const char kDamaged[] = "\x7f\x45\x4c\x46\x02\x01\x01\0junk\n[keyboard]\njump=nope\n";
    run.file("settings.ini", std::string(kDamaged, sizeof kDamaged - 1));
    const auto r = run.start("Main_Screen").frames(5).go();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.stderr_text.find("settings.ini: [keyboard] jump"), std::string::npos) << r.stderr_text;
}

}  // namespace

namespace {

struct Pace {
    const char* setting;
    double time_on_frame_3;  // characters shown two frames after the box appeared
};

// The sign's box on `frame` of a run beside a sign with `text`, under the
// given settings.ini (none when empty); the hero stands in its range from the start.
nlohmann::json sign_box(const std::string& settings, const std::string& text, long long frame) {
    scenario::Run run;
    if (!settings.empty()) run.file("settings.ini", settings);
    auto m = hero_test::floor_room().add("player", 500, hero_test::kFloor);
    m.add("sign1", 700, hero_test::kFloor - 200, {{"text", text}});
    const auto r = run.room("world1_level1", m).start("world1_level1").frames(frame + 1).trace_kinds("textbox").go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    const auto& boxes = r.frame(frame)["instances"]["textbox"];
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? nlohmann::json::array({nlohmann::json::object()}) : boxes;
}

class TextSpeedSetting : public ::testing::TestWithParam<Pace> {};

TEST_P(TextSpeedSetting, TypesTheBoxAtThePlayersPace) {
    const Pace& p = GetParam();
    const auto boxes =
        sign_box(*p.setting ? std::string("[text]\nspeed=") + p.setting + "\n" : "", "abcdefghijklmnop", 3);
    EXPECT_EQ(boxes[0]["time"], p.time_on_frame_3);
    EXPECT_EQ(boxes[0]["print"],
              std::string("abcdefghijklmnop").substr(0, static_cast<std::size_t>(p.time_on_frame_3)));
}

INSTANTIATE_TEST_SUITE_P(Table, TextSpeedSetting,
                         ::testing::Values(Pace{"", 2}, Pace{"as_written", 2}, Pace{"faster", 6}, Pace{"at_once", 16}),
                         [](const ::testing::TestParamInfo<Pace>& i) {
                             return std::string(*i.param.setting ? i.param.setting : "default");
                         });

TEST(DoorMarkOption, PutsTheShapeBesideTheColourInTheSignsBoxOnlyWhenOn) {
    for (bool on : {false, true}) {
        const auto boxes = sign_box(on ? "[accessibility]\ndoor_marks=1\n" : "", "go through the RED door", 2);
        EXPECT_EQ(boxes[0]["text"], on ? "go through the RED \u25CF door" : "go through the RED door");
    }
}

}  // namespace
