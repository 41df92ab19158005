// The mark over the hero where a past self shares the room, as the player
// sees it: a window under SDL's offscreen driver, the software renderer
// pinned, the picture read back from a PNG and the figures' places from the
// trace of the same run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

using nlohmann::json;

constexpr double kFloor = 640;  // the fixture's view stays on the room's top left corner

struct Shot {
    std::string png;
    json last;  // the trace of the frame drawn
};

Shot shoot(const std::string& room, bool past_self, const std::string& input, long long frames) {
    scenario::Map m;
    m.prop("background", "#204060");
    m.add("ground_wall_solid", 0, kFloor, {{"image_xscale", 16}});
    m.add("player", 400, kFloor);
    // The past self swaps places with the hero: the hero starts at 900, the past self at 400.
    if (past_self) m.add("clone1", 900, kFloor);
    scenario::Run run;
    run.room(room, m);
    Shot shot{run.dir() + "/shot.png", json()};
    std::ofstream(run.dir() + "/input.txt") << input;
    // The run's own save folder: no recording left by another run reaches the past self.
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --rooms rooms --room " +
                            room + " --input input.txt --frames " + std::to_string(frames) +
                            " --trace trace.jsonl --screenshot shot.png > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream trace(run.dir() + "/trace.jsonl");
    std::string line, last;
    while (std::getline(trace, line)) last = line;
    if (!last.empty()) shot.last = json::parse(last);
    return shot;
}

bool gold(SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 120; }

// Gold pixels in the strip above a figure's head, where the mark is drawn.
int gold_above(const picture::Picture& p, const json& frame, const json& figure) {
    const json& view = frame["view"];
    const double scale = 1280.0 / view["w"].get<double>();
    const double fx = figure["x"].get<double>(), top = figure["y"].get<double>() - 256;  // the box is 256 tall
    const int x0 = static_cast<int>((fx - 70 - view["x"].get<double>()) * scale);
    const int x1 = static_cast<int>((fx + 70 - view["x"].get<double>()) * scale);
    const int y0 = static_cast<int>((top - 200 - view["y"].get<double>()) * scale);
    const int y1 = static_cast<int>((top - 64 - view["y"].get<double>()) * scale);  // above the drawn hood
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.s->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.s->w, x1); ++x) n += gold(p.at(x, y));
    return n;
}

// The figure and the strip above its head lie inside the view.
bool in_sight(const json& frame, const json& figure) {
    const json& v = frame["view"];
    const double fx = figure["x"].get<double>(), fy = figure["y"].get<double>();
    const double vx = v["x"].get<double>(), vy = v["y"].get<double>();
    return fy - 256 - 200 >= vy && fy <= vy + v["h"].get<double>() && fx - 70 >= vx &&
           fx + 70 <= vx + v["w"].get<double>();
}

TEST(HeroMarkerPicture, MarksTheHeroAtTheStartAndWhereItMeetsItsPastSelf) {
    struct Case {
        const char* name;
        std::string room;
        bool past_self;
        std::string input;
        long long frames;
        bool marked;
    };
    // Walking left from frame 100 for 8 frames brings the hero onto its past self.
    const std::string walk_onto_past_self = "100 key a 1\n108 key a 0\n";
    const Case cases[] = {
        {"the first seconds of an \"a\" level", "world1_level5a", true, "", 10, true},
        {"later, the two figures apart", "world1_level5a", true, "", 120, false},
        {"later, the hero on its past self", "world1_level5a", true, walk_onto_past_self, 120, true},
        {"a level without a past self", "world1_level1", false, "", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shot shot = shoot(c.room, c.past_self, c.input, c.frames);
        picture::Picture p(shot.png);
        ASSERT_NE(p.s, nullptr);
        ASSERT_TRUE(shot.last.contains("player")) << "no trace";
        EXPECT_TRUE(in_sight(shot.last, shot.last["player"]));
        EXPECT_EQ(gold_above(p, shot.last, shot.last["player"]) > 40, c.marked)
            << gold_above(p, shot.last, shot.last["player"]) << " gold pixels over the hero";
        if (c.past_self && !c.marked) {
            EXPECT_TRUE(in_sight(shot.last, shot.last["clone1"]));
            EXPECT_EQ(gold_above(p, shot.last, shot.last["clone1"]), 0)
                << "the past self is drawn as the rules give it";
        }
    }
}

}  // namespace
