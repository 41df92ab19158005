// No setting changes how the game plays: a solution replayed under other
// volumes, text speed, reduced flashing, door marks and display gives the
// same room, globals, hero and past self in every frame; remapped controls
// fed the same actions through other keys and buttons do too.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/golden.h"
#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::solution;

const char* const kLooksAndSounds =
    "[audio]\nmusic=0\neffects=25\n[display]\nfullscreen=1\nvsync=0\n[text]\nspeed=at_once\n"
    "[accessibility]\nreduced_flashing=1\ndoor_marks=1\n";

struct Level {
    const char* room;
    const char* base;  // the base level whose recording the past self replays, or ""
    long long frames;
    bool signs;    // whether a sign's box pops up on the way
    bool flashes;  // whether the solution makes sparks or fireworks (a revival, a star)
};

// A run of the level under `settings` (none: the defaults), with the
// recording its past self needs.
scenario::Run level_run(const Level& l, const std::string& settings) {
    scenario::Run run;
    if (*l.base) {
        auto before = scenario::Run().start(l.base).input(solution(l.base)).frames(l.frames).go();
        run.file(std::string(l.base) + ".ini", before.file(std::string(l.base) + ".ini"));
    }
    if (!settings.empty()) run.file("settings.ini", settings);
    return run;
}

// Plays `script` in the level under `settings`.
scenario::Result play(const Level& l, const std::string& script, const std::string& settings) {
    return level_run(l, settings).start(l.room).input(script).frames(l.frames).trace_kinds("textbox").go();
}

void expect_same_play(const scenario::Result& a, const scenario::Result& b, const std::string& what) {
    ASSERT_EQ(a.exit_code, 0) << a.stderr_text;
    ASSERT_EQ(b.exit_code, 0) << b.stderr_text;
    ASSERT_EQ(a.frames.size(), b.frames.size()) << what;
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        for (const char* part : {"room", "globals", "player", "clone1"})
            ASSERT_EQ(a.frames[i][part], b.frames[i][part]) << what << ": frame " << i + 1 << ", " << part;
}

int effects_of(const scenario::Result& r, const std::string& type) {
    int n = 0;
    for (const auto& f : r.frames)
        for (const auto& e : f["effects"]) n += e["type"] == type;
    return n;
}

// The text of the first boxed text on its first frame.
std::string first_box_print(const scenario::Result& r) {
    for (const auto& f : r.frames)
        if (!f["instances"]["textbox"].empty()) return f["instances"]["textbox"][0]["print"];
    return "<no box>";
}

class SettingsTrace : public ::testing::TestWithParam<Level> {};

TEST_P(SettingsTrace, LooksAndSoundsLeaveThePlayAsItWas) {
    const Level& l = GetParam();
    const auto plain = play(l, solution(l.room), "");
    const auto changed = play(l, solution(l.room), kLooksAndSounds);
    expect_same_play(plain, changed, l.room);
    EXPECT_EQ(levels::frame_after_leaving(plain, l.room) > 0, true) << "the solution leaves the room";
    // The options were at work: the boxes showed their whole text at once,
    // and the effects that reduced flashing thins were asked for all the same.
    if (l.signs) {
        EXPECT_EQ(first_box_print(plain), "");
        EXPECT_NE(first_box_print(changed), "");
        EXPECT_NE(first_box_print(changed), "<no box>");
    }
    EXPECT_EQ(effects_of(plain, "spark") + effects_of(plain, "firework"),
              effects_of(changed, "spark") + effects_of(changed, "firework"));
    if (l.flashes) {
        EXPECT_GT(effects_of(plain, "spark") + effects_of(plain, "firework"), 0) << "nothing flashes in " << l.room;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SettingsTrace,
                         ::testing::Values(Level{"world1_level1", "", 340, true, false},  // signs, keys and doors
                                           Level{"world1_level5", "", 360, false, true},  // the dead world, a bone
                                           Level{"world1_level7a", "world1_level7", 420, false,
                                                 true}),  // past self, star
                         [](const ::testing::TestParamInfo<Level>& p) { return std::string(p.param.room); });

// Every key and button the solution uses, replaced by the control that the
// remapped settings give its action.
std::string remapped(std::string script) {
    // Left and right trade places on the pad: the left first goes to a name no script uses.
    for (auto [from, to] : {std::pair{"key a ", "key j "},
                            {"key d ", "key l "},
                            {"key w ", "key i "},
                            {"key return ", "key k "},
                            {"pad0 a ", "pad0 lb "},
                            {"pad0 b ", "pad0 y "},
                            {"pad0 x ", "pad0 rb "},
                            {"pad0 dpleft ", "pad0 swapped_left "},
                            {"pad0 dpright ", "pad0 dpleft "},
                            {"pad0 swapped_left ", "pad0 dpright "},
                            {"pad0 dpup ", "pad0 x "}})
        script = std::regex_replace(script, std::regex(from), to);
    return script;
}

const char* const kRemapped =
    "[keyboard]\nleft=j\nright=l\nup=i\naction=k\n"
    "[gamepad]\njump=lb\naction=y\nbone=rb\nsword=rt\nright=dpleft\nleft=dpright\nup=x\nrestart=a\n";

TEST_P(SettingsTrace, RemappedControlsGiveTheSamePlay) {
    const Level& l = GetParam();
    const std::string script = solution(l.room);
    ASSERT_NE(remapped(script), script);
    expect_same_play(play(l, script, ""), play(l, remapped(script), kRemapped), l.room);
}

// Stronger still for the settings that leave text boxes alone: the whole
// simulation state (every instance, both random streams) agrees with the
// committed check file of the solution, under other volumes, display, reduced
// flashing and remapped controls. (Text speed and door marks change the text
// boxes' own variables by design, so they are held to the trace above.)
TEST_P(SettingsTrace, TheWholeStateAgreesWithTheCheckFile) {
    const Level& l = GetParam();
    if (golden::rewriting()) GTEST_SKIP() << "check files are being written";
    const std::string settings = std::string(kRemapped) +
                                 "[audio]\nmusic=0\neffects=25\n[display]\nfullscreen=1\nvsync=0\n"
                                 "[accessibility]\nreduced_flashing=1\n";
    const std::string check = golden::source_path(std::string("assets/rooms/solutions/") + l.room + ".check");
    auto r = level_run(l, settings)
                 .trace(scenario::Trace::none)
                 .start(l.room)
                 .input(remapped(solution(l.room)))
                 .arg("--verify")
                 .arg(check)
                 .go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.file("stdout.txt").find("frames agree"), std::string::npos);
}

}  // namespace
