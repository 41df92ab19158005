// The levels of world 2 can be played through: each committed solution
// replay, run from a clean working directory, leaves its room by the way out
// the room was designed around. An "a" level is replayed after its base
// level's solution, whose recording its past self then follows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/scenario.h"

namespace {

constexpr long long kFrames = 2500;

std::string solution(const std::string& room) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/rooms/solutions/" + room + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first frame of the run spent in another room than `room`; 0 if none.
long long frame_after_leaving(const scenario::Result& r, const std::string& room) {
    for (const auto& f : r.frames)
        if (f["room"] != room) return f["frame"].get<long long>();
    return 0;
}

// Plays `script` in `room`; when `base` is given, the recording that
// `base_script` leaves in `base` is put in the working directory first.
scenario::Result play(const std::string& room, const std::string& script, const std::string& base = "",
                      const std::string& base_script = "") {
    scenario::Run run;
    if (!base.empty()) {
        auto before = scenario::Run().start(base).input(base_script).frames(kFrames).go();
        EXPECT_NE(frame_after_leaving(before, base), 0) << "the base run never left " << base;
        run.file(base + ".ini", before.file(base + ".ini"));
    }
    return run.start(room).input(script).frames(kFrames).go();
}

struct LevelExit {
    const char* room;
    const char* base;  // the level whose run the past self replays, "" for none
    const char* next;  // the room the way out leads to
    double exit_x;     // where the way out stands: rooms with two doors to one room
    bool records;      // doors write the run; the gate to the end screen does not
    const char* star;  // the counted star taken on the way, "" for none
};

constexpr double kDoorReach = 150;

class World2Solution : public ::testing::TestWithParam<LevelExit> {};

TEST_P(World2Solution, LeavesByTheIntendedWayOut) {
    const LevelExit& e = GetParam();
    const std::string base = e.base;
    auto r = play(e.room, solution(e.room), base, base.empty() ? "" : solution(base));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    EXPECT_EQ(r.frame(left)["room"], e.next);
    EXPECT_NEAR(r.frame(left - 1)["player"]["x"].get<double>(), e.exit_x, kDoorReach);
    EXPECT_EQ(r.has_file(std::string(e.room) + ".ini"), e.records);
    if (!base.empty()) {
        EXPECT_FALSE(r.frame(2)["clone1"].is_null()) << "no past self in " << e.room;
    }
    if (*e.star) {
        EXPECT_NE(r.file("Stars.ini").find(std::string(e.star) + "=1"), std::string::npos) << r.file("Stars.ini");
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, World2Solution,
                         ::testing::Values(LevelExit{"world2_level1", "", "More_Levels", 6950, true, "world2_level1"},
                                           LevelExit{"world2_level2", "", "More_Levels", 8900, true, "world2_level2"}),
                         [](const ::testing::TestParamInfo<LevelExit>& p) { return std::string(p.param.room); });

}  // namespace
