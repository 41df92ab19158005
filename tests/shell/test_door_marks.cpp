// Door marks: each door colour has a shape of its own, and the shapes still
// tell every colour from every other when the banners are seen as a player
// with protanopia, deuteranopia or tritanopia sees them (a simulation of the
// real window's picture). Set SS_SHOTS_DIR to keep the simulated pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/door_marks.h"
#include "support/picture.h"
#include "support/scenario.h"

namespace {

struct DoorColour {
    const char* name;
    const char* hex;
};

constexpr std::array<DoorColour, 7> kColours = {{{"red", "#FF0000"},
                                                 {"yellow", "#FFFF00"},
                                                 {"blue", "#0000FF"},
                                                 {"orange", "#FFA040"},
                                                 {"purple", "#800080"},
                                                 {"green", "#008000"},
                                                 {"white", "#FFFFFF"}}};

TEST(DoorMarks, EveryDoorColourHasAShapeOfItsOwn) {
    std::set<int> frames;
    std::set<std::string> glyphs;
    for (const DoorColour& c : kColours) {
        rt::Color colour;
        ASSERT_TRUE(rt::parse_color(c.hex, colour));
        frames.insert(game::door_mark_frame(colour));
        glyphs.insert(game::door_mark_glyph(colour));
    }
    frames.insert(game::door_mark_frame(rt::Color::rgb(0x123456)));
    EXPECT_EQ(frames.size(), kColours.size() + 1) << "a colour outside the table has a shape no door colour has";
    EXPECT_EQ(glyphs.size(), kColours.size());
    EXPECT_LT(*frames.rbegin(), game::kDoorMarkFrames);
}

TEST(DoorMarks, TextsShowTheShapeBesideEveryNamedColour) {
    using game::with_door_marks;
    const std::string red = game::door_mark_glyph(rt::colors::red);
    const std::string green = game::door_mark_glyph(rt::colors::green);
    EXPECT_EQ(with_door_marks("go through the RED door."), "go through the RED " + red + " door.");
    EXPECT_EQ(with_door_marks("a green door#or a Red one"), "a green " + green + " door#or a Red " + red + " one");
    EXPECT_EQ(with_door_marks("reddish, greenery, credit"), "reddish, greenery, credit") << "whole words only";
    EXPECT_EQ(with_door_marks(""), "");
}

// --- the banners as the window draws them ---------------------------------

constexpr int kFirstDoor = 110, kDoorStep = 176, kDoorFeet = 600;
// The sign hangs on the door's top edge (304 above its feet); its mark sits
// 70 pixels above the sign's origin at 0.9 of its 64 pixels.
constexpr int kMarkY = kDoorFeet - 304 - 70;
constexpr int kMarkInside = 22;  // inside the badge (27 pixels across at that scale)

int door_x(std::size_t i) { return kFirstDoor + kDoorStep * static_cast<int>(i); }

std::string shoot_banners() {
    scenario::Map m;
    m.width = 1280;
    m.height = 768;
    m.prop("background", "#203040").prop("view_w", 1280).prop("view_h", 720).prop("port_w", 1280).prop("port_h", 720);
    for (std::size_t i = 0; i < kColours.size(); ++i) m.add("door", door_x(i), kDoorFeet, {{"color", kColours[i].hex}});
    scenario::Run run;
    run.room("world1_level2", m);
    const std::string png = run.dir() + "/banners.png";
    const std::string cmd = "cd '" + run.dir() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            scenario::binary() + "' --software-renderer --window 1280x720 --rooms rooms" +
                            " --room world1_level2 --frames 4 --screenshot '" + png + "' > out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return png;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Colour-vision deficiencies at full severity (Machado, Oliveira and
// Fernandes 2009), applied to linear RGB.
struct Vision {
    const char* name;
    Matrix m;
};
const std::array<Vision, 4> kVisions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

double to_linear(Uint8 v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
Uint8 to_srgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<Uint8>(std::lround(s * 255));
}

// The picture as the vision sees it, in place.
void simulate(SDL_Surface* s, const Matrix& m) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const double rgb[3] = {to_linear(p[0]), to_linear(p[1]), to_linear(p[2])};
            for (int k = 0; k < 3; ++k) p[k] = to_srgb(m[k][0] * rgb[0] + m[k][1] * rgb[1] + m[k][2] * rgb[2]);
        }
}

double lightness(SDL_Color c) { return 0.2126 * to_linear(c.r) + 0.7152 * to_linear(c.g) + 0.0722 * to_linear(c.b); }

// The shape: the light pixels inside the badge of the i-th banner.
std::vector<bool> shape_of(const picture::Picture& p, std::size_t i) {
    std::vector<bool> mask;
    for (int dy = -kMarkInside; dy <= kMarkInside; ++dy)
        for (int dx = -kMarkInside; dx <= kMarkInside; ++dx) {
            const bool inside = dx * dx + dy * dy <= kMarkInside * kMarkInside;
            mask.push_back(inside && lightness(p.at(door_x(i) + dx, kMarkY + dy)) > 0.4);
        }
    return mask;
}

// The share of the two shapes' pixels that only one of them has.
double difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int either = 0, one = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        either += a[k] || b[k];
        one += a[k] != b[k];
    }
    return either ? static_cast<double>(one) / either : 0;
}

double colour_distance(SDL_Color a, SDL_Color b) {
    return std::hypot(double(a.r) - b.r, double(a.g) - b.g, double(a.b) - b.b);
}

TEST(DoorMarksPicture, EveryPairOfBannersStaysApartByShapeInEveryColourVision) {
    const std::string png = shoot_banners();
    const char* keep = std::getenv("SS_SHOTS_DIR");
    double normal_closest = 0;
    for (const Vision& v : kVisions) {
        picture::Picture p(png);
        ASSERT_NE(p.s, nullptr) << png;
        simulate(p.s, v.m);
        if (keep) IMG_SavePNG(p.s, (std::string(keep) + "/door_banners_" + v.name + ".png").c_str());
        std::vector<std::vector<bool>> shapes;
        std::vector<SDL_Color> cloth;  // the pennant beside its badge
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            shapes.push_back(shape_of(p, i));
            const int lit = static_cast<int>(std::count(shapes.back().begin(), shapes.back().end(), true));
            EXPECT_GT(lit, 150) << v.name << ": the " << kColours[i].name << " mark is too faint to see";
            cloth.push_back(p.at(door_x(i) - 38, kMarkY + 22));
        }
        double closest_colours = 1e9, closest_shapes = 1;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                const double apart = difference(shapes[i], shapes[j]);
                EXPECT_GT(apart, 0.25) << v.name << ": " << kColours[i].name << " and " << kColours[j].name
                                       << " look alike";
                closest_shapes = std::min(closest_shapes, apart);
                closest_colours = std::min(closest_colours, colour_distance(cloth[i], cloth[j]));
            }
        // The simulation does take hues away: some pair of banners comes
        // closer in colour than any pair does to normal sight, which is why
        // the shapes are there.
        if (&v == &kVisions[0]) normal_closest = closest_colours;
        else EXPECT_LT(closest_colours, 0.75 * normal_closest) << v.name;
        std::printf("%s: closest banner colours %.0f apart (of 441); closest shapes differ in %.0f%% of their pixels\n",
                    v.name, closest_colours, 100 * closest_shapes);
    }
}

}  // namespace
