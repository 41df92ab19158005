// Ground walls: which piece each tile draws and which collision pieces a
// wall places; the single-image pieces; the extending ladder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hero_rooms.h"
#include "player/ground_pieces.h"
#include "player/ground_walls.h"
#include "progress/progress_world.h"
#include "support/recording_renderer.h"

namespace {

using game::GroundPiece;
using hero_test::kFloor;

// Rows and columns count from 1, so the last tile of a row is i = w.
std::vector<std::string> row_of(int j, int w, int h) {
    std::vector<std::string> out;
    for (int i = 1; i <= w; ++i) out.push_back(game::ground_piece_sprite(game::ground_piece(i, j, w, h)));
    return out;
}

// In a wall one piece wide, the single column is both first and last, and the right-hand piece
// wins: 1 x 3 starts with ground_tr. A wall one piece high has its own set instead of the top or
// bottom pieces, and a 2 x 2 wall has no middle at all.
TEST(GroundWall, EachTilePicksItsPieceByRowAndColumn) {
    struct Case {
        int w, h, row;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {1, 1, 1, {"ground_1r"}},
        {3, 1, 1, {"ground_1l", "ground_1m", "ground_1r"}},
        {3, 3, 1, {"ground_tl", "ground_tm", "ground_tr"}},
        {3, 3, 2, {"ground_l", "ground_c", "ground_r"}},
        {3, 3, 3, {"ground_bl", "ground_bm", "ground_br"}},
        {1, 3, 1, {"ground_tr"}},
        {1, 3, 2, {"ground_r"}},
        {2, 2, 2, {"ground_bl", "ground_br"}},
    };
    for (const Case& c : cases) EXPECT_EQ(row_of(c.row, c.w, c.h), c.pieces) << c.w << "x" << c.h << " row " << c.row;
}

// Zero and negative scales give 1, and 2.4 gives 2. The cap of 1024 matters for a value like
// 1e300, which fits no integer type and would be undefined behaviour to convert directly.
TEST(GroundWall, BadScalesCountAsOnePieceAndHugeOnesAreBounded) {
    EXPECT_EQ(game::piece_count(0), 1);
    EXPECT_EQ(game::piece_count(-3), 1);
    EXPECT_EQ(game::piece_count(2.4), 2);
    EXPECT_EQ(game::piece_count(1e300), 1024);
}

// The body's vertical scale is the wall's height less 2, so a height of 4 gives 2. At height 2 the
// body is still placed, with scale 0; only a wall one piece high has none.
TEST(GroundWall, PlacesATopPieceAndForTallerWallsABodyPieceTwoRowsShort) {
    struct Case {
        const char* wall;
        int high;
        const char* top;
        const char* body;
        double body_scale;  // -1: none
    };
    const Case cases[] = {
        {"ground_wall_alive", 1, "alive_mask", "alive_body_mask", -1},
        {"ground_wall_alive", 2, "alive_mask", "alive_body_mask", 0},
        {"ground_wall_dead", 4, "dead_mask", "dead_body_mask", 2},
        {"ground_wall_solid", 3, "solid_top_mask", "solid_body_mask", 1},
    };
    for (const Case& c : cases) {
        scenario::Map m;
        m.add(c.wall, 512, 768, {{"image_xscale", 3}, {"image_yscale", c.high}});
        // The wall's own kind is listed too, since its life state is read at the end.
        const std::string kinds = std::string(c.top) + "," + c.body + "," + c.wall;
        auto r = hero_test::run(m, "", 1, kinds);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        const auto& in = r.frame(1)["instances"];
        ASSERT_EQ(in[c.top].size(), 1u) << c.wall << " " << c.high;
        EXPECT_EQ(in[c.top][0]["x"], 512);
        EXPECT_EQ(in[c.top][0]["y"], 768);
        EXPECT_EQ(in[c.top][0]["image_xscale"], 3);
        if (c.body_scale < 0) {
            EXPECT_TRUE(in[c.body].empty()) << c.wall << " " << c.high;
        } else {
            ASSERT_EQ(in[c.body].size(), 1u) << c.wall << " " << c.high;
            // The body begins one piece, 256 px, below the top piece.
            EXPECT_EQ(in[c.body][0]["y"], 768 + 256);
            EXPECT_EQ(in[c.body][0]["image_xscale"], 3);
            EXPECT_EQ(in[c.body][0]["image_yscale"], c.body_scale);
        }
        const auto& wall = in[c.wall][0];
        // A solid wall carries life state 1, the same as an alive one.
        EXPECT_EQ(wall["lifestate"], std::string(c.wall) == "ground_wall_dead" ? 0 : 1);
    }
}

// Depth is the negated y, and the smaller depth is drawn in front. The wall at 900 gets -900 and
// so covers the one at 700.
TEST(GroundWall, DeadWallsDrawLowerOnesInFront) {
    scenario::Map m;
    m.add("ground_wall_dead", 0, 700);
    m.add("ground_wall_dead", 0, 900);
    auto r = hero_test::run(m, "", 1, "ground_wall_dead");
    EXPECT_EQ(r.frame(1)["instances"]["ground_wall_dead"][0]["depth"], -700);
    EXPECT_EQ(r.frame(1)["instances"]["ground_wall_dead"][1]["depth"], -900);
}

// The renderer sends a run of one opaque sprite as one batch: a wall draws
// its inside first, then its rim, and still every piece once, where it lies.
TEST(GroundWall, DrawsItsInsideFirstThenItsRimEachPieceOnceInItsPlace) {
    struct Case {
        // The number of tiles that touch no edge: 5 x 3 leaves (5 - 2) * (3 - 2) = 3, while a wall
        // one piece wide or high leaves none.
        int wide, high, inside;
    };
    // The view shows 1280 x 720: three rows of pieces.
    for (const Case c : {Case{5, 3, 3}, Case{4, 3, 2}, Case{3, 1, 0}, Case{1, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.wide) + " x " + std::to_string(c.high));
        progress_test::ProgressWorld game(game::end_screen);
        rt::World& w = game.world();
        recording::Renderer picture;
        w.draw().set_renderer(&picture);
        rt::Instance& wall = w.create(rt::KindRegistry::global().get("ground_wall_alive"), 0, 0);
        // The scales have to be set before the frame runs, as the drawing takes its number of
        // tiles from them.
        wall.image_xscale = c.wide;
        wall.image_yscale = c.high;
        game.frame();
        std::vector<std::string> order;
        std::set<std::pair<double, double>> places;
        for (const recording::Drawn& d : picture.drawn) {
            // Anything else the room draws is skipped; only sprites whose name starts with ground_
            // count.
            if (!d.sprite || d.sprite->name.rfind("ground_", 0) != 0) continue;
            order.push_back(d.sprite->name);
            EXPECT_TRUE(places.insert({d.box.left, d.box.top}).second) << "twice at " << d.box.left << ", " << d.box.top;
            EXPECT_EQ(d.box.right - d.box.left, 256);
        }
        EXPECT_EQ(places.size(), static_cast<std::size_t>(c.wide * c.high));
        // Splits the drawing order at the first rim piece. Everything before it is inside, so its
        // index must equal the expected number, and no ground_c may follow it.
        const auto first_rim = std::find_if(order.begin(), order.end(), [](const std::string& n) { return n != "ground_c"; });
        EXPECT_EQ(first_rim - order.begin(), c.inside);
        EXPECT_EQ(std::count(first_rim, order.end(), "ground_c"), 0) << "an inside piece after the rim";
        // Together with the size check above, this proves that the places drawn are exactly the
        // grid of 256 px steps.
        for (int i = 0; i < c.wide; ++i)
            for (int j = 0; j < c.high; ++j) EXPECT_EQ(places.count({256.0 * i, 256.0 * j}), 1u) << i << ", " << j;
    }
}

// The hero is created before the wall exists, so its drop at the start has to wait until the whole
// layout is in place. It falls 6 px in a first frame without ground, so standing on the floor in
// frame 1 cannot come from plain falling.
TEST(GroundWall, TheHeroLandsOnAWallPlacedAfterItInTheRoom) {
    scenario::Map m;
    m.add("player", 1000, 300);
    m.add("ground_wall_alive", 0, kFloor, {{"image_xscale", 8}, {"image_yscale", 2}});
    auto r = hero_test::run(m, "", 2);
    EXPECT_EQ(hero_test::hero(r, 1, "y"), kFloor);
    EXPECT_EQ(hero_test::hero(r, 2, "y"), kFloor);
}

// Each channel moves halfway to a fixed orange. Red 0xBF becomes (191 + 255) / 2 = 223, which is
// 0xDF. The two inputs differ by 64 in each channel and the results by 32.
TEST(GroundPieces, TheAlwaysSolidPieceIsTintedTowardOrangeOnceMore) {
    EXPECT_EQ(game::solid_oval_tint(rt::colors::white), rt::Color::rgb(0xFFCF9F));
    EXPECT_EQ(game::solid_oval_tint(rt::Color::rgb(0xBFBFBF)), rt::Color::rgb(0xDFAF7F));
}

// The hero is alive here, yet the dead piece stays at 0.5 and the alive one at 1.
TEST(GroundPieces, TheDeadPieceKeepsHalfAlphaInEitherWorld) {
    scenario::Map m = hero_test::floor_room();
    m.add("player", 1000, kFloor);
    m.add("ground_oval_right_dead", 2000, 500);
    m.add("ground_oval_right_alive", 2000, 100);
    auto r = hero_test::run(m, "", 1, "ground_oval_right_dead,ground_oval_right_alive");
    EXPECT_EQ(r.frame(1)["instances"]["ground_oval_right_dead"][0]["alpha"], 0.5);
    EXPECT_EQ(r.frame(1)["instances"]["ground_oval_right_dead"][0]["image_speed"], 0);
    EXPECT_EQ(r.frame(1)["instances"]["ground_oval_right_alive"][0]["alpha"], 1);
}

// The first ladder listed is the moving one and the second is the fixed one. The moving one stands
// at 1000 - f in frame f and reaches 491 in frame 509, so 520 frames also show that it stays
// there.
TEST(ExtendingLadder, RisesAPixelAFrameToItsReachWhilePoweredAndSinksBackAfter) {
    scenario::Map m;
    // Its own box reaches 512 px above its origin at y 1000.
    m.add("ladder2", 1000, 1000, {{"powered", 1}});
    auto r = hero_test::run(m, "", 520, "ladder,ladder2,laddertop");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    auto moving_y = [&](long long f) { return r.frame(f)["instances"]["ladder"][0]["y"].get<double>(); };
    EXPECT_EQ(r.frame(1)["instances"]["ladder2"][0]["extended"], 1000 - 512 + 3);
    EXPECT_EQ(r.frame(1)["instances"]["ladder"].size(), 2u);
    EXPECT_EQ(moving_y(1), 999);
    EXPECT_EQ(moving_y(100), 900);
    EXPECT_EQ(moving_y(520), 1000 - 512 + 3) << "stops at its reach";
    EXPECT_EQ(r.frame(520)["instances"]["ladder"][1]["y"], 1000) << "the fixed ladder stays";
    const auto& top = r.frame(100)["instances"]["laddertop"][0];
    // In frame 100 the ladder is at 900, and the mark shows its place from frame 99.
    EXPECT_EQ(top["y"], 901) << "the top mark follows a frame behind";

    // Without power the ladder goes down by one pixel in the first frame and no further.
    scenario::Map off;
    off.add("ladder2", 1000, 1000);
    auto idle = hero_test::run(off, "", 3, "ladder");
    EXPECT_EQ(idle.frame(1)["instances"]["ladder"][0]["y"], 1001) << "sinks to one pixel below its foot";
    EXPECT_EQ(idle.frame(3)["instances"]["ladder"][0]["y"], 1001);
}

// Only the box above the origin shrinks: half scale gives 1000 - 256 + 3 = 747.
TEST(ExtendingLadder, ScalingItShortensItsReachButNotItsLadders) {
    struct Case {
        double yscale;
        double extended;
    };
    for (const Case c : {Case{1, 1000 - 512 + 3}, Case{0.5, 1000 - 256 + 3}, Case{0.25, 1000 - 128 + 3}}) {
        scenario::Map m;
        m.add("ladder2", 1000, 1000, {{"powered", 1}, {"image_yscale", c.yscale}});
        // One frame for each pixel of the climb and four spare. At half scale that is 253 + 4 =
        // 257 frames, so frame 257 - 5 = 252 is the last one before the ladder arrives.
        const long long frames = static_cast<long long>(1000 - c.extended) + 4;
        auto r = hero_test::run(m, "", frames, "ladder,ladder2");
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(r.frame(1)["instances"]["ladder2"][0]["extended"], c.extended) << c.yscale;
        EXPECT_EQ(r.last()["instances"]["ladder"][0]["y"], c.extended) << c.yscale << ": risen all the way";
        EXPECT_EQ(r.frame(frames - 5)["instances"]["ladder"][0]["y"], c.extended + 1)
            << c.yscale << ": one pixel a frame";
        for (int k = 0; k < 2; ++k) EXPECT_EQ(r.last()["instances"]["ladder"][k]["image_yscale"], 1) << c.yscale;
    }
}

}  // namespace
