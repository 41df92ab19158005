// The menu rooms and the first levels of world 1 can be played through: each
// committed solution replay, run from a clean working directory, leaves its
// room by the way out the room was designed around.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/scenario.h"

namespace {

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

scenario::Result replay(const std::string& room, long long frames) {
    const std::string script = solution(room);
    EXPECT_FALSE(script.empty()) << "no solution for " << room;
    return scenario::Run().start(room).input(script).frames(frames).go();
}

// Rooms left through the world map: the door's colour picks the route.
struct MapExit {
    const char* room;
    const char* next;  // the level the map leads to, also written as unlocked
    double path;
    double reversed;
    bool records;  // exit doors write the run; the tutorial door does not
};

std::string room_of(const ::testing::TestParamInfo<MapExit>& p) { return p.param.room; }

class LeavesByTheMap : public ::testing::TestWithParam<MapExit> {};

TEST_P(LeavesByTheMap, TheSolutionTakesTheIntendedRoute) {
    const MapExit& e = GetParam();
    auto r = replay(e.room, 2000);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const long long left = frame_after_leaving(r, e.room);
    ASSERT_GT(left, 0) << e.room << " was never left";
    EXPECT_EQ(r.frame(left)["room"], "world1_map");
    // The route as the exit frame left it, before the map's walker reads it.
    const auto& route = r.frame(left - 1)["globals"];
    EXPECT_EQ(route["path"], e.path);
    EXPECT_EQ(route["pathreversed"], e.reversed);
    EXPECT_EQ(route["next"], e.next);
    EXPECT_NE(r.file("LevelsUnlocked.ini").find(std::string(e.next) + "=1"), std::string::npos)
        << r.file("LevelsUnlocked.ini");
    EXPECT_EQ(r.has_file(std::string(e.room) + ".ini"), e.records);
}

INSTANTIATE_TEST_SUITE_P(Rooms, LeavesByTheMap,
                         ::testing::Values(MapExit{"Main_Screen", "world1_level1", 1, 0, false},
                                           MapExit{"world1_level1", "world1_level2", 0, 0, true},
                                           MapExit{"world1_level2", "world1_level5", 4, 0, true},
                                           MapExit{"world1_level3", "world1_level2", 2, 1, true},
                                           MapExit{"world1_level4", "world1_level2", 3, 1, true}),
                         room_of);

}  // namespace
