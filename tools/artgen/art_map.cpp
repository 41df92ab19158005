// The world map of the first world: an island of meadows, a forest, a river
// with its lake and mountains, with the roads between the levels drawn as
// dirt roads; the two roads that lead back in time to the "a" levels are
// magic stepping stones. Also the little hero who walks the roads and the
// level flags.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "font.h"
#include "hero_rig.h"
#include "paint.h"
#include "registry.h"

namespace art {
namespace {

// The background covers the map room's view, which starts left of and above
// the room's origin; drawing happens in room coordinates.
constexpr double kViewX = -96, kViewY = 16, kViewW = 1824, kViewH = 1026;

// One stretch of road between two stops. Apart from the first point of road 1, which lies on the
// left edge of the view, both ends of each road in the table are entries of kLevels, so moving a
// level means editing both places.
struct Road {
    // Chooses the road's look through is_time_road and seeds its pebbles in dirt_road, so
    // renumbering a road changes its picture.
    int number;
    std::vector<V2> points;
};

// The roads follow the paths "path0" ... "path10" of world1_map.tmj point for
// point, so the walker stays on them: change both together.
const std::vector<Road>& roads() {
    // Built once on the first call, so handing out a reference is fine. The order of the entries
    // is also the drawing order: where roads of the same kind meet, the later one is painted over
    // the earlier.
    static const std::vector<Road> kRoads = {
        {0, {{31, 526},  {45, 520},  {58, 514},  {72, 508},  {85, 503},  {100, 500}, {113, 499}, {126, 498},
             {140, 498}, {154, 500}, {167, 502}, {180, 505}, {192, 510}, {204, 518}, {216, 526}, {227, 535},
             {238, 541}, {250, 545}, {264, 545}, {279, 542}, {293, 536}, {308, 531}, {322, 526}}},
        {1,
         {{-96, 700},
          {-81, 698},
          {-65, 696},
          {-50, 690},
          {-38, 683},
          {-26, 673},
          {-15, 662},
          {-5, 650},
          {2, 639},
          {7, 628},
          {12, 615},
          {16, 603},
          {20, 590},
          {23, 577},
          {25, 565},
          {27, 552},
          {29, 539},
          {31, 526}}},
        {2,
         {{322, 526},
          {315, 512},
          {307, 499},
          {301, 485},
          {300, 470},
          {304, 459},
          {313, 448},
          {323, 436},
          {333, 424},
          {341, 412},
          {345, 400},
          {345, 386},
          {341, 372},
          {334, 357},
          {328, 343},
          {322, 329}}},
        {3,
         {{322, 526},
          {328, 539},
          {334, 551},
          {341, 564},
          {345, 577},
          {345, 590},
          {341, 601},
          {333, 613},
          {323, 625},
          {313, 637},
          {304, 649},
          {300, 660},
          {300, 673},
          {304, 686},
          {310, 698},
          {317, 711},
          {322, 723}}},
        {4, {{322, 526}, {335, 522}, {348, 518}, {362, 513}, {375, 509}, {387, 507}, {400, 505}, {415, 505},
             {429, 507}, {442, 510}, {456, 514}, {470, 518}, {484, 524}, {498, 532}, {511, 540}, {526, 547},
             {540, 550}, {552, 549}, {565, 546}, {578, 542}, {591, 536}, {604, 531}, {617, 526}}},
        {5, {{617, 526}, {632, 531}, {646, 537}, {661, 542}, {675, 547}, {690, 550}, {705, 551}, {720, 552},
             {735, 551}, {750, 549}, {765, 545}, {778, 540}, {790, 532}, {803, 523}, {815, 515}, {828, 509},
             {840, 505}, {855, 505}, {869, 509}, {883, 515}, {898, 521}, {912, 526}}},
        {6, {{912, 526}, {909, 512}, {906, 498}, {904, 483}, {901, 469}, {895, 457}, {885, 445}, {876, 438},
             {864, 431}, {852, 424}, {837, 417}, {823, 411}, {808, 406}, {793, 402}, {778, 399}, {765, 398},
             {750, 398}, {735, 399}, {720, 402}, {705, 406}, {691, 411}, {677, 417}, {665, 424}, {655, 432},
             {646, 442}, {639, 454}, {634, 468}, {630, 483}, {626, 497}, {622, 512}, {617, 526}}},
        {7, {{617, 526},  {622, 539},  {625, 553},  {629, 566},  {633, 580},  {638, 593},  {645, 604},  {655, 615},
             {664, 622},  {674, 628},  {685, 633},  {697, 639},  {709, 643},  {723, 648},  {736, 652},  {751, 656},
             {765, 659},  {780, 662},  {793, 664},  {806, 666},  {819, 668},  {833, 669},  {848, 670},  {862, 671},
             {877, 672},  {892, 672},  {906, 672},  {921, 672},  {936, 672},  {950, 672},  {964, 671},  {979, 671},
             {993, 670},  {1008, 668}, {1023, 667}, {1038, 665}, {1052, 663}, {1066, 661}, {1080, 659}, {1094, 657},
             {1107, 654}, {1120, 652}, {1135, 649}, {1149, 646}, {1164, 643}, {1177, 640}, {1191, 636}, {1204, 632},
             {1216, 628}, {1228, 623}, {1239, 618}, {1250, 612}, {1262, 603}, {1273, 594}, {1283, 583}, {1292, 572},
             {1301, 560}, {1310, 549}, {1319, 537}, {1328, 526}}},
        {8, {{1328, 526}, {1342, 520}, {1357, 514}, {1371, 508}, {1385, 503}, {1400, 500}, {1415, 498}, {1430, 498},
             {1445, 499}, {1460, 501}, {1475, 505}, {1488, 510}, {1500, 518}, {1513, 526}, {1525, 535}, {1538, 541},
             {1550, 545}, {1565, 545}, {1579, 542}, {1593, 536}, {1608, 531}, {1622, 526}}},
        {9, {{1622, 526}, {1619, 512}, {1616, 498}, {1614, 483}, {1611, 469}, {1605, 457}, {1595, 445}, {1586, 438},
             {1574, 431}, {1562, 424}, {1548, 417}, {1533, 411}, {1518, 406}, {1503, 402}, {1489, 399}, {1475, 398},
             {1462, 398}, {1448, 399}, {1433, 401}, {1419, 404}, {1405, 408}, {1392, 413}, {1380, 419}, {1369, 425},
             {1360, 432}, {1351, 442}, {1345, 454}, {1340, 468}, {1337, 483}, {1335, 497}, {1332, 512}, {1328, 526}}},
        {10,
         {{1328, 526},
          {1335, 539},
          {1342, 551},
          {1350, 564},
          {1355, 577},
          {1355, 590},
          {1350, 601},
          {1341, 613},
          {1330, 625},
          {1319, 637},
          {1310, 649},
          {1305, 660},
          {1305, 673},
          {1309, 686},
          {1315, 698},
          {1322, 711},
          {1328, 723}}},
    };
    return kRoads;
}

// The two roads that lead back in time, to the levels where the past self waits.
bool is_time_road(int number) { return number == 6 || number == 9; }

// Where the nine level markers stand.
const V2 kLevels[9] = {{31, 526},  {322, 526},  {322, 329},  {322, 723}, {617, 526},
                       {912, 526}, {1328, 526}, {1622, 526}, {1328, 723}};

namespace tone {
const Color sea_deep = hex(0x1b4677);
const Color sea = hex(0x2c70aa);
const Color shallows = hex(0x63b8d2);
const Color foam = hex(0xf4fbff);
const Color sand = hex(0xecd69c);
const Color meadow = hex(0x93cc5e);
const Color meadow_dark = hex(0x6aa846);
const Color forest = hex(0x3f8a45);
const Color pine = hex(0x2e6e4c);
const Color water = hex(0x4fa7da);
const Color road = hex(0xe6c88f);
const Color road_edge = hex(0x8c6a43);
const Color rock = hex(0xaaa3b8);
const Color snow = hex(0xf6f8ff);
const Color roof = hex(0xc8553d);
const Color wall = hex(0xf3e6cf);
const Color flag = hex(0xe0483a);
// Also used for flower centres, the castle's flag and the hub of the compass, so a new value here
// recolours those too.
const Color flag_last = hex(0xf2bd3a);
}  // namespace tone

// --- curves and distances ------------------------------------------------------

// Catmull-Rom through the points, one sample about every `step` pixels.
std::vector<V2> sample_curve(const std::vector<V2>& pts, double step) {
    // A Catmull-Rom segment needs a neighbour on both sides, so the list is extended by mirroring
    // the second point through the first, and likewise at the far end. For the coast, (-140, 800)
    // and (-40, 812) give the extra point (-240, 788). This needs at least two input points.
    std::vector<V2> ext;
    ext.push_back(pts[0] * 2 - pts[1]);
    ext.insert(ext.end(), pts.begin(), pts.end());
    ext.push_back(pts.back() * 2 - pts[pts.size() - 2]);
    std::vector<V2> out{pts[0]};
    // Runs once per original segment, from p1 to p2; the added end points only shape the tangents
    // and are not reached by the curve.
    for (std::size_t i = 1; i + 2 < ext.size(); ++i) {
        V2 p0 = ext[i - 1], p1 = ext[i], p2 = ext[i + 1], p3 = ext[i + 2];
        // Divides the straight distance by the step, with at least two samples. The first coast
        // segment is about 100.7 long, so a step of 24 gives 4 samples.
        int n = std::max(2, static_cast<int>(std::lround(length(p2 - p1) / step)));
        // Starts at 1 because the point at t = 0 was already pushed as the end of the previous
        // segment. At t = 1 the formula reduces to p2, so the curve passes through the given
        // points themselves.
        for (int k = 1; k <= n; ++k) {
            double t = static_cast<double>(k) / n, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5 * (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                                 (p1 * 3 - p0 - p2 * 3 + p3) * t3));
        }
    }
    return out;
}

// Projects p onto the line through a and b, limits the result to the segment, and measures from
// there.
double distance_to_segment(V2 p, V2 a, V2 b) {
    V2 ab = b - a;
    double len2 = ab.x * ab.x + ab.y * ab.y;
    // The clamp makes points beyond an end measure to that end. Two equal end points would divide
    // by zero, so t becomes 0 and the result is the distance to a.
    double t = len2 > 0 ? clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2) : 0;
    return length(p - (a + ab * t));
}

// The smallest distance over all segments of the polyline. A line with fewer than two points has
// no segment and yields 1e9, which callers read as far away.
double distance_to_line(V2 p, const std::vector<V2>& line) {
    double best = 1e9;
    for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, distance_to_segment(p, line[i - 1], line[i]));
    return best;
}

// --- the land and its water -----------------------------------------------------------

// The south coast, west to east; the land lies north of it.
const std::vector<V2>& coast() {
    // The control points must run west to east, since coast_y searches by rising x. They begin
    // left of the view's edge at -96 and end right of its edge at 1728, so no end of the coast
    // shows.
    static const std::vector<V2> kCoast = sample_curve({{-140, 800},
                                                        {-40, 812},
                                                        {60, 842},
                                                        {180, 872},
                                                        {330, 852},
                                                        {450, 884},
                                                        {560, 918},
                                                        {700, 902},
                                                        {850, 918},
                                                        {1000, 892},
                                                        {1150, 908},
                                                        {1290, 882},
                                                        {1420, 858},
                                                        {1520, 896},
                                                        {1650, 924},
                                                        {1780, 904}},
                                                       24);
    return kCoast;
}

// Height of the coastline at x, used to keep waves in the sea and plants on the land. It finds the
// first sample at or beyond x and interpolates from the one before it. West of the first sample
// the clamp holds the value at 800.
double coast_y(double x) {
    const auto& c = coast();
    for (std::size_t i = 1; i < c.size(); ++i)
        if (x <= c[i].x)
            return lerp(c[i - 1].y, c[i].y, clamp01((x - c[i - 1].x) / std::max(1e-6, c[i].x - c[i - 1].x)));
    // East of the last sample the coast is taken as level, at 904.
    return c.back().y;
}

// The land, its coast moved down by `grow` pixels (negative shrinks it).
Path land_shape(double grow) {
    Path p;
    // The top and both sides lie outside the view, so strokes drawn around this shape are seen
    // only along the coast.
    p.move({-160, -60}).line({1800, -60});
    // The outline has just reached the top right corner, so the coast is walked backwards, east to
    // west; the other direction would make the shape cross itself.
    for (auto it = coast().rbegin(); it != coast().rend(); ++it) p.line({it->x, it->y + grow});
    return p.close();
}

// Starts above the view and ends at (496, 898), about where the coast runs at that x. If the coast
// moves, this end has to move with it.
const std::vector<V2>& river() {
    static const std::vector<V2> kRiver = sample_curve(
        {{470, -40}, {448, 110}, {492, 250}, {452, 392}, {470, 518}, {502, 648}, {468, 780}, {496, 898}}, 14);
    return kRiver;
}

// Ends at (1132, 400), inside the lake's ellipse, so the lake painted afterwards hides the end of
// the stroke.
const std::vector<V2>& mountain_stream() {
    static const std::vector<V2> kStream = sample_curve({{1188, -40}, {1160, 110}, {1180, 250}, {1132, 400}}, 14);
    return kStream;
}

// Starts at (1112, 486), inside the lake, for a joint hidden by the lake, and ends close to the
// coastline.
const std::vector<V2>& lake_outflow() {
    static const std::vector<V2> kOutflow =
        sample_curve({{1112, 486}, {1086, 570}, {1104, 656}, {1078, 780}, {1100, 902}}, 14);
    return kOutflow;
}

// The lake's centre and, below, its half axes serve both draw_water and clear_ground, so the trees
// follow when the lake moves or grows.
constexpr V2 kLake{1118, 438};
constexpr double kLakeRx = 122, kLakeRy = 58;

// A small S-shaped stroke of total width 2w centred on c: with y pointing down, the left half sags
// and the right half rises.
void wave_mark(Svg& s, V2 c, double w, double alpha) {
    Path wave;
    wave.move(c - V2{w, 0}).quad(c - V2{w / 2, -5}, c).quad(c + V2{w / 2, -5}, c + V2{w, 0});
    s.path(wave, stroked(with_alpha(tone::foam, alpha), 2.5));
}

void draw_sea(Svg& s) {
    s.rect(kViewX, kViewY, kViewW, kViewH,
           filled(s.linear({0, 760}, {0, kViewY + kViewH},
                           {{0, tone::shallows}, {0.25, tone::sea}, {1, tone::sea_deep}})));
    // Two translucent copies of the land, pushed 40 and 20 pixels south, make the water paler
    // towards the shore. In the inner band they add up to an opacity of 1 - 0.55 * 0.45, about
    // 0.75; in the outer band it stays 0.45.
    s.path(land_shape(40), filled(with_alpha(tone::shallows, 0.45)));
    s.path(land_shape(20), filled(with_alpha(tone::shallows, 0.55)));
    // A fixed seed gives the same waves on each run. The order and number of draws matter as much
    // as the seed: one more draw in the loop shifts all waves after it.
    Rng r(9101);
    for (int k = 0; k < 90; ++k) {
        V2 c{r.range(kViewX, kViewX + kViewW), r.range(840, kViewY + kViewH - 8)};
        // Keeps waves off the land and past the pale bands, which reach 40 pixels beyond the
        // coast.
        if (c.y < coast_y(c.x) + 48) continue;
        double alpha = r.range(0.25, 0.55), w = r.range(9, 20);
        wave_mark(s, c, w, alpha);
    }
}

void draw_land(Svg& s) {
    // Beach, surf line, then the meadow lifted off the sand.
    s.path(land_shape(8), filled(tone::sand).line(with_alpha(tone::foam, 0.85), 5));
    Paint grass = s.linear({0, kViewY}, {0, 900},
                           {{0, darken(tone::meadow, 0.08)}, {0.5, tone::meadow}, {1, lighten(tone::meadow, 0.12)}});
    s.path(land_shape(-14), filled(grass).line(with_alpha(darken(tone::sand, 0.25), 0.6), 3));
    // Light from the top-left: a soft warm wash there, a cool one bottom-right.
    glow(s, {200, 150}, 700, hex(0xfff3c0), 0.35);
    glow(s, {1500, 800}, 600, hex(0x3a5a7a), 0.18);
    Rng r(5150);
    for (int k = 0; k < 900; ++k) {
        V2 c{r.range(kViewX, kViewX + kViewW), r.range(kViewY, 900)};
        // The grass ends 14 pixels north of the coastline; stopping at 26 leaves 12 more, enough
        // for tufts at most 4 pixels high to each side of their centre.
        if (c.y > coast_y(c.x) - 26) continue;
        bool dark = r.chance(0.6);
        // The draws go into named variables because C++ does not fix the order in which function
        // arguments are evaluated; drawn inside the call, the sizes could differ between
        // compilers.
        double alpha = r.range(0.25, 0.5), ry = r.range(2, 4), rx = r.range(5, 14);
        s.ellipse(c, rx, ry, filled(with_alpha(dark ? tone::meadow_dark : lighten(tone::meadow, 0.3), alpha)));
    }
}

// Scatters up to 160 flowers; rejected spots are not retried, so fewer appear. It must run after
// draw_land, which would otherwise cover them.
void flowers(Svg& s) {
    Rng r(777);
    const Color petals[] = {hex(0xffffff), hex(0xf7d84a), hex(0xf08fb0), hex(0xb59cf0)};
    for (int k = 0; k < 160; ++k) {
        V2 c{r.range(kViewX, kViewX + kViewW), r.range(420, 880)};
        if (c.y > coast_y(c.x) - 30) continue;
        bool near_road = false;
        // A dirt road is 30 pixels wide and a flower reaches 4.8 from its centre, so a limit of 22
        // keeps petals off it, as 15 + 4.8 = 19.8.
        for (const Road& road : roads()) near_road = near_road || distance_to_line(c, road.points) < 22;
        if (near_road || distance_to_line(c, river()) < 24 || distance_to_line(c, lake_outflow()) < 20) continue;
        // The 4 has to match the length of petals. The colour is drawn only for accepted spots, so
        // changing a limit above also changes the colours that follow.
        Color p = petals[r.below(4)];
        for (int i = 0; i < 4; ++i) s.circle(c + polar(i * 90 + 45, 2.6), 2.2, filled(p));
        s.circle(c, 1.5, filled(tone::flag_last));
    }
}

// Paints the same line four times, from wide to narrow, so that the wider strokes remain visible
// as borders. For the river's width of 22 that makes a bank of 34, a dark edge of 26, the water,
// and a streak of light about 4.8 wide.
void water_line(Svg& s, const std::vector<V2>& line, double width) {
    Path p;
    p.polyline(line);
    s.path(p, stroked(darken(tone::sand, 0.1), width + 12));
    s.path(p, stroked(darken(tone::water, 0.25), width + 4));
    s.path(p, stroked(tone::water, width));
    s.path(p, stroked(with_alpha(tone::foam, 0.45), width * 0.22));
}

void draw_water(Svg& s) {
    water_line(s, mountain_stream(), 12);
    water_line(s, lake_outflow(), 14);
    water_line(s, river(), 22);
    // The lake comes after the three streams so that it covers their ends and banks where they run
    // into it.
    s.ellipse(kLake, kLakeRx + 8, kLakeRy + 7, filled(darken(tone::sand, 0.1)));
    s.ellipse(kLake, kLakeRx, kLakeRy,
              filled(s.radial(kLake - V2{30, 16}, kLakeRx * 1.1,
                              {{0, lighten(tone::water, 0.2)}, {1, darken(tone::water, 0.25)}}))
                  .line(darken(tone::water, 0.35), 4));
    // Four marks at x offsets -60, -20, 20 and 60 from the lake's centre, alternating between 14
    // and 2 pixels above it.
    for (int k = 0; k < 4; ++k) wave_mark(s, kLake + V2{-60.0 + 40 * k, -14.0 + 12 * (k % 2)}, 12, 0.55);
}

// --- roads ----------------------------------------------------------------------------

void dirt_road(Svg& s, const Road& road) {
    Path p;
    p.polyline(road.points);
    // The strokes narrow from 30 to 27 to 20, leaving a dark rim of 1.5 and an earthen border of
    // 3.5 pixels on each side; they must stay in this order.
    s.path(p, stroked(with_alpha(palette::outline, 0.5), 30));
    s.path(p, stroked(tone::road_edge, 27));
    s.path(p, stroked(tone::road, 20));
    s.path(p, stroked(with_alpha(lighten(tone::road, 0.45), 0.7), 6));
    // Seeding by road number, 7 for road 0 and 38 for road 1, keeps the pebbles of one road
    // unchanged when another road is edited.
    Rng r(static_cast<std::uint64_t>(road.number) * 31 + 7);
    for (std::size_t i = 1; i < road.points.size(); i += 2) {
        V2 d = normalized(road.points[i] - road.points[i - 1]);
        // Shifts the pebble sideways by up to 7 pixels. With the largest radius of 2.2 it reaches
        // 9.2, still within the light track's half width of 10.
        V2 side = perpendicular(d) * r.range(-7, 7);
        s.circle(road.points[i] + side, r.range(1.2, 2.2), filled(with_alpha(tone::road_edge, 0.55)));
    }
}

// Flat stones with a faint glow: the way back to where the past self waits.
void time_road(Svg& s, const Road& road) {
    Path p;
    p.polyline(road.points);
    s.path(p, stroked(with_alpha(palette::magic, 0.22), 30));
    s.path(p, stroked(with_alpha(hex(0x8b6fd6), 0.35), 14).butt());
    // Places a stone at every second point. Both end points are left out because the direction is
    // taken from the neighbours on either side.
    for (std::size_t i = 1; i + 1 < road.points.size(); i += 2) {
        V2 d = normalized(road.points[i + 1] - road.points[i - 1]);
        double deg = std::atan2(d.y, d.x) * 180 / kPi;
        // The dark ellipse lies under a smaller one moved up and left, so more of it shows at the
        // lower right, like a thickness lit from the top left.
        s.ellipse(road.points[i], 8.5, 6, filled(palette::outline), deg);
        s.ellipse(road.points[i] - V2{0.8, 0.8}, 7, 4.6,
                  filled(s.linear(road.points[i] - V2{6, 6}, road.points[i] + V2{6, 6},
                                  {{0, lighten(tone::rock, 0.5)}, {1, darken(tone::rock, 0.1)}})),
                  deg);
    }
    // Sparkles use even indices and stones odd ones, so they never share a point. Road 6 has 31
    // points and gets four sparkles, at 4, 12, 20 and 28.
    for (std::size_t i = 4; i < road.points.size(); i += 8)
        sparkle(s, road.points[i] + V2{0, -14}, 7, palette::magic, 0.8);
}

void bridge(Svg& s, V2 c, double degrees) {
    auto g = s.group(Transform().translate(c).rotate(degrees));
    s.rect(-26, -19, 52, 38, filled(palette::outline), 4);
    s.rect(-24, -17, 48, 34, filled(lit_gradient(s, {-24, -17}, {24, 17}, palette::wood)), 3);
    for (double x = -18; x <= 18; x += 9) s.line({x, -16}, {x, 16}, stroked(darken(palette::wood, 0.35), 1.6));
    for (double y : {-19.0, 19.0}) {
        s.rect(-28, y - 3.5, 56, 7, filled(darken(palette::wood, 0.2)).line(palette::outline, 2), 3);
        s.circle({-28, y}, 4, filled(darken(palette::wood, 0.35)).line(palette::outline, 1.6));
        s.circle({28, y}, 4, filled(darken(palette::wood, 0.35)).line(palette::outline, 1.6));
    }
}

// A road crossing a stream gets a bridge where it comes closest to it.
void bridges(Svg& s) {
    // The mountain stream is not listed because no road crosses it; a new road that does would
    // need it added here to get a bridge.
    const std::vector<V2>* streams[] = {&river(), &lake_outflow()};
    for (const Road& road : roads()) {
        // The time roads are drawn as loose stones, and only after the bridges.
        if (is_time_road(road.number)) continue;
        for (const auto* stream : streams) {
            double best = 1e9;
            std::size_t at = 0;
            // Only inner points are tried, since the direction below reads the points on both
            // sides of the chosen one.
            for (std::size_t i = 1; i + 1 < road.points.size(); ++i) {
                double d = distance_to_line(road.points[i], *stream);
                if (d < best) best = d, at = i;
            }
            // Beyond 6 pixels the road is taken not to cross this stream. Road 4 has the point
            // (470, 518), which is also a control point of the river, so its distance is 0. A road
            // without inner points keeps 1e9 and is skipped here too. Each pair of road and stream
            // gets at most one bridge, even with two crossings.
            if (best > 6) continue;
            V2 d = road.points[at + 1] - road.points[at - 1];
            bridge(s, road.points[at], std::atan2(d.y, d.x) * 180 / kPi + 90);
        }
    }
}

// Runs after both kinds of road so that the round pads cover the places where the strokes end and
// meet.
void level_places(Svg& s) {
    for (V2 c : kLevels) {
        ground_shadow(s, c + V2{3, 4}, 34, 13, 0.3);
        s.ellipse(c, 30, 13, filled(darken(tone::road_edge, 0.1)).line(with_alpha(palette::outline, 0.7), 3));
        s.ellipse(c - V2{0, 2}, 25, 9.5, filled(lit_gradient(s, c - V2{25, 10}, c + V2{25, 8}, tone::rock)));
    }
}

// --- things standing on the map (drawn back to front) ------------------------------------

enum class Thing { tree, pine, mountain, hill, house, castle };

// One object on the map, ready to draw. The foot is where it touches the ground, and things()
// sorts by its y; draw_thing passes the rest to the matching function.
struct Placed {
    Thing what;
    V2 foot;
    // The height that the drawing functions scale everything from. It is nominal: a house's roof,
    // for one, rises to 1.1 times this value.
    double size;
    // Fixes the random details of trees, mountains and houses; pines, hills and castles ignore it.
    int seed;
};

void round_tree(Svg& s, V2 foot, double h, int seed) {
    Rng r(static_cast<std::uint64_t>(seed));
    Color leaves = mix(tone::forest, tone::meadow_dark, r.range(0, 0.5));
    // The shadow lies to the right of the foot, in keeping with the light from the top left; the
    // other standing things do the same.
    ground_shadow(s, foot + V2{h * 0.18, 1}, h * 0.42, h * 0.13, 0.35);
    s.rect(foot.x - h * 0.06, foot.y - h * 0.42, h * 0.12, h * 0.44,
           filled(darken(palette::wood, 0.25)).line(palette::outline, 1.6), 2);
    // The crown spans from 0.26 to 0.98 of the height, so it overlaps the trunk, which ends at
    // 0.42, and no gap shows.
    V2 c = foot - V2{0, h * 0.62};
    s.circle(c, h * 0.36, filled(palette::outline));
    s.circle(c, h * 0.36 - 1.8,
             filled(s.radial(c - V2{h * 0.14, h * 0.16}, h * 0.5,
                             {{0, lighten(leaves, 0.3)}, {0.6, leaves}, {1, darken(leaves, 0.3)}})));
    s.circle(c - V2{h * 0.12, h * 0.14}, h * 0.09, filled(with_alpha(lighten(leaves, 0.5), 0.5)));
}

void pine_tree(Svg& s, V2 foot, double h, int) {
    ground_shadow(s, foot + V2{h * 0.15, 1}, h * 0.3, h * 0.1, 0.35);
    s.rect(foot.x - h * 0.05, foot.y - h * 0.2, h * 0.1, h * 0.22, filled(darken(palette::wood, 0.3)));
    // Goes from the top tier down, so each lower tier overlaps the one above it. For a height of
    // 40 the tiers span 40 to 19.2, 31.2 to 12.8 and 22.4 to 6.4 above the foot, with half widths
    // of 6.4, 9.2 and 12.
    for (int tier = 0; tier < 3; ++tier) {
        double top = foot.y - h + tier * h * 0.22, bottom = foot.y - h * 0.16 - (2 - tier) * h * 0.16;
        double half = h * (0.16 + 0.07 * tier);
        std::vector<V2> tri = {{foot.x, top}, {foot.x + half, bottom}, {foot.x - half, bottom}};
        s.polygon(tri, filled(s.linear({foot.x - half, top}, {foot.x + half, bottom},
                                       {{0, lighten(tone::pine, 0.25)}, {1, darken(tone::pine, 0.25)}}))
                           .line(palette::outline, 1.8));
    }
}

void mountain(Svg& s, V2 foot, double h, int seed) {
    Rng r(static_cast<std::uint64_t>(seed));
    double w = h * r.range(1.5, 1.9);
    V2 peak = foot + V2{r.range(-0.12, 0.12) * w, -h};
    V2 left = foot - V2{w / 2, 0}, right = foot + V2{w / 2, 0};
    // The foot of the ridge between the lit and the shaded side. It follows the peak by only 0.4
    // of its shift, plus a fixed step right: a peak shifted by 0.1 w puts it at 0.12 w.
    V2 valley = foot + V2{(peak.x - foot.x) * 0.4 + w * 0.08, 0};
    ground_shadow(s, foot + V2{w * 0.1, 0}, w * 0.55, h * 0.1, 0.3);
    s.polygon({left, peak, right}, filled(lit_gradient(s, left - V2{0, h}, right, tone::rock, 0.35, 0.2)));
    s.polygon({peak, right, valley}, filled(with_alpha(darken(tone::rock, 0.35), 0.75)));
    // A snow cap with a ragged hem.
    double cap = r.range(0.3, 0.38);
    // Both ends of the snow line lie at the same fraction of their slopes, so the cap meets the
    // mountain's edges exactly.
    V2 cl = lerp(peak, left, cap), cr = lerp(peak, right, cap);
    std::vector<V2> snow = {peak, cr};
    // Walks back from the right edge to the left, moving the four points between by turns up and
    // down by 5% of the height, which makes the zigzag.
    for (int k = 1; k < 5; ++k) {
        V2 q = lerp(cr, cl, k / 5.0);
        snow.push_back(q + V2{0, (k % 2 ? -1 : 1) * h * 0.05});
    }
    snow.push_back(cl);
    s.polygon(snow, filled(s.linear(cl - V2{0, h * 0.2}, cr, {{0, tone::snow}, {1, hex(0xc9d2ee)}})));
    // The outline comes last because the shaded side and the snow would cover its inner half.
    s.polygon({left, peak, right}, stroked(palette::outline, 3).miter());
}

void hill(Svg& s, V2 foot, double h, int) {
    Path p;
    // The curve does not reach its control points: its top lies at 0.75 * 1.1 = 0.825 of h, so a
    // hill of size 40 stands 33 pixels high.
    p.move(foot - V2{h * 1.3, 0}).cubic(foot - V2{h, h * 1.1}, foot + V2{h, -h * 1.1}, foot + V2{h * 1.3, 0}).close();
    s.path(p, filled(lit_gradient(s, foot - V2{h * 1.3, h}, foot + V2{h * 1.3, 0}, tone::meadow_dark, 0.25, 0.2))
                  .line(with_alpha(palette::outline, 0.7), 2.5));
}

void house(Svg& s, V2 foot, double h, int seed) {
    Rng r(static_cast<std::uint64_t>(seed));
    double w = h * 1.1;
    ground_shadow(s, foot + V2{w * 0.15, 0}, w * 0.7, h * 0.14, 0.35);
    s.rect(foot.x - w / 2, foot.y - h * 0.6, w, h * 0.6,
           filled(lit_gradient(s, foot - V2{w / 2, h * 0.6}, foot + V2{w / 2, 0}, tone::wall))
               .line(palette::outline, 2.2));
    s.rect(foot.x - w * 0.12, foot.y - h * 0.32, w * 0.24, h * 0.32,
           filled(darken(palette::wood, 0.2)).line(palette::outline, 1.6));
    s.rect(foot.x + w * 0.2, foot.y - h * 0.5, w * 0.18, h * 0.16, filled(hex(0xfff0a8)).line(palette::outline, 1.4));
    // About three in ten seeds give a roof mixed 80% towards blue. The choice depends on the seed
    // alone, so a house keeps its roof when it is moved.
    Color roof = mix(tone::roof, hex(0x5a7fc8), r.chance(0.3) ? 0.8 : 0);
    s.polygon(
        {{foot.x - w * 0.62, foot.y - h * 0.56}, {foot.x, foot.y - h * 1.1}, {foot.x + w * 0.62, foot.y - h * 0.56}},
        filled(lit_gradient(s, foot - V2{w / 2, h * 1.1}, foot + V2{w / 2, -h * 0.5}, roof))
            .line(palette::outline, 2.2));
    s.rect(foot.x + w * 0.18, foot.y - h * 1.02, w * 0.14, h * 0.26,
           filled(darken(tone::roof, 0.3)).line(palette::outline, 1.6));
}

// The fort of the last level, with its cannon pointing out to sea.
void castle(Svg& s, V2 foot, double h, int) {
    double w = h * 1.5;
    ground_shadow(s, foot + V2{w * 0.1, 0}, w * 0.65, h * 0.12, 0.35);
    Paint stone = lit_gradient(s, foot - V2{w / 2, h}, foot + V2{w / 2, 0}, tone::wall, 0.2, 0.3);
    s.rect(foot.x - w * 0.4, foot.y - h * 0.55, w * 0.8, h * 0.55, filled(stone).line(palette::outline, 2.5));
    // Draws the left tower, then the right, mirrored by the sign. Both come after the wall and
    // cover its ends.
    for (double side : {-1.0, 1.0}) {
        double tx = foot.x + side * w * 0.38;
        s.rect(tx - h * 0.16, foot.y - h * 0.9, h * 0.32, h * 0.9, filled(stone).line(palette::outline, 2.5));
        for (int k = 0; k < 3; ++k)
            s.rect(tx - h * 0.18 + k * h * 0.13, foot.y - h * 0.99, h * 0.1, h * 0.11,
                   filled(stone).line(palette::outline, 2));
        s.rect(tx - h * 0.05, foot.y - h * 0.7, h * 0.1, h * 0.16, filled(palette::outline), 3);
    }
    for (int k = 0; k < 5; ++k)
        s.rect(foot.x - w * 0.3 + k * w * 0.14, foot.y - h * 0.63, w * 0.08, h * 0.09,
               filled(stone).line(palette::outline, 2));
    s.path(Path()
               .move({foot.x - h * 0.14, foot.y})
               .line({foot.x - h * 0.14, foot.y - h * 0.2})
               .arc(h * 0.14, h * 0.14, 0, false, true, {foot.x + h * 0.14, foot.y - h * 0.2})
               .line({foot.x + h * 0.14, foot.y})
               .close(),
           filled(darken(palette::wood, 0.3)).line(palette::outline, 2));
    // The same x as the right tower's centre, at the height of its battlements, so the pole
    // appears to stand on that tower.
    V2 pole{foot.x + w * 0.38, foot.y - h * 0.99};
    s.line(pole, pole - V2{0, h * 0.45}, stroked(palette::outline, 2.5));
    s.path(Path()
               .move(pole - V2{0, h * 0.45})
               .quad(pole + V2{h * 0.2, -h * 0.46}, pole + V2{h * 0.34, -h * 0.38})
               .quad(pole + V2{h * 0.18, -h * 0.3}, pole - V2{0, h * 0.27})
               .close(),
           filled(tone::flag_last).line(palette::outline, 2));
}

// There is no default case, so a new kind of Thing draws nothing until it gets a case here.
void draw_thing(Svg& s, const Placed& p) {
    switch (p.what) {
        case Thing::tree: round_tree(s, p.foot, p.size, p.seed); break;
        case Thing::pine: pine_tree(s, p.foot, p.size, p.seed); break;
        case Thing::mountain: mountain(s, p.foot, p.size, p.seed); break;
        case Thing::hill: hill(s, p.foot, p.size, p.seed); break;
        case Thing::house: house(s, p.foot, p.size, p.seed); break;
        case Thing::castle: castle(s, p.foot, p.size, p.seed); break;
    }
}

// Trees keep off the roads, the water and the level places.
bool clear_ground(V2 foot, double room) {
    // The room is the radius the object needs around its foot; it widens the distances to roads,
    // levels and water below, but not this one to the coast.
    if (foot.y > coast_y(foot.x) - 30) return false;
    for (const Road& road : roads())
        if (distance_to_line(foot, road.points) < room + 14) return false;
    for (V2 c : kLevels)
        if (length(foot - c) < room + 44) return false;
    if (distance_to_line(foot, river()) < room + 12 || distance_to_line(foot, lake_outflow()) < room + 8 ||
        distance_to_line(foot, mountain_stream()) < room + 6)
        return false;
    // Tests against the lake's ellipse with both half axes widened by room; a value above 1 is
    // outside. With a room of 10, a foot 132 pixels east of the centre gives exactly 1 and is
    // still refused.
    V2 d = foot - kLake;
    return (d.x * d.x) / ((kLakeRx + room) * (kLakeRx + room)) + (d.y * d.y) / ((kLakeRy + room) * (kLakeRy + room)) >
           1;
}

// A rectangle to be sown with one kind of thing. The corners limit the foot, not the whole
// picture, so tall things can rise above y0. The sizes are drawn between lo and hi.
struct Area {
    double x0, y0, x1, y1;
    // The number wanted, not promised: things() gives up after 40 tries for each one asked for.
    int count;
    Thing what;
    double lo, hi;
};

// Places the hand-set buildings first, then fills the areas at random, and returns everything in
// drawing order. All seeds are constants, so each call gives the same list.
std::vector<Placed> things() {
    std::vector<Placed> out;
    const Placed fixed[] = {
        {Thing::house, {92, 640}, 34, 1},    {Thing::house, {150, 672}, 30, 2}, {Thing::house, {88, 712}, 28, 3},
        {Thing::castle, {1440, 760}, 62, 4}, {Thing::house, {700, 760}, 30, 5}, {Thing::house, {756, 782}, 26, 6},
    };
    // The fixed buildings skip clear_ground, so their positions must be chosen by hand to suit the
    // roads and water. Being in the list first, they make the scattered things keep their
    // distance.
    out.insert(out.end(), std::begin(fixed), std::end(fixed));
    const Area areas[] = {
        {980, 40, 1760, 360, 16, Thing::mountain, 90, 170}, {860, 150, 1000, 380, 4, Thing::hill, 24, 40},
        {-96, 20, 440, 470, 70, Thing::tree, 30, 46},       {500, 20, 900, 400, 38, Thing::tree, 28, 42},
        {-96, 560, 280, 800, 10, Thing::tree, 26, 36},      {1380, 580, 1760, 880, 30, Thing::pine, 34, 50},
        {560, 600, 1300, 880, 20, Thing::tree, 24, 34},     {1180, 380, 1300, 500, 4, Thing::pine, 30, 40},
    };
    // One generator serves all areas in turn, so changing an area's bounds or count also
    // rearranges the areas listed after it.
    Rng r(2024);
    int seed = 100;
    for (const Area& a : areas) {
        int placed = 0;
        // The limit on tries ends the loop when an area is too full. The 16 mountains get at most
        // 640 tries.
        for (int tries = 0; placed < a.count && tries < a.count * 40; ++tries) {
            V2 foot{r.range(a.x0, a.x1), r.range(a.y0, a.y1)};
            double size = r.range(a.lo, a.hi);
            // Mountains claim less room for their size, so their wide slopes may come closer to
            // roads and water: a mountain of 100 asks for 20 pixels, a tree of 40 for 14.
            double room = a.what == Thing::mountain ? size * 0.2 : size * 0.35;
            if (!clear_ground(foot, room)) continue;
            bool crowded = false;
            // Only things of the same kind keep apart from each other, by 0.3 of their summed
            // sizes: trees of 30 and 40 need 21 pixels. Mountains are exempt, so they can overlap
            // into a range.
            for (const Placed& p : out)
                if (p.what == a.what && a.what != Thing::mountain && length(p.foot - foot) < (p.size + size) * 0.3)
                    crowded = true;
            // All kinds, mountains included, keep clear of buildings by 1.3 times the building's
            // size, about 81 pixels for the castle of size 62.
            for (const Placed& p : out)
                if (p.what == Thing::house || p.what == Thing::castle)
                    crowded = crowded || length(p.foot - foot) < p.size * 1.3;
            if (crowded) continue;
            out.push_back({a.what, foot, size, seed++});
            ++placed;
        }
    }
    // Things further south stand nearer to the viewer and must be drawn later to cover those
    // behind. The stable sort keeps the order of equal feet, so the picture does not depend on the
    // library's sorting method.
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.foot.y < b.foot.y; });
    return out;
}

// --- finishing touches -----------------------------------------------------------------

void compass(Svg& s, V2 c, double r) {
    s.circle(c, r, filled(with_alpha(tone::sea_deep, 0.5)).line(with_alpha(tone::foam, 0.7), 2.5));
    // Starts at -90 degrees, which is up because y points down, so k = 0 is the red north point.
    // Odd points are shorter: with a radius of 40 the lengths are 38 and 22.
    for (int k = 0; k < 8; ++k) {
        double len = k % 2 ? r * 0.55 : r * 0.95;
        V2 tip = c + polar(k * 45 - 90, len), a = c + polar(k * 45 - 90 + 90, r * 0.14),
           b = c + polar(k * 45 - 90 - 90, r * 0.14);
        s.polygon({tip, a, b}, filled(k == 0 ? tone::flag : tone::foam).line(palette::outline, 1.6));
    }
    s.circle(c, r * 0.12, filled(tone::flag_last).line(palette::outline, 1.5));
}

void island(Svg& s, V2 c) {
    s.ellipse(c + V2{0, 4}, 62, 20, filled(with_alpha(tone::shallows, 0.6)));
    s.ellipse(c, 48, 15, filled(tone::sand).line(with_alpha(tone::foam, 0.9), 3));
    s.ellipse(c - V2{6, 4}, 28, 8, filled(tone::meadow));
    V2 base = c - V2{4, 6};
    Path trunk;
    trunk.move(base).quad(base + V2{-4, -26}, base + V2{6, -46});
    s.path(trunk, stroked(palette::outline, 7));
    s.path(trunk, stroked(palette::wood, 4));
    // The five fronds fan out over the top at -160, -125, -90, -55 and -20 degrees. Raising each
    // curve's middle control point by 9 pixels makes them arch.
    for (int k = 0; k < 5; ++k) {
        V2 top = base + V2{6, -46};
        V2 tip = top + polar(-160 + k * 35, 26);
        s.path(Path().move(top).quad(lerp(top, tip, 0.5) + V2{0, -9}, tip), stroked(palette::outline, 7));
        s.path(Path().move(top).quad(lerp(top, tip, 0.5) + V2{0, -9}, tip), stroked(tone::forest, 4));
    }
}

void vignette(Svg& s) {
    // The darkening starts only at 70% of the gradient's radius, so the middle of the map keeps
    // its colours. The radius is wider than half the view, so the left and right edges are only
    // partly darkened at mid height, and the corners more.
    V2 c{kViewX + kViewW / 2, kViewY + kViewH / 2};
    s.rect(kViewX, kViewY, kViewW, kViewH,
           filled(s.radial(c, kViewW * 0.62, kViewH * 0.75, 0,
                           {{0, with_alpha(tone::sea_deep, 0)},
                            {0.7, with_alpha(tone::sea_deep, 0)},
                            {1, with_alpha(tone::sea_deep, 0.45)}})));
}

void draw_background(Canvas& c, int, const SpriteDef&) {
    Svg& s = c.svg();
    // Moves the view's corner (-96, 16) to the canvas's (0, 0), so everything below can use room
    // coordinates.
    auto room = s.group(Transform().translate(-kViewX, -kViewY));
    // From here on the order of calls is the layering. Land covers the sea, water cuts through the
    // land, roads cross the water, bridges lie on the roads, and the level places cover the road
    // ends. Standing things come after all ground, and the vignette must be last to tint
    // everything.
    draw_sea(s);
    island(s, {1560, 990});
    compass(s, {1650, 978}, 40);
    draw_land(s);
    draw_water(s);
    flowers(s);
    for (const Road& road : roads())
        if (!is_time_road(road.number)) dirt_road(s, road);
    bridges(s);
    for (const Road& road : roads())
        if (is_time_road(road.number)) time_road(s, road);
    level_places(s);
    for (const Placed& p : things()) draw_thing(s, p);
    vignette(s);
}
ART("map.background", draw_background);

// --- the walker --------------------------------------------------------------------------

// The hero, small, in a walk cycle; frame 0 has the feet together so that it
// also serves for standing still at the end of a road.
void draw_walker(Canvas& c, int frame, const SpriteDef& def) {
    Svg& s = c.svg();
    // The figure is posed in units of which 300 make up the sprite's height, with the origin on
    // the ground, so the numbers below hold for any sprite size.
    auto g = s.group(Transform().translate(def.origin).scale(def.height / 300.0));
    // Spreads one full turn over the frames, so the step after the last frame is frame 0 again and
    // the cycle loops without a jump.
    double p = kTau * frame / def.frames;
    ground_shadow(s, {4, 0}, 50, 10, 0.35);
    HeroPose pose;
    pose.lean = 8;
    // The cosine of 2p makes the body bob twice per cycle, once for each leg: -82 at frame 0 and
    // -90 a quarter of the way through.
    pose.pelvis_y = -86 + 4 * std::cos(2 * p);
    for (int i = 0; i < 2; ++i) {
        // The second leg runs half a cycle behind the first, so at frame 0 both thighs are at 0.
        double q = p + (i == 0 ? 0 : kPi);
        pose.thigh[i] = 28 * std::sin(q);
        // The knee bends past its resting 10 only while cos(q) is negative, that is while the
        // thigh's angle falls from 28 to -28, and it peaks at 50 halfway through.
        pose.knee[i] = 10 + 40 * std::max(0.0, -std::cos(q));
        pose.foot[i] = 8 * std::sin(q);
    }
    // The hands swing against each other with the same sine as the legs and meet at x = -6 in
    // frame 0.
    pose.hand[0] = {-6 - 30 * std::sin(p), -80};
    pose.hand[1] = {-6 + 30 * std::sin(p), -82};
    pose.scarf_wind = 0.6;
    // A whole number of turns per walk cycle, here two, is needed for the scarf to join up when
    // the animation repeats.
    pose.scarf_phase = 2 * p;
    pose.cloak_wind = 0.3;
    pose.face = Face::Calm;
    draw_hero(s, pose);
}
ART("map.walker", draw_walker);

// --- level flags -----------------------------------------------------------------------

// Centre lines of the digits 1 to 9 in em units (cap height 100).
const char* const kDigits[9] = {
    "M18,22 L44,0 L44,100 M18,100 L70,100",
    "M12,26 C12,9 25,0 40,0 C58,0 68,11 68,27 C68,50 40,70 10,100 L72,100",
    "M12,13 C20,4 30,0 40,0 C58,0 68,10 68,25 C68,40 56,48 38,48 C58,48 72,58 72,74 C72,90 58,100 40,100 C28,100 18,96 "
    "10,88",
    "M56,100 L56,0 L8,70 L76,70",
    "M66,0 L20,0 L15,46 C23,40 31,38 40,38 C58,38 70,50 70,68 C70,88 56,100 38,100 C26,100 16,96 10,88",
    "M62,8 C55,2 48,0 40,0 C20,0 10,22 10,56 C10,86 22,100 40,100 C58,100 70,88 70,70 C70,52 58,42 42,42 C26,42 12,52 "
    "10,66",
    "M8,0 L72,0 L30,100",
    "M40,47 C24,47 15,39 15,24 C15,9 26,0 40,0 C54,0 65,9 65,24 C65,39 56,47 40,47 C22,47 10,58 10,74 C10,90 24,100 "
    "40,100 "
    "C56,100 70,90 70,74 C70,58 58,47 40,47 Z",
    "M70,44 C68,58 56,66 40,66 C22,66 10,54 10,34 C10,14 22,0 40,0 C60,0 70,16 70,44 C70,78 58,100 36,100 C28,100 "
    "22,98 16,92",
};

// Reads the level from the last character of the sprite's name, so a name ending in 7 gives level
// 7. An empty name, or one ending in anything but 1 to 9, gives level 1, so the result is always a
// valid index into kDigits after subtracting 1.
int level_of(const SpriteDef& def) {
    char last = def.name.empty() ? '1' : def.name.back();
    return last >= '1' && last <= '9' ? last - '0' : 1;
}

// A flag on a pole beside the level's stone; the walker stands on the stone
// in front of it. The last level of the world flies a golden flag.
void draw_marker(Canvas& c, int, const SpriteDef& def) {
    Svg& s = c.svg();
    // The origin is the centre of the stone; the pole stands 20 pixels to its right, which leaves
    // the middle free for the walker.
    auto g = s.group(Transform().translate(def.origin));
    const int level = level_of(def);
    const Color cloth = level == 9 ? tone::flag_last : tone::flag;
    ground_shadow(s, {4, 3}, 34, 12, 0.35);
    s.ellipse({0, 0}, 30, 12, filled(palette::outline));
    s.ellipse({0, -1.5}, 27, 9.5, filled(lit_gradient(s, {-27, -10}, {27, 8}, palette::stone)));
    s.ellipse({-7, -4}, 10, 3, filled(with_alpha(palette::highlight, 0.6)));
    V2 foot{20, -4}, top{20, -112};
    s.path(capsule(foot, top, 3.6, 3),
           filled(lit_gradient(s, top - V2{4, 0}, foot + V2{4, 0}, palette::wood)).line(palette::outline, 2.5));
    // Drawn before the cloth, as the pole is, so the flag's inner edge lies over them.
    s.circle(top - V2{0, 3}, 5, filled(palette::gold).line(palette::outline, 2));
    Path flag;
    // The free edge goes in to x = 50 between corners at 58 and 60, which gives the flag its
    // notched tail. The digit below is placed to fit this shape.
    flag.move(top + V2{2, 4})
        .cubic(top + V2{20, -2}, top + V2{36, 10}, top + V2{58, 4})
        .line(top + V2{50, 24})
        .line(top + V2{60, 44})
        .cubic(top + V2{38, 50}, top + V2{20, 38}, top + V2{2, 44})
        .close();
    s.path(flag, filled(lit_gradient(s, top, top + V2{60, 48}, cloth, 0.3, 0.25)).line(palette::outline, 2.8));
    s.path(Path().move(top + V2{4, 10}).cubic(top + V2{20, 5}, top + V2{34, 15}, top + V2{50, 10}),
           stroked(with_alpha(palette::highlight, 0.45), 2.5));
    // The scale of 0.24 turns the digit's height of 100 into 24 pixels, from 11 to 35 below the
    // pole's top, within the cloth that spans about 4 to 44.
    Path digit = map_path(kDigits[level - 1], top + V2{18, 11}, 0.24);
    s.path(digit, stroked(palette::outline, 7.5));
    // The wider dark stroke beneath leaves a rim of 1.75 pixels around the light digit. On the
    // golden flag both strokes are dark, so the digit reads as one bold dark figure.
    s.path(digit, stroked(level == 9 ? palette::outline : palette::highlight, 4));
}
ART("map.marker", draw_marker);

}  // namespace
}  // namespace art
