// The camera nudge (arrow keys, right stick) at every level's normal view: a
// room with the level's own view settings, the hero standing still on a floor
// in its middle, far from the room's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"

namespace {

constexpr double kNudge = 60;       // pixels per frame of a fully pushed control
constexpr long long kSettled = 40;  // the camera has caught up with the standing hero
constexpr long long kShort = 3;     // frames of a short push
constexpr long long kLong = 40;     // frames of a long one

std::vector<std::string> levels() {
    return {"world1_level1", "world1_level2", "world1_level3",  "world1_level4", "world1_level5", "world1_level5a",
            "world1_level6", "world1_level7", "world1_level7a", "world1_level8", "world1_level9", "world2_level1",
            "world2_level2", "world2_level3", "world2_level3a", "world2_level4", "world2_level5", "world2_level5a"};
}

nlohmann::json room_file(const std::string& level) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/rooms/" + level + ".tmj");
    return nlohmann::json::parse(in);
}

double map_property(const nlohmann::json& room, const std::string& name, double otherwise) {
    for (const auto& p : room["properties"])
        if (p["name"] == name) return p["value"].get<double>();
    return otherwise;
}

// How far the camera may stand off the view's middle before the view follows:
// a view at rest may stand anywhere within twice that, so a let-go nudge eases
// back to within that much of where it started.
std::pair<double, double> follow_slack(const std::string& level) {
    const nlohmann::json room = room_file(level);
    const double w = map_property(room, "view_w", 1280), h = map_property(room, "view_h", 720);
    return {w - 2 * std::min(w / 2, map_property(room, "view_hborder", w / 2)),
            h - 2 * std::min(h / 2, map_property(room, "view_vborder", h / 2))};
}

// The level's room in miniature: its view settings, a wide floor and the hero.
scenario::Map view_of(const std::string& level) {
    const nlohmann::json room = room_file(level);
    scenario::Map m;
    m.width = 8192;
    m.height = 4096;
    for (const auto& p : room["properties"]) {
        const std::string name = p["name"];
        if (name.rfind("view_", 0) == 0 || name.rfind("port_", 0) == 0) m.prop(name, p["value"]);
    }
    m.add("ground_wall_solid", 0, 2560, {{"image_xscale", 32}, {"image_yscale", 2}});
    m.add("player", 4096, 2400);
    return m;
}

struct Control {
    const char* name;
    const char* push;  // the control, pushed fully
    const char* let_go;
    double dx, dy;  // the way the view should go
};

const Control kControls[] = {
    {"right arrow", "key right 1", "key right 0", 1, 0},
    {"left arrow", "key left 1", "key left 0", -1, 0},
    {"down arrow", "key down 1", "key down 0", 0, 1},
    {"up arrow", "key up 1", "key up 0", 0, -1},
    {"right stick right", "pad0 rightx 1", "pad0 rightx 0", 1, 0},
    {"right stick up", "pad0 righty -1", "pad0 righty 0", 0, -1},
};

class ViewNudge : public ::testing::TestWithParam<std::string> {};

TEST_P(ViewNudge, MovesTheViewWhileHeldAndLetsItBackAfter) {
    for (const Control& c : kControls) {
        const long long from = kSettled + 1, until = kSettled + kLong;
        const std::string script = "1 pad0 connect\n" + std::to_string(from) + " " + c.push + "\n" +
                                   std::to_string(until + 1) + " " + c.let_go + "\n";
        auto r = scenario::Run()
                     .room(GetParam(), view_of(GetParam()))
                     .start(GetParam())
                     .input(script)
                     .frames(until + kLong)
                     .go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        auto view_at = [&](long long f) {
            const auto& v = r.frame(f)["view"];
            return std::pair{v["x"].get<double>(), v["y"].get<double>()};
        };
        const auto [x0, y0] = view_at(kSettled);
        // Each frame of a short push moves the view by the whole nudge.
        const auto [xs, ys] = view_at(kSettled + kShort);
        EXPECT_DOUBLE_EQ(xs - x0, c.dx * kNudge * kShort) << c.name;
        EXPECT_DOUBLE_EQ(ys - y0, c.dy * kNudge * kShort) << c.name;
        // Held on, it goes further but keeps the hero in sight.
        const auto [xl, yl] = view_at(until);
        EXPECT_GT((xl - x0) * c.dx + (yl - y0) * c.dy, kNudge * kShort) << c.name;
        const auto& hero = r.frame(until)["player"];
        const auto& v = r.frame(until)["view"];
        EXPECT_GT(hero["x"].get<double>(), v["x"].get<double>()) << c.name;
        EXPECT_LT(hero["x"].get<double>(), v["x"].get<double>() + v["w"].get<double>()) << c.name;
        EXPECT_GT(hero["y"].get<double>(), v["y"].get<double>()) << c.name;
        EXPECT_LT(hero["y"].get<double>(), v["y"].get<double>() + v["h"].get<double>()) << c.name;
        // Let go, it comes back to the hero, as far as the follow brings it.
        const auto [xb, yb] = view_at(until + kLong);
        const auto [slack_x, slack_y] = follow_slack(GetParam());
        EXPECT_LE(std::abs(xb - x0), slack_x) << c.name;
        EXPECT_LE(std::abs(yb - y0), slack_y) << c.name;
    }
}

std::string room_name(const ::testing::TestParamInfo<std::string>& p) { return p.param; }

INSTANTIATE_TEST_SUITE_P(EveryLevel, ViewNudge, ::testing::ValuesIn(levels()), room_name);

}  // namespace
