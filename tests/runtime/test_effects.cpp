// Reduced flashing: sparks and fireworks are drawn sparse and dim, without
// their white cores; explosions stay as they are, and what the game asked for
// (the trace's record) is the same either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/draw.h"
#include "runtime/effects.h"

namespace {

using rt::EffectSize;
using rt::EffectType;

// Counts the circles drawn and keeps the brightest alpha and any white.
class CircleCounter : public rt::Renderer {
public:
    int circles = 0;
    int white = 0;
    double brightest = 0;
    void begin_frame(rt::Color) override {}
    void set_world_view(double, double, double, double) override {}
    void set_screen_space() override {}
    void sprite(const rt::Sprite&, int, double, double, double, double, double, rt::Color, double) override {}
    void sprite_stretched(const rt::Sprite&, int, double, double, double, double, rt::Color, double) override {}
    void background(const rt::Sprite&, double, double, bool, bool, rt::Color, double) override {}
    void rect(double, double, double, double, rt::Color, double, bool) override {}
    void circle(double, double, double, rt::Color c, double alpha, bool) override {
        ++circles;
        white += c == rt::colors::white;
        brightest = std::max(brightest, alpha);
    }
    void line(double, double, double, double, double, rt::Color, double) override {}
    void triangle_strip(const rt::Sprite&, int, const std::vector<rt::Vertex>&, rt::Color, double) override {}
    void text(const rt::Font&, const rt::TextLayout&, double, double, rt::HAlign, rt::VAlign, rt::Color, double,
              double) override {}
    int screen_width() const override { return 1280; }
    int screen_height() const override { return 720; }
};

struct Drawn {
    std::size_t recorded;
    CircleCounter counter;
    std::string random_after;  // the effects' stream once the bursts are made
};

std::string stream_of(const rt::Random& r) {
    std::string out;
    for (auto word : r.state()) out += std::to_string(word) + " ";
    return out;
}

Drawn burst_of(EffectType type, int bursts, bool reduced, double x0 = 0) {
    rt::Effects fx;
    fx.set_reduced_flashing(reduced);
    for (int i = 0; i < bursts; ++i) fx.create(type, EffectSize::large, x0 + 10.0 * i, 0, rt::colors::red);
    Drawn d{fx.created_this_frame().size(), {}, stream_of(fx.random())};
    rt::Draw draw;
    draw.set_renderer(&d.counter);
    draw.set_world_view(-500, -500, 1000, 1000);
    fx.draw(draw);
    return d;
}

TEST(ReducedFlashing, SparksAndFireworksAreFewerAndDimmerButRecordedAlike) {
    for (EffectType type : {EffectType::spark, EffectType::firework}) {
        SCOPED_TRACE(rt::effect_type_name(type));
        const Drawn full = burst_of(type, 40, false), reduced = burst_of(type, 40, true);
        EXPECT_EQ(full.recorded, 40u);
        EXPECT_EQ(reduced.recorded, 40u) << "the game's request is recorded the same";
        EXPECT_LE(reduced.counter.circles * 4, full.counter.circles);
        EXPECT_GT(reduced.counter.circles, 0) << "sparse, not gone";
        EXPECT_GT(full.counter.white, 0);
        EXPECT_EQ(reduced.counter.white, 0) << "no white cores";
        EXPECT_LT(reduced.counter.brightest, 0.5 * full.counter.brightest);
        EXPECT_EQ(reduced.random_after, full.random_after) << "the effects' random stream runs the same";
    }
}

TEST(ReducedFlashing, LeavesExplosionsAsTheyAre) {
    const Drawn full = burst_of(EffectType::explosion, 3, false), reduced = burst_of(EffectType::explosion, 3, true);
    EXPECT_EQ(reduced.counter.circles, full.counter.circles);
    EXPECT_EQ(reduced.counter.brightest, full.counter.brightest);
}

// Bursts go through the culling like everything else the world draws: a room
// full of cannons firing out of sight hands the renderer no circles.
TEST(EffectsCulling, BurstsOutsideTheViewAreNotDrawnAndThoseInsideAre) {
    struct Case {
        const char* where;
        double x0;
        bool drawn;
    };
    for (const Case& c : {Case{"inside", 0, true}, Case{"just past the right edge", 520, true},
                          Case{"far to the right", 5000, false}, Case{"far to the left", -5400, false}}) {
        SCOPED_TRACE(c.where);
        const Drawn d = burst_of(EffectType::explosion, 3, false, c.x0);
        EXPECT_EQ(d.counter.circles > 0, c.drawn);
    }
}

}  // namespace
