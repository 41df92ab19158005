// Every committed solution script has a check file beside it, and its replay
// agrees with that file, in this build as in the other: the same file passes
// the optimised and the sanitizer build. An "a" level replays after its base
// level's solution, whose recording its past self follows. Also the command
// line of --verify and --verify-write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/room_sheets.h"
#include "support/golden.h"
#include "support/levels.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using levels::replay_length;
using levels::solution;

const std::string kSolutions = "assets/rooms/solutions/";

struct Solution {
    std::string room;
    std::string base;  // the level whose recording the past self replays, "" for none
};

void PrintTo(const Solution& s, std::ostream* os) { *os << s.room; }

// The committed solutions; an "a" level's base is its name without the "a".
std::vector<Solution> committed_solutions() {
    std::vector<std::string> rooms;
    for (const auto& e : fs::directory_iterator(golden::source_path(kSolutions)))
        if (e.path().extension() == ".txt") rooms.push_back(e.path().stem().string());
    std::sort(rooms.begin(), rooms.end());
    std::vector<Solution> out;
    for (const auto& room : rooms) {
        std::string base = room.back() == 'a' ? room.substr(0, room.size() - 1) : "";
        if (std::find(rooms.begin(), rooms.end(), base) == rooms.end()) base.clear();
        out.push_back({room, base});
    }
    return out;
}

std::string check_path(const std::string& room) { return golden::source_path(kSolutions + room + ".check"); }

// A run of `script` from the solution's room ("" for the game's start); for
// an "a" level, after its base level's solution, whose recording it needs.
scenario::Run solution_run(const Solution& s, const std::string& script) {
    scenario::Run run;
    run.trace(scenario::Trace::none).input(script);
    if (!s.room.empty()) run.start(s.room);
    if (!s.base.empty()) {
        const std::string base_script = solution(s.base);
        auto before = scenario::Run()
                          .trace(scenario::Trace::none)
                          .start(s.base)
                          .input(base_script)
                          .frames(replay_length(base_script))
                          .go();
        EXPECT_TRUE(before.has_file(s.base + ".ini")) << "the base run never left " << s.base;
        run.file(s.base + ".ini", before.file(s.base + ".ini"));
    }
    return run;
}

class CheckFiles : public ::testing::TestWithParam<Solution> {};

TEST_P(CheckFiles, SolutionReplaysAsItsCheckFileSays) {
    const Solution& s = GetParam();
    const std::string script = solution(s.room);
    scenario::Run run = solution_run(s, script);
    if (golden::rewriting()) run.frames(replay_length(script)).arg("--verify-write").arg(check_path(s.room));
    else run.arg("--verify").arg(check_path(s.room));
    auto r = run.go();
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << "\nif the change is meant, run scripts/rewrite-checks.sh";
    if (!golden::rewriting()) {
        EXPECT_NE(r.file("stdout.txt").find("frames agree"), std::string::npos);
    }
}

// ---- the rooms' sheet lists ----

// The game's start: the controller screen, A pressed, on to the main screen.
const char* const kStartScript = "1 pad0 connect\n40 pad0 a 1\n41 pad0 a 0\n200 pad0 a 0\n";

// What every committed solution draws, room by room, the start of the game,
// and the first seconds of every room that has no solution, left alone.
rt::RoomSheets recorded_sheet_lists() {
    std::vector<std::pair<Solution, std::string>> runs{{Solution{"", ""}, kStartScript}};
    for (const Solution& s : committed_solutions()) runs.emplace_back(s, solution(s.room));
    for (const auto& e : fs::directory_iterator(golden::source_path("assets/rooms"))) {
        const std::string room = e.path().stem().string();
        if (e.path().extension() == ".tmj" && !fs::exists(golden::source_path(kSolutions + room + ".txt")))
            runs.emplace_back(Solution{room, ""}, "1 pad0 connect\n");
    }
    rt::RoomSheets all;
    for (const auto& [s, script] : runs) {
        scenario::Run run = solution_run(s, script);
        run.frames(replay_length(script)).arg("--record-sheets").arg(run.dir() + "/sheets.txt");
        const scenario::Result r = run.go();
        EXPECT_EQ(r.exit_code, 0) << (s.room.empty() ? "the start" : s.room) << ": " << r.stderr_text;
        rt::RoomSheets one;
        std::string error;
        EXPECT_TRUE(rt::read_room_sheets(r.dir + "/sheets.txt", one, error)) << error;
        all.merge(one);
    }
    return all;
}

// The window keeps only the sheets the lists give the room at hand and the
// rooms after it: a list that no longer says what a room draws would make
// the game load art in the middle of play.
TEST(RoomSheetLists, AreWhatTheSolutionsAndTheStartDrawInEveryRoom) {
    const std::string path = golden::source_path(std::string("assets/rooms/") + rt::kRoomSheetsFile);
    const rt::RoomSheets recorded = recorded_sheet_lists();
    ASSERT_GE(recorded.rooms.size(), committed_solutions().size());
    if (golden::rewriting()) {
        std::ofstream(path) << rt::room_sheets_text(recorded);
        return;
    }
    rt::RoomSheets committed;
    std::string error;
    ASSERT_TRUE(rt::read_room_sheets(path, committed, error)) << error;
    for (const auto& [room, list] : recorded.rooms) {
        SCOPED_TRACE(room);
        const auto found = committed.rooms.find(room);
        ASSERT_NE(found, committed.rooms.end()) << "no list for the room; run scripts/rewrite-checks.sh";
        for (const auto& [sheet, scale] : list.sheets) {
            const auto at = found->second.sheets.find(sheet);
            EXPECT_TRUE(at != found->second.sheets.end() && at->second >= scale)
                << sheet << " is drawn at " << scale << " but the list "
                << (at == found->second.sheets.end() ? "lacks it" : "says less") << "; run scripts/rewrite-checks.sh";
        }
        EXPECT_EQ(found->second.next, list.next) << "run scripts/rewrite-checks.sh";
    }
    EXPECT_EQ(rt::room_sheets_text(committed), rt::room_sheets_text(recorded))
        << "the list holds sheets no replay draws; run scripts/rewrite-checks.sh";
}

// In the window, every solution finds the art it draws made ready ahead: no
// sheet is loaded on the spot because no list gave it to the room, nor
// decoded again because it was drawn larger than kept. (The first room's
// sheets may be awaited: the run starts in it.)
class SdlSheetResidency : public ::testing::TestWithParam<Solution> {};

TEST_P(SdlSheetResidency, SolutionsNeverLoadArtWhenItIsDrawn) {
    const Solution& s = GetParam();
    const std::string script = solution(s.room);
    scenario::Run run = solution_run(s, script);
    std::ofstream(run.dir() + "/input.txt") << script;  // the base level's recording is there already
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --unpaced --window 640x360 --art-report --room " + s.room +
                            " --input input.txt --frames " + std::to_string(replay_length(script)) + " > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    scenario::Result r;
    r.dir = run.dir();
    const std::string out = r.file("out.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("sprite sheets: 0 loaded when drawn, "), std::string::npos) << out;
    EXPECT_NE(out.find(" awaited, 0 made sharper when drawn"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Solutions, SdlSheetResidency, ::testing::ValuesIn(committed_solutions()),
                         [](const ::testing::TestParamInfo<Solution>& p) { return p.param.room; });

INSTANTIATE_TEST_SUITE_P(Solutions, CheckFiles, ::testing::ValuesIn(committed_solutions()),
                         [](const ::testing::TestParamInfo<Solution>& p) { return p.param.room; });

// The window runs the same game as the headless runs that wrote the files:
// a solution replayed in a real (offscreen) window with its mixer agrees too.
TEST(SdlWindowReplay, AgreesWithTheCheckFileWrittenHeadless) {
    scenario::Run run;
    std::ofstream(run.dir() + "/input.txt") << solution("world1_level1");
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() +
                            "' --software-renderer --unpaced --window 320x180 --room world1_level1" +
                            " --input input.txt --verify '" + check_path("world1_level1") + "' > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    scenario::Result r;
    r.dir = run.dir();
    EXPECT_EQ(status, 0) << r.file("out.txt");
    EXPECT_NE(r.file("out.txt").find("frames agree"), std::string::npos) << r.file("out.txt");
}

// ---- the command line ----

// A short replay of world1_level1 and its check file, written once per test.
class VerifyCommand : public ::testing::Test {
protected:
    static constexpr const char* kScript = "1 pad0 connect\n2 key d 1\n120 key space 1\n121 key space 0\n";
    void SetUp() override {
        writer_.trace(scenario::Trace::none).start("world1_level1").input(kScript).frames(400);
        writer_.arg("--verify-write").arg(writer_.dir() + "/run.check");
        auto w = writer_.go();
        ASSERT_EQ(w.exit_code, 0) << w.stderr_text;
        check_ = w.file("run.check");
        ASSERT_NE(check_.find("@ 300 "), std::string::npos) << check_;
    }
    scenario::Result verify(const std::string& script, std::vector<std::string> extra = {}) const {
        scenario::Run run;
        run.trace(scenario::Trace::none).file("run.check", check_).start("world1_level1").input(script);
        run.arg("--verify").arg(run.dir() + "/run.check");
        for (const auto& a : extra) run.arg(a);
        return run.go();
    }
    scenario::Run writer_;
    std::string check_;
};

TEST_F(VerifyCommand, StopsAtTheFirstCheckThatDiffersNamingFrameAndVariable) {
    struct Case {
        const char* script;
        int exit_code;
        const char* message;  // in the error output, "" for none
    };
    const Case cases[] = {
        {kScript, 0, ""},
        // The jump comes a frame late: the first check after it, at 150, differs.
        {"1 pad0 connect\n2 key d 1\n121 key space 1\n122 key space 0\n", 1, "run.check: frame 150: "},
        // The hero stops walking on frame 200: the check at 300 differs.
        {"1 pad0 connect\n2 key d 1\n120 key space 1\n121 key space 0\n200 key d 0\n", 1, "run.check: frame 300: "},
    };
    for (const Case& c : cases) {
        auto r = verify(c.script);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.script << r.stderr_text;
        EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
        if (c.exit_code == 1) {
            EXPECT_NE(r.stderr_text.find(", the check file has "), std::string::npos) << r.stderr_text;
        }
    }
}

TEST_F(VerifyCommand, RunsAsLongAndWithTheSeedOfItsFile) {
    auto longer = verify(kScript, {"--frames", "360"});
    EXPECT_EQ(longer.exit_code, 1);
    EXPECT_NE(longer.stderr_text.find("the run ended after 360 frames; the check file's run lasted 400 frames"),
              std::string::npos)
        << longer.stderr_text;
    auto seeded = verify(kScript, {"--seed", "2"});
    EXPECT_EQ(seeded.exit_code, 2);
    EXPECT_NE(seeded.stderr_text.find("--seed 2: "), std::string::npos) << seeded.stderr_text;
    EXPECT_EQ(verify(kScript, {"--seed", "1"}).exit_code, 0);
}

TEST_F(VerifyCommand, MalformedMissingOrUnwritableCheckFilesAreRefused) {
    scenario::Run run;
    run.trace(scenario::Trace::none).file("bad.check", "secondself check file\nseed 1\nframes ten\n");
    run.start("world1_level1").input(kScript).arg("--verify").arg(run.dir() + "/bad.check");
    auto r = run.go();
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.stderr_text.find("bad.check:3: expected a number, got 'ten'"), std::string::npos) << r.stderr_text;
    scenario::Run missing;
    missing.trace(scenario::Trace::none).start("world1_level1").arg("--verify").arg(missing.dir() + "/none.check");
    auto m = missing.go();
    EXPECT_EQ(m.exit_code, 2);
    EXPECT_NE(m.stderr_text.find("none.check: cannot read the check file"), std::string::npos) << m.stderr_text;
    scenario::Run unwritable;
    unwritable.trace(scenario::Trace::none).start("world1_level1").frames(10);
    auto u = unwritable.arg("--verify-write").arg(unwritable.dir() + "/no/such/dir/run.check").go();
    EXPECT_EQ(u.exit_code, 2);
    EXPECT_NE(u.stderr_text.find("run.check: cannot write the check file"), std::string::npos) << u.stderr_text;
}

}  // namespace
