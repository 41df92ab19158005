// Whole traces pinned to committed digests: two seeded soaks through many
// rooms with gamepads plugged in and pulled, and a base level followed by its
// "a" level with the past self. Any change to the simulation's random stream,
// the order of a frame, the view or any traced variable changes a digest, in
// the optimised build as in the sanitizer build. A change meant to alter the
// game is pinned anew with scripts/rewrite-checks.sh.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/golden.h"
#include "support/levels.h"
#include "support/scenario.h"

namespace {

const char* const kDigests = "tests/golden/trace_digests.txt";
const char* const kHeader =
    "# Digests (FNV-1a, 64 bits) of whole traces of the game; see tests/levels/test_golden_traces.cpp.\n"
    "# Rewritten by scripts/rewrite-checks.sh.\n";

// What moves by chance or by the frame order, besides the hero and the past self.
const char* const kSoakKinds =
    "camera,fallingleaf,fallingsnow,cloud1,cloud2,cloud3,enemy_new,enemy2_new,enemy3,enemy4,cannon,cannonball,"
    "cratealive,lever,pause,textbox,map_walker,star";
const char* const kLevelKinds = "camera,lever,levelbarrier,barrier,key,doorcolor,bone,playerdead,fallingleaf";

void expect_pinned(const std::string& name, const scenario::Result& r) {
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string digest = golden::file_digest(r.dir + "/trace.jsonl");
    ASSERT_FALSE(digest.empty()) << "no trace in " << r.dir;
    golden::DigestFile pinned(golden::source_path(kDigests));
    if (golden::rewriting()) {
        pinned.set_and_save(name, digest, kHeader);
        return;
    }
    EXPECT_EQ(digest, pinned.get(name))
        << "the trace of " << name << " changed (kept in " << r.dir
        << " with SS_KEEP_SCENARIOS=1); if that is meant, run scripts/rewrite-checks.sh";
}

struct Soak {
    unsigned long long seed;
    long long frames;
};

void PrintTo(const Soak& s, std::ostream* os) { *os << "seed " << s.seed << ", " << s.frames << " frames"; }

class GoldenSoak : public ::testing::TestWithParam<Soak> {};

TEST_P(GoldenSoak, TraceMatchesItsPinnedDigest) {
    const Soak& s = GetParam();
    auto r = scenario::Run()
                 .arg("--soak")
                 .arg(std::to_string(s.frames))
                 .seed(s.seed)
                 .trace_kinds(kSoakKinds)
                 .trace(scenario::Trace::raw)
                 .go();
    // The soak must really have gone through rooms and gamepads for its digest to mean much.
    const std::string report = r.file("stdout.txt");
    EXPECT_EQ(report.find(" 0 room jumps"), std::string::npos) << report;
    EXPECT_EQ(report.find(" 0 gamepad changes"), std::string::npos) << report;
    expect_pinned("soak_seed" + std::to_string(s.seed), r);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GoldenSoak, ::testing::Values(Soak{11, 9000}, Soak{12, 9000}),
                         [](const ::testing::TestParamInfo<Soak>& p) { return "seed" + std::to_string(p.param.seed); });

// The room's committed solution, traced; `recording` is put in the working
// directory first when given (the base level's, for a past self to follow).
scenario::Result traced_solution(const std::string& room, const std::string& recording = "") {
    const std::string script = levels::solution(room);
    scenario::Run run;
    if (!recording.empty()) run.file(room.substr(0, room.size() - 1) + ".ini", recording);
    run.start(room).input(script).frames(levels::replay_length(script)).trace_kinds(kLevelKinds);
    return run.trace(scenario::Trace::raw).go();
}

TEST(GoldenLevels, BaseLevelThenItsPastSelfLevelMatchTheirPinnedDigests) {
    auto base = traced_solution("world1_level5");
    expect_pinned("world1_level5", base);
    ASSERT_TRUE(base.has_file("world1_level5.ini"));
    expect_pinned("world1_level5a", traced_solution("world1_level5a", base.file("world1_level5.ini")));
}

}  // namespace
