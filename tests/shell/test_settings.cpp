// The player's settings file: what is written reads back the same, a damaged
// or hand-edited file keeps the defaults for exactly what cannot be read, and
// the controls refuse a key or button that another action already has.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "shell/settings.h"

namespace {

using game::Action;
using game::Bindings;
using game::Settings;
using game::TextSpeed;
using rt::Button;
using rt::Key;

// Takes the parse and interpret steps in one go without touching the disk. Callers pass an empty
// vector, so whatever it holds afterwards was said about this one text. The name given to the
// parser is the one the damage table expects at the front of each message it looks at.
Settings from_text(const std::string& text, std::vector<std::string>& problems) {
    return game::settings_from(rt::IniFile::parse(text, "settings.ini"), problems);
}

// The round trip and the save test share this value. A setting added to the game needs a value
// other than its default here, or both tests would still pass if it were never written.
Settings changed_everywhere() {
    Settings s;
    s.music_volume = 30;
    // Zero is the lowest volume allowed and has to come back as zero, not as the default of 100.
    s.effects_volume = 0;
    s.fullscreen = true;
    s.vsync = false;
    s.text_speed = TextSpeed::at_once;
    s.reduced_flashing = true;
    s.door_marks = true;
    s.timer = true;
    // Has to be one of 50, 75 and 100: any other speed is refused on reading, the default of 100
    // comes back and the round trip fails.
    s.game_speed = 75;
    Action conflict;
    EXPECT_TRUE(s.bindings.bind_key(Action::jump, Key::j, conflict));
    EXPECT_TRUE(s.bindings.bind_key(Action::left, Key::left, conflict) == false);  // the view has it
    EXPECT_TRUE(s.bindings.bind_key(Action::bone, Key::n5, conflict));
    EXPECT_TRUE(s.bindings.bind_button(Action::jump, Button::lb, conflict));
    // Two buttons in an order of their own: the default is rt then rb, so the second slot is also
    // put to the test when this is read back.
    s.bindings.set_buttons(Action::sword, {Button::lt, Button::rt});
    return s;
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
    const Settings s = changed_everywhere();
    // A reader that ignored the whole file would return the defaults, so comparing defaults with
    // defaults would prove nothing.
    ASSERT_NE(s, Settings{});
    rt::IniFile ini;
    game::settings_to(s, ini);
    std::vector<std::string> problems;
    // Going through the serialized text puts both the writer's format and the parser to the test,
    // not just the values held in memory.
    const Settings back = from_text(ini.serialize(), problems);
    // The message is built only when the check fails, and then the list has an entry, so front()
    // is valid.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(back, s) << ini.serialize();
    // These two name concrete controls, so the test does not rest on the equality operator alone
    // to notice a lost binding.
    EXPECT_EQ(back.bindings.keys(Action::bone)[0], Key::n5);
    EXPECT_EQ(back.bindings.buttons(Action::sword)[1], Button::rt);
}

TEST(Settings, AMissingFileGivesTheDefaultsWithoutComplaint) {
    std::vector<std::string> problems;
    // An empty text plays the part of the missing file.
    EXPECT_EQ(from_text("", problems), Settings{});
    EXPECT_TRUE(problems.empty());
    // Ties a fresh Settings to the bindings that the Bindings tests below start from.
    EXPECT_EQ(Settings{}.bindings, Bindings::defaults());
}

// Saved through the save files' own atomic writer and read back from disk; a
// key the game does not know (a newer version's, or the player's own note)
// survives the save.
TEST(Settings, SavedAtomicallyBesideTheSavesKeepingForeignKeys) {
    // The process id keeps test processes running side by side out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ss_settings_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    // Saving and loading take no path, so the working directory decides where the file lands. It
    // belongs to the whole process and is put back at the end; the checks in between are EXPECTs,
    // as a failed ASSERT would return early and skip that.
    std::filesystem::current_path(dir);
    // The old music=10 has to give way to 30, while the [mine] section has to stay. The temporary
    // stream closes at the end of this statement, so the text is on disk before the save reads it.
    std::ofstream(game::kSettingsFile) << "[audio]\nmusic=10\n[mine]\nnote=keep me\n";
    const Settings s = changed_everywhere();
    EXPECT_TRUE(game::save_settings(s));
    EXPECT_EQ(game::load_settings(), s);
    const rt::IniFile ini = rt::IniFile::open(game::kSettingsFile);
    EXPECT_EQ(ini.read_string("mine", "note", ""), "keep me");
    EXPECT_FALSE(std::filesystem::exists(std::string(game::kSettingsFile) + ".tmp"));
    // Leaves the folder before deleting it, so that later tests do not run in a directory that is
    // gone.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

// One damaged file and what must come of it. Several rows pair a bad value with a good one to show
// that only the bad one falls back: music=loud with effects=40 must give 100 and 40.
struct Damage {
    const char* label;
    const char* text;
    std::function<bool(const Settings&)> holds;  // what must hold of the result
    const char* problem;                         // part of the message, "" for none
};

// At namespace scope, so the table's lambdas can read it without capturing anything.
const Settings kDefaults;

class SettingsDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SettingsDamage, KeepsTheDefaultForWhatCannotBeRead) {
    const Damage& c = GetParam();
    std::vector<std::string> problems;
    const Settings s = from_text(c.text, problems);
    EXPECT_TRUE(c.holds(s)) << c.label;
    // An empty problem turns the check round: the text must then be read without any message.
    if (*c.problem) {
        // Has to be an ASSERT, because the next lines call front(), which is undefined on an empty
        // vector.
        ASSERT_FALSE(problems.empty()) << c.label;
        // Only the first message is looked at, so a row with two faults has to name the one
        // reported first.
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        // rfind with position 0 can match only at the very start, which makes this a test of the
        // prefix.
        EXPECT_EQ(problems.front().rfind("settings.ini: ", 0), 0u) << problems.front();
    } else {
        EXPECT_TRUE(problems.empty()) << c.label << ": " << problems.front();
    }
}

// A clash between bindings costs more than a bad name: with jump=k and bone=k neither is taken,
// and the rows for clashes compare the whole set of bindings with the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDamage,
    ::testing::Values(
        Damage{"a volume in words", "[audio]\nmusic=loud\neffects=40\n",
               [](const Settings& s) { return s.music_volume == 100 && s.effects_volume == 40; }, "[audio] music"},
        Damage{"a volume above 100", "[audio]\neffects=150\n",
               [](const Settings& s) { return s.effects_volume == 100; }, "[audio] effects"},
        Damage{"a negative volume", "[audio]\nmusic=-5\n", [](const Settings& s) { return s.music_volume == 100; },
               "from 0 to 100"},
        Damage{"a fractional volume", "[audio]\nmusic=55.5\n", [](const Settings& s) { return s.music_volume == 100; },
               "[audio] music"},
        Damage{"a volume that is not finite", "[audio]\nmusic=nan\n",
               [](const Settings& s) { return s.music_volume == 100; }, "[audio] music"},
        Damage{"a flag in words", "[display]\nfullscreen=yes\nvsync=0\n",
               [](const Settings& s) { return !s.fullscreen && !s.vsync; }, "[display] fullscreen"},
        Damage{"a game speed the assist does not offer", "[accessibility]\ngame_speed=60\ntimer=1\n",
               [](const Settings& s) { return s.game_speed == 100 && s.timer; }, "[accessibility] game_speed"},
        Damage{"a game speed in words", "[accessibility]\ngame_speed=slow\n",
               [](const Settings& s) { return s.game_speed == 100; }, "none of 50, 75, 100"},
        Damage{"a timer flag in words", "[accessibility]\ntimer=yes\ngame_speed=50\n",
               [](const Settings& s) { return !s.timer && s.game_speed == 50; }, "[accessibility] timer"},
        Damage{"an unknown text speed", "[text]\nspeed=warp\n",
               [](const Settings& s) { return s.text_speed == TextSpeed::as_written; }, "[text] speed"},
        Damage{"a key without a name", "[keyboard]\njump=nosuchkey\nright=l\n",
               [](const Settings& s) {
                   // Compared action by action, because right=l in the same section is good and
                   // must still be taken.
                   return s.bindings.keys(Action::jump) == kDefaults.bindings.keys(Action::jump) &&
                          s.bindings.keys(Action::right)[0] == Key::l;
               },
               "[keyboard] jump"},
        Damage{"the pause key", "[keyboard]\njump=escape\n",
               [](const Settings& s) { return s.bindings.keys(Action::jump)[0] == Key::space; }, "[keyboard] jump"},
        Damage{"an empty control", "[keyboard]\njump=\n",
               [](const Settings& s) { return s.bindings.keys(Action::jump)[0] == Key::space; }, "[keyboard] jump"},
        Damage{"one key for two actions", "[keyboard]\njump=k\nbone=k\n",
               [](const Settings& s) { return s.bindings == kDefaults.bindings; }, "two actions"},
        Damage{"a key the defaults give another action", "[keyboard]\njump=a\n",
               [](const Settings& s) { return s.bindings == kDefaults.bindings; }, "two actions"},
        Damage{"three buttons for one action", "[gamepad]\nsword=rt,rb,lb\n",
               [](const Settings& s) { return s.bindings == kDefaults.bindings; }, "[gamepad] sword"},
        Damage{"the start button", "[gamepad]\njump=start\n",
               [](const Settings& s) { return s.bindings.buttons(Action::jump)[0] == Button::a; }, "[gamepad] jump"},
        Damage{"a pad button twice in one action", "[gamepad]\nsword=lb,lb\n",
               [](const Settings& s) { return s.bindings == kDefaults.bindings; }, "two actions"},
        Damage{"damaged lines around good ones", "\x01\x02garbage\n[audio\nmusic=20\n[text]\nspeed=faster\n",
               [](const Settings& s) { return s.text_speed == TextSpeed::faster; }, ""},
        Damage{"blanks around values and names", "[text]\nspeed = at_once\n[gamepad]\njump = lb , lt\n",
               [](const Settings& s) {
                   // The blanks around the comma are dropped and the order is kept: lb comes
                   // first, lt second.
                   return s.text_speed == TextSpeed::at_once && s.bindings.buttons(Action::jump)[0] == Button::lb &&
                          s.bindings.buttons(Action::jump)[1] == Button::lt;
               },
               ""}));

TEST(Bindings, AControlAnotherActionHasIsRefusedAndNamesThatAction) {
    Bindings b = Bindings::defaults();
    // Starts as a value that stands for no action, so the left found below must come from the
    // refused call.
    Action conflict = Action::count;
    EXPECT_FALSE(b.bind_key(Action::jump, Key::a, conflict));
    EXPECT_EQ(conflict, Action::left);
    EXPECT_EQ(b.keys(Action::jump)[0], Key::space) << "a refused key changes nothing";
    EXPECT_FALSE(b.bind_button(Action::bone, Button::rb, conflict));
    EXPECT_EQ(conflict, Action::sword);
    // The game's own keys are never given away; the view has no pad button.
    EXPECT_FALSE(b.bind_key(Action::jump, Key::escape, conflict));
    // Refused, yet no action holds the key, so there is none to name. The sword left by the call
    // before must have been overwritten.
    EXPECT_EQ(conflict, Action::count);
    EXPECT_FALSE(b.bind_button(Action::jump, Button::start, conflict));
    EXPECT_FALSE(b.bind_button(Action::view_left, Button::lb, conflict));
    // Its own key again is fine; a new one frees the old for others.
    EXPECT_TRUE(b.bind_key(Action::jump, Key::space, conflict));
    // Has to come before the next line: until jump moves to j, it still holds space and the action
    // could not take it.
    EXPECT_TRUE(b.bind_key(Action::jump, Key::j, conflict));
    EXPECT_TRUE(b.bind_key(Action::action, Key::space, conflict));
    EXPECT_TRUE(b.bind_key(Action::bone, Key::lctrl, conflict) == false);
    b.reset_keys();
    // Compares the buttons too, although only the keys were reset; this holds because the refused
    // button calls changed nothing.
    EXPECT_EQ(b, Bindings::defaults());
}

// Labels join the controls with a slash in slot order, and an action without any control gets a
// dash instead of an empty text.
TEST(Bindings, LabelsNameEveryControlForTheScreen) {
    const Bindings b = Bindings::defaults();
    EXPECT_EQ(game::keys_label(b.keys(Action::bone)), "Left Shift / Right Shift");
    EXPECT_EQ(game::buttons_label(b.buttons(Action::sword)), "RT / RB");
    EXPECT_EQ(game::buttons_label(b.buttons(Action::left)), "D-pad left");
    EXPECT_EQ(game::buttons_label(b.buttons(Action::view_up)), "-");
}

}  // namespace
