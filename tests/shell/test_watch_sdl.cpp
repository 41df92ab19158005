// Live reload in the window: the game plays a fixture room with --watch
// while the test rewrites the room's file under it. A changed room starts
// again from the new file; a file that no longer loads shows its error on
// screen and in the log while the room plays on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

scenario::Map level_with_hero_at(double x) {
    scenario::Map m;
    m.add("ground_wall_alive", 0, 1536, {{"image_xscale", 12}, {"image_yscale", 2}});
    m.add("player", x, 1400);
    m.add("doordirect", 2800, 1536, {{"dest", "Main_Screen"}});
    return m;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits until the file holds `text`; false after `limit`.
bool wait_for(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (slurp(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Rewrites a file so that a watcher sees it changed even within the file
// system's time resolution: the size changes too.
void rewrite(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".new";
    std::ofstream(tmp) << text;
    fs::rename(tmp, path);
}

TEST(WatchSdl, AChangedRoomStartsAgainFromItsFileAndABrokenOneShowsItsErrorWhileItPlaysOn) {
    scenario::Run run;
    run.room("world1_level1", level_with_hero_at(400));
    const std::string dir = run.dir(), room_file = dir + "/rooms/world1_level1.tmj";
    // At the room speed, 300 frames are ten seconds: time for both rewrites.
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout -k 5 60 '" +
                            scenario::binary() +
                            "' --rooms rooms --room world1_level1 --watch --frames 300 --trace trace.jsonl "
                            "--trace-kinds player --log log.txt --screenshot shot.png --software-renderer "
                            "> stdout.txt 2> stderr.txt";
    auto game = std::async(std::launch::async, [&] { return std::system(cmd.c_str()); });

    ASSERT_TRUE(wait_for(dir + "/trace.jsonl", "\"frame\":30,", 30s)) << slurp(dir + "/stderr.txt");
    rewrite(room_file, level_with_hero_at(1200).json_text());
    EXPECT_TRUE(wait_for(dir + "/log.txt", "reloaded, the room starts again", 10s)) << slurp(dir + "/log.txt");
    rewrite(room_file, "{\"width\": 20, \"height\": ");
    EXPECT_TRUE(wait_for(dir + "/log.txt", "not valid JSON", 10s)) << slurp(dir + "/log.txt");

    const int status = game.get();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir + "/stderr.txt");
    const std::string log = slurp(dir + "/log.txt");
    EXPECT_NE(log.find("watch: rooms/world1_level1.tmj: reloaded"), std::string::npos) << log;
    EXPECT_NE(log.find("watch: rooms/world1_level1.tmj: not valid JSON"), std::string::npos) << log;

    // The hero stands where each file put it: at 400, then at 1200 after the
    // reload, and still there once the file is broken, to the last frame.
    std::ifstream trace(dir + "/trace.jsonl");
    std::string line;
    double first_x = -1, last_x = -1;
    long long frames = 0;
    bool moved = false;
    while (std::getline(trace, line)) {
        const auto f = nlohmann::json::parse(line);
        ++frames;
        if (f["player"].is_null()) continue;
        const double x = f["player"]["xstart"].get<double>();
        if (first_x < 0) first_x = x;
        moved = moved || x != last_x;
        last_x = x;
    }
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(first_x, 400);
    EXPECT_EQ(last_x, 1200);
    EXPECT_TRUE(moved);

    // The error stands on screen in its dark red pane at the top left.
    const picture::Picture shot(dir + "/shot.png");
    ASSERT_NE(shot.s, nullptr);
    const SDL_Color pane = shot.at(20, 20);
    EXPECT_GT(pane.r, pane.g + 40) << "no error pane at the top left";
    EXPECT_LT(pane.g, 60);
}

// Reloading is for the window; and a recorded session could not replay rooms
// that changed under it.
TEST(WatchSdl, WatchingNeedsTheWindowAndASessionThatIsNoRecording) {
    for (const char* other : {"--headless", "--record"}) {
        scenario::Run run;
        std::string cmd = run.shell_prefix() + "'" + scenario::binary() + "' --watch " + other +
                          (std::string(other) == "--record" ? " rec.txt" : "") + " --frames 2 > out.txt 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << other;
        EXPECT_NE(slurp(run.dir() + "/out.txt").find("--watch"), std::string::npos) << other;
    }
}

}  // namespace
