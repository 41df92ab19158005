// Every room that can be paused, paused as the player sees it: a window under
// SDL's offscreen driver, the software renderer pinned, the picture read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/scenario.h"

namespace {

using picture::Picture;

// Rooms where the overlay acts. The end screen is left out: the key that
// pauses is a key press, which ends the game there first.
std::vector<std::string> pausable_rooms() {
    std::vector<std::string> out;
    for (const char* r : {"Controller_Message", "More_Levels",    "world1_map",     "world1_level1",  "world1_level2",
                          "world1_level3",      "world1_level4",  "world1_level5",  "world1_level5a", "world1_level6",
                          "world1_level7",      "world1_level7a", "world1_level8",  "world1_level9",  "About_Game",
                          "world2_level1",      "world2_level2",  "world2_level3",  "world2_level3a", "world2_level4",
                          "world2_level5",      "world2_level5a", "world1_secret1", "level_bonus",    "level_bonusa"})
        out.push_back(r);
    return out;
}

std::string shoot_paused(const std::string& room) {
    scenario::Run run;
    const std::string png = run.dir() + "/paused.png";
    std::ofstream(run.dir() + "/input.txt") << "3 key escape 1\n4 key escape 0\n";
    const std::string cmd = "cd '" + run.dir() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --room " + room +
                            " --input input.txt --frames 8 --screenshot '" + png + "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

// Relative luminance of an sRGB colour.
double luminance(SDL_Color c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

bool white(SDL_Color c) { return c.r >= 240 && c.g >= 240 && c.b >= 240; }

// The options hint's yellow ink at the foot of the screen.
bool hint_yellow(SDL_Color c) { return c.r >= 240 && std::abs(c.g - 0xD7) <= 16 && std::abs(c.b - 0x5E) <= 24; }
constexpr double kHintLuminanceFloor = 0.6;  // that yellow, lighter than any mix with the pane
constexpr int kHintLine = 58;                // the hint's middle, above the screen's bottom edge

constexpr int kSoftEdge = 3;  // pixels of a letter's anti-aliased edge
constexpr int kAround = 8;    // how far around a letter counts as behind it

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The white text of the overlay: its pixels and the box around them. The text
// is centred on the screen; the box grows from the middle over the lines and
// words of white strokes, so a white glint, a flower or a snowy peak of the
// backdrop elsewhere stays out of it.
struct Letters {
    static constexpr int kLineGap = 60;  // the empty line under the remark is narrower
    static constexpr int kWordGap = 40;
    // A line of text crosses the middle with many strokes, a column of it with a few.
    static constexpr int kRowStrokes = 6;
    static constexpr int kColumnStrokes = 2;
    std::vector<char> is_letter;
    Box box;
    int count = 0;
    // Letters of the ink `ink`, centred on the screen's middle column at height `cy`.
    Letters(const Picture& p, bool (*ink)(SDL_Color), int cy)
        : is_letter(static_cast<std::size_t>(p.s->w * p.s->h)), w_(p.s->w), h_(p.s->h) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) is_letter[index(x, y)] = ink(p.at(x, y));
        const int cx = w_ / 2;
        auto row_has = [&](int y) { return strokes_in(cx - 200, cx + 200, y, y) >= kRowStrokes; };
        auto [top, bottom] = grow(cy, h_, kLineGap, row_has);
        if (top > bottom) return;
        auto col_has = [&](int x) { return strokes_in(x, x, top, bottom) >= kColumnStrokes; };
        auto [left, right] = grow(cx, w_, kWordGap, col_has);
        box = Box{left, top, right, bottom};
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) count += stroke(x, y);
    }

private:
    int w_, h_;
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    // A white pixel with white neighbours: part of a stroke, not a lone glint.
    bool stroke(int x, int y) const {
        if (x < 1 || y < 1 || x + 1 >= w_ || y + 1 >= h_ || !is_letter[index(x, y)]) return false;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) && is_letter[index(x + dx, y + dy)];
        return n >= 3;
    }
    int strokes_in(int x0, int x1, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += stroke(x, y);
        return n;
    }
    // The run of lines (or columns) around `middle` holding strokes, with gaps
    // of at most `gap` between them; an empty run when none lies near.
    template <class Has>
    static std::pair<int, int> grow(int middle, int size, int gap, Has has) {
        int lo = size, hi = -1;
        for (int d = 0; d <= gap && lo > hi; ++d)
            for (int v : {middle - d, middle + d})
                if (v >= 0 && v < size && has(v)) lo = hi = v;
        if (lo > hi) return {1, 0};
        for (int v = lo - 1; v >= 0 && lo - v <= gap; --v)
            if (has(v)) lo = v;
        for (int v = hi + 1; v < size && v - hi <= gap; ++v)
            if (has(v)) hi = v;
        return {lo, hi};
    }
};

// Whether a letter pixel lies within `reach` pixels: its soft edges belong to the letter.
bool near_letter(const Letters& l, const Picture& p, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < p.s->w && py < p.s->h &&
                l.is_letter[static_cast<std::size_t>(py * p.s->w + px)])
                return true;
        }
    return false;
}

nlohmann::json room_file(const std::string& room) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/rooms/" + room + ".tmj");
    return nlohmann::json::parse(in);
}

bool places_a_sky(const std::string& room) {
    const nlohmann::json map = room_file(room);
    for (const auto& layer : map["layers"])
        for (const auto& o : layer.value("objects", nlohmann::json::array()))
            if (o.value("type", std::string()) == "bg") return true;
    return false;
}

// Mean difference per channel between the picture and a sky image filling the
// screen, over a grid of points outside the boxes.
double difference_from(const Picture& shot, const Picture& sky, const std::vector<Box>& keep_out) {
    double sum = 0;
    int n = 0;
    for (int y = 4; y < shot.s->h; y += 24)
        for (int x = 4; x < shot.s->w; x += 24) {
            if (std::any_of(keep_out.begin(), keep_out.end(), [&](const Box& b) { return b.holds(x, y); })) continue;
            const SDL_Color a = shot.at(x, y), b = sky.at(x * sky.s->w / shot.s->w, y * sky.s->h / shot.s->h);
            sum += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3.0;
            ++n;
        }
    return n ? sum / n : 1e9;
}

// The overlay's pane around its letters, with room to spare.
Box pane_around(const Letters& l) {
    constexpr int kSpare = 80;
    return Box{l.box.left - kSpare, l.box.top - kSpare, l.box.right + kSpare, l.box.bottom + kSpare};
}

class PausedPicture : public ::testing::TestWithParam<std::string> {};

// The brightest pixel behind the letters: around them, past their soft edges
// (the prompts beside the choices are pictures of their own, further off).
double brightest_behind(const Letters& letters, const Picture& shot) {
    double brightest = 0;
    for (int y = letters.box.top - kAround; y <= letters.box.bottom + kAround; ++y)
        for (int x = letters.box.left - kAround; x <= letters.box.right + kAround; ++x)
            if (!near_letter(letters, shot, x, y, kSoftEdge) && near_letter(letters, shot, x, y, kAround))
                brightest = std::max(brightest, luminance(shot.at(x, y)));
    return brightest;
}

double contrast(double lighter, double darker) { return (lighter + 0.05) / (darker + 0.05); }

TEST_P(PausedPicture, TheTextReadsAgainstWhateverIsBehindIt) {
    Picture shot(shoot_paused(GetParam()));
    ASSERT_NE(shot.s, nullptr);
    const Letters letters(shot, white, shot.s->h / 2);
    ASSERT_GT(letters.count, 2000) << "no pause text on screen";
    const double behind = brightest_behind(letters, shot);
    EXPECT_GE(contrast(1.0, behind), 4.5)
        << "white text over a luminance of " << behind << " in the text box from (" << letters.box.left << ", "
        << letters.box.top << ") to (" << letters.box.right << ", " << letters.box.bottom << ")";
    const Letters hint(shot, hint_yellow, shot.s->h - kHintLine);
    ASSERT_GT(hint.count, 300) << "no options hint on screen";
    const double behind_hint = brightest_behind(hint, shot);
    EXPECT_GE(contrast(kHintLuminanceFloor, behind_hint), 4.5)
        << "the options hint over a luminance of " << behind_hint;
}

// A level paused shows its own sky around the overlay, not a bare clear colour.
TEST_P(PausedPicture, ALevelShowsItsSkyAroundTheOverlay) {
    if (!places_a_sky(GetParam())) GTEST_SKIP() << GetParam() << " has no sky of its own";
    Picture shot(shoot_paused(GetParam()));
    ASSERT_NE(shot.s, nullptr);
    const Letters letters(shot, white, shot.s->h / 2), hint(shot, hint_yellow, shot.s->h - kHintLine);
    ASSERT_FALSE(letters.box.empty());
    ASSERT_FALSE(hint.box.empty());
    const std::vector<Box> panes = {pane_around(letters), pane_around(hint)};
    double best = 1e9;
    for (const char* sky : {"sky_world1", "sky_world2"}) {
        Picture image(std::string(SS_ASSET_DIR) + "/sprites/" + sky + ".png");
        ASSERT_NE(image.s, nullptr) << sky;
        best = std::min(best, difference_from(shot, image, panes));
    }
    EXPECT_LT(best, 8) << "around the overlay the picture is not the sky";
}

std::string room_name(const ::testing::TestParamInfo<std::string>& p) { return p.param; }

INSTANTIATE_TEST_SUITE_P(EveryPausableRoom, PausedPicture, ::testing::ValuesIn(pausable_rooms()), room_name);

}  // namespace
