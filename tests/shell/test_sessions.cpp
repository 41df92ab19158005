// Recorded sessions: --record writes what the session's frames latched as an
// input script, with the save files it began with beside it; --replay plays
// it again from those files to the same trace.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/levels.h"
#include "support/scenario.h"

namespace {

using levels::solution;

void expect_same_trace(const scenario::Result& a, const scenario::Result& b) {
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        if (a.frames[i] != b.frames[i]) {
            ADD_FAILURE() << "the traces part at frame " << i + 1;
            return;
        }
}

struct Session {
    const char* room;
    const char* base;  // whose recording the past self follows: a save file the session begins with
    long long frames;
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.room; }

class RecordedSession : public ::testing::TestWithParam<Session> {};

// The session changes its own save files (the routing unlocks a level, the
// door writes a recording), so only the copies kept beside the recording
// give the replay the state the session began with.
TEST_P(RecordedSession, ReplaysToTheSameTrace) {
    const Session& s = GetParam();
    scenario::Run session;
    session.file("LevelsUnlocked.ini", "[unlocked]\nworld1_level3=1\n").file("Stars.ini", "[stars]\nworld2_level1=1\n");
    if (*s.base) {
        auto base = scenario::Run().start(s.base).input(solution(s.base)).frames(2500).go();
        session.file(std::string(s.base) + ".ini", base.file(std::string(s.base) + ".ini"));
    }
    const std::string recording = session.dir() + "/session.txt";
    auto live = session.start(s.room).input(solution(s.room)).frames(s.frames).arg("--record").arg(recording).go();
    ASSERT_EQ(live.exit_code, 0) << live.stderr_text;
    ASSERT_EQ(live.frames.size(), static_cast<std::size_t>(s.frames));

    auto replay = scenario::Run().arg("--replay").arg(recording).frames(s.frames * 2).go();
    ASSERT_EQ(replay.exit_code, 0) << replay.stderr_text;
    expect_same_trace(live, replay);
}

INSTANTIATE_TEST_SUITE_P(Solutions, RecordedSession,
                         ::testing::Values(Session{"world1_level1", "", 300},
                                           Session{"world1_level5a", "world1_level5", 700},
                                           Session{"world2_level4", "", 900}),
                         [](const ::testing::TestParamInfo<Session>& p) { return std::string(p.param.room); });

// The recording holds the keys pressed; the session's own settings say which
// action each one was.
TEST(RecordedSession, ReplaysWithTheControlsTheSessionHadMapped) {
    scenario::Run session;
    session.file("settings.ini", "[keyboard]\nright=l\njump=k\n");
    const std::string recording = session.dir() + "/session.txt";
    auto live = session.start("world1_level1")
                    .input("2 key l 1\n20 key k 1\n21 key k 0\n90 key l 0\n")
                    .frames(120)
                    .arg("--record")
                    .arg(recording)
                    .go();
    ASSERT_EQ(live.exit_code, 0) << live.stderr_text;
    ASSERT_NE(live.frame(1)["player"]["x"], live.last()["player"]["x"]) << "the remapped keys moved nothing";
    auto replay = scenario::Run().arg("--replay").arg(recording).frames(240).go();
    ASSERT_EQ(replay.exit_code, 0) << replay.stderr_text;
    expect_same_trace(live, replay);
}

TEST(RecordedSession, TheRecordingIsAnInputScriptThatEndsWhereTheSessionEnded) {
    scenario::Run session;
    const std::string recording = session.dir() + "/session.txt";
    auto live =
        session.start("world1_level1").input(solution("world1_level1")).frames(120).arg("--record").arg(recording).go();
    ASSERT_EQ(live.exit_code, 0) << live.stderr_text;
    // Played with --input from the same save files, it is the same session.
    auto again = scenario::Run().start("world1_level1").input(live.file("session.txt")).frames(1000).go();
    expect_same_trace(live, again);
    EXPECT_TRUE(live.has_file("session.txt.saves/session.ini"));
}

std::size_t lines_in(const std::string& path) {
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// A session ended by SIGTERM stops between two frames and completes its
// recording, which replays to the frames the session ran.
TEST(RecordedSession, AStoppedSessionLeavesACompleteRecording) {
    scenario::Run dir;
    const std::string recording = dir.dir() + "/session.txt", trace = dir.dir() + "/live.jsonl";
    std::ofstream(dir.dir() + "/walk.txt") << "1 pad0 connect\n2 pad0 dpright 1\n40 pad0 a 1\n41 pad0 a 0\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.dir().c_str()) != 0) _exit(99);
        const std::string bin = scenario::binary();
        execl(bin.c_str(), bin.c_str(), "--headless", "--room", "world1_level1", "--input", "walk.txt", "--frames",
              "100000000", "--record", recording.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    // Stopped once it is well into the level, wherever that falls in a frame.
    for (int wait = 0; wait < 1000 && lines_in(trace) < 60; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of stopping between frames";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    std::ifstream live_trace(trace);
    std::vector<std::string> live;
    for (std::string line; std::getline(live_trace, line);) live.push_back(line);
    ASSERT_GT(live.size(), 30u) << "stopped before the session got going";

    auto replay =
        scenario::Run().arg("--replay").arg(recording).frames(static_cast<long long>(live.size()) + 1000).go();
    ASSERT_EQ(replay.exit_code, 0) << replay.stderr_text;
    ASSERT_EQ(replay.frames.size(), live.size());
    EXPECT_EQ(replay.frames.front(), nlohmann::json::parse(live.front()));
    EXPECT_EQ(replay.frames.back(), nlohmann::json::parse(live.back()));
}

TEST(RecordedSession, CommandsThatCannotWorkAreRefused) {
    scenario::Run dir;
    std::ofstream(dir.dir() + "/lone.txt") << "1 key a 1\n";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--record", "rec.txt", "--soak", "10"}, "--soak"},
        {{"--replay", "lone.txt"}, "lone.txt.saves"},
        {{"--replay", "lone.txt", "--room", "Main_Screen"}, "--room"},
        {{"--record", "lone.txt/rec.txt", "--frames", "5"}, "lone.txt/rec.txt"},
        {{"--game-speed", "60", "--frames", "5"}, "--game-speed"},
        {{"--replay-controls", "lone.txt"}, "--replay"},
    };
    for (const Case& c : cases) {
        scenario::Run run;
        run.file("lone.txt", "1 key a 1\n");
        for (const std::string& a : c.args) run.arg(a);
        auto r = run.go();
        EXPECT_NE(r.exit_code, 0) << c.args[0];
        EXPECT_NE((r.stderr_text + r.file("stdout.txt")).find(c.says), std::string::npos)
            << c.args[0] << ": " << r.stderr_text << r.file("stdout.txt");
    }
}

}  // namespace
