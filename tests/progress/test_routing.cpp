// Routing by door colour: every cell of the route table, checked against the
// ordered rows and the fall-through rule.
#include <gtest/gtest.h>

#include "progress/routing.h"
#include "shell/rooms.h"

namespace {

using namespace game;

struct Cell {
    Room room;
    rt::Color colour;
    bool has_route;
    Room next;
    int path;
    int reversed;
};

const rt::Color red = rt::colors::red, yellow = rt::colors::yellow, blue = rt::colors::blue,
                orange = rt::colors::orange, purple = rt::colors::purple, green = rt::colors::green;
constexpr Room none = Controller_Message;

// The resulting route for every world-1 room and colour (a star in the table
// of routes means the row comes from a later block; that is what falls out here).
const Cell kTable[] = {
    {world1_level1, red, true, world1_level2, 0, 0},    {world1_level1, yellow, true, world1_level4, 3, 0},
    {world1_level1, blue, true, world1_level3, 2, 0},   {world1_level1, orange, true, world1_level9, 10, 0},
    {world1_level1, purple, true, world1_level6, 5, 1}, {world1_level1, green, true, world1_level5, 4, 0},
    {world1_level2, red, true, world1_level1, 0, 1},    {world1_level2, yellow, true, world1_level4, 3, 0},
    {world1_level2, blue, true, world1_level3, 2, 0},   {world1_level2, orange, true, world1_level9, 10, 0},
    {world1_level2, purple, true, world1_level6, 5, 1}, {world1_level2, green, true, world1_level5, 4, 0},
    {world1_level3, red, true, world1_level7, 7, 0},    {world1_level3, yellow, true, world1_level2, 3, 1},
    {world1_level3, blue, true, world1_level2, 2, 1},   {world1_level3, orange, true, world1_level9, 10, 0},
    {world1_level3, purple, true, world1_level6, 5, 1}, {world1_level3, green, true, world1_level2, 4, 1},
    {world1_level4, red, true, world1_level7, 7, 0},    {world1_level4, yellow, true, world1_level2, 3, 1},
    {world1_level4, blue, true, world1_level6, 5, 0},   {world1_level4, orange, true, world1_level9, 10, 0},
    {world1_level4, purple, true, world1_level6, 5, 1}, {world1_level4, green, true, world1_level2, 4, 1},
    {world1_level5, red, true, world1_level7, 7, 0},    {world1_level5, yellow, false, none, 0, 0},
    {world1_level5, blue, true, world1_level6, 5, 0},   {world1_level5, orange, true, world1_level9, 10, 0},
    {world1_level5, purple, true, world1_level6, 5, 1}, {world1_level5, green, true, world1_level2, 4, 1},
    {world1_level6, red, true, world1_level7, 7, 0},    {world1_level6, yellow, false, none, 0, 0},
    {world1_level6, blue, true, world1_level5, 5, 0},   {world1_level6, orange, true, world1_level9, 10, 0},
    {world1_level6, purple, true, world1_level5a, 6, 0}, {world1_level6, green, true, world1_level8, 9, 1},
    {world1_level5a, red, true, world1_level7, 7, 0},   {world1_level5a, yellow, false, none, 0, 0},
    {world1_level5a, blue, true, world1_level6, 5, 0},  {world1_level5a, orange, true, world1_level9, 10, 0},
    {world1_level5a, purple, true, world1_level6, 6, 1}, {world1_level5a, green, true, world1_level8, 9, 1},
    {world1_level7, red, true, world1_level5, 7, 1},    {world1_level7, yellow, false, none, 0, 0},
    {world1_level7, blue, true, world1_level8, 8, 0},   {world1_level7, orange, true, world1_level9, 10, 0},
    {world1_level7, purple, false, none, 0, 0},         {world1_level7, green, true, world1_level8, 9, 1},
    {world1_level7a, red, true, world1_level5, 7, 1},   {world1_level7a, yellow, false, none, 0, 0},
    {world1_level7a, blue, true, world1_level8, 8, 0},  {world1_level7a, orange, true, world1_level9, 10, 0},
    {world1_level7a, purple, false, none, 0, 0},        {world1_level7a, green, true, world1_level7a, 9, 0},
    {world1_level8, red, false, none, 0, 0},            {world1_level8, yellow, false, none, 0, 0},
    {world1_level8, blue, true, world1_level7, 8, 1},   {world1_level8, orange, false, none, 0, 0},
    {world1_level8, purple, false, none, 0, 0},         {world1_level8, green, true, world1_level7a, 9, 0},
};

TEST(Routing, EveryCellOfTheRouteTable) {
    for (const Cell& c : kTable) {
        Route r;
        std::string what = room_names()[c.room] + " " + rt::color_to_string(c.colour);
        ASSERT_EQ(find_route(c.room, c.colour, r), c.has_route) << what;
        if (!c.has_route) continue;
        EXPECT_EQ(r.next_room, c.next) << what;
        EXPECT_EQ(r.path, c.path) << what;
        EXPECT_EQ(r.reversed, c.reversed) << what;
    }
}

TEST(Routing, WhiteAndBlackNeverRouteAndRoomsWithoutABlockHaveNoRoute) {
    for (int room = world1_level1; room <= world1_level8; ++room)
        for (rt::Color c : {rt::colors::white, rt::colors::black}) {
            Route r;
            EXPECT_FALSE(find_route(room, c, r)) << room_names()[room];
        }
    for (Room room : {world1_level9, world2_level1, world2_level5a, More_Levels, world1_map}) {
        Route r;
        EXPECT_FALSE(find_route(room, rt::colors::red, r)) << room_names()[room];
    }
}

TEST(Routing, TheMainScreenTakesTheTutorialRoadWhateverTheColour) {
    for (rt::Color c : {rt::colors::white, rt::colors::black, rt::colors::red, rt::Color::rgb(0x123456)}) {
        Route r;
        ASSERT_TRUE(find_route(Main_Screen, c, r));
        EXPECT_EQ(r.next_room, world1_level1);
        EXPECT_EQ(r.path, 1);
        EXPECT_EQ(r.reversed, 0);
    }
}

}  // namespace
