// Routing by door colour: every cell of the route table, checked against the
// ordered rows and the fall-through rule; what sending the hero to the map
// writes, and what it must leave alone in the save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "progress/routing.h"
#include "progress/save_files.h"
#include "progress/world_map.h"
#include "progress_world.h"
#include "shell/rooms.h"

namespace {

using progress_test::Entries;
using progress_test::entries_of;

using namespace game;

// One expected route. `path` is a road between two rooms and `reversed` tells which way it is
// walked: red leads from world1_level1 to world1_level2 on path 0 with reversed 0, and back from
// world1_level2 on the same path with reversed 1. When has_route is false the last three fields
// are fillers.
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
// A filler for cells without a route. It is a real room of the enum, but the test moves on before
// it would compare it.
constexpr Room none = Controller_Message;

// The route of every world-1 room and colour. Many cells come from a later
// room's block: a colour that a room's own block lacks falls through to the
// first later row of that colour (world1_level7's orange door leads on to
// world1_level9 by world1_level7a's row).
const Cell kTable[] = {
    {world1_level1, red, true, world1_level2, 0, 0},
    {world1_level1, yellow, true, world1_level4, 3, 0},
    {world1_level1, blue, true, world1_level3, 2, 0},
    {world1_level1, orange, true, world1_level9, 10, 0},
    {world1_level1, purple, true, world1_level6, 5, 1},
    {world1_level1, green, true, world1_level5, 4, 0},
    {world1_level2, red, true, world1_level1, 0, 1},
    {world1_level2, yellow, true, world1_level4, 3, 0},
    {world1_level2, blue, true, world1_level3, 2, 0},
    {world1_level2, orange, true, world1_level9, 10, 0},
    {world1_level2, purple, true, world1_level6, 5, 1},
    {world1_level2, green, true, world1_level5, 4, 0},
    {world1_level3, red, true, world1_level7, 7, 0},
    {world1_level3, yellow, true, world1_level2, 3, 1},
    {world1_level3, blue, true, world1_level2, 2, 1},
    {world1_level3, orange, true, world1_level9, 10, 0},
    {world1_level3, purple, true, world1_level6, 5, 1},
    {world1_level3, green, true, world1_level2, 4, 1},
    {world1_level4, red, true, world1_level7, 7, 0},
    {world1_level4, yellow, true, world1_level2, 3, 1},
    {world1_level4, blue, true, world1_level6, 5, 0},
    {world1_level4, orange, true, world1_level9, 10, 0},
    {world1_level4, purple, true, world1_level6, 5, 1},
    {world1_level4, green, true, world1_level2, 4, 1},
    {world1_level5, red, true, world1_level7, 7, 0},
    {world1_level5, yellow, false, none, 0, 0},
    {world1_level5, blue, true, world1_level6, 5, 0},
    {world1_level5, orange, true, world1_level9, 10, 0},
    {world1_level5, purple, true, world1_level6, 5, 1},
    {world1_level5, green, true, world1_level2, 4, 1},
    {world1_level6, red, true, world1_level7, 7, 0},
    {world1_level6, yellow, false, none, 0, 0},
    {world1_level6, blue, true, world1_level5, 5, 0},
    {world1_level6, orange, true, world1_level9, 10, 0},
    {world1_level6, purple, true, world1_level5a, 6, 0},
    {world1_level6, green, true, world1_level8, 9, 1},
    {world1_level5a, red, true, world1_level7, 7, 0},
    {world1_level5a, yellow, false, none, 0, 0},
    {world1_level5a, blue, true, world1_level6, 5, 0},
    {world1_level5a, orange, true, world1_level9, 10, 0},
    {world1_level5a, purple, true, world1_level6, 6, 1},
    {world1_level5a, green, true, world1_level8, 9, 1},
    {world1_level7, red, true, world1_level5, 7, 1},
    {world1_level7, yellow, false, none, 0, 0},
    {world1_level7, blue, true, world1_level8, 8, 0},
    {world1_level7, orange, true, world1_level9, 10, 0},
    {world1_level7, purple, false, none, 0, 0},
    {world1_level7, green, true, world1_level8, 9, 1},
    {world1_level7a, red, true, world1_level5, 7, 1},
    {world1_level7a, yellow, false, none, 0, 0},
    {world1_level7a, blue, true, world1_level8, 8, 0},
    {world1_level7a, orange, true, world1_level9, 10, 0},
    {world1_level7a, purple, false, none, 0, 0},
    {world1_level7a, green, true, world1_level7a, 9, 0},
    {world1_level8, red, false, none, 0, 0},
    {world1_level8, yellow, false, none, 0, 0},
    {world1_level8, blue, true, world1_level7, 8, 1},
    {world1_level8, orange, false, none, 0, 0},
    {world1_level8, purple, false, none, 0, 0},
    {world1_level8, green, true, world1_level7a, 9, 0},
};

// Sixty cells, six colours for ten rooms. world1_level9 is absent as a starting room because it
// has no route, which the next test checks for red. The green doors show the fall-through well:
// world1_level7a and world1_level8 both lead to world1_level7a on path 9, so the first leads back
// to itself.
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
    // Runs over room indexes, so it relies on the enum's order and takes in whatever rooms lie
    // between world1_level1 and world1_level8.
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
    // White and black have no route from the world-1 levels, and 0x123456 is none of the colours
    // in the table, so the same answer for all four shows that the colour plays no part here.
    for (rt::Color c : {rt::colors::white, rt::colors::black, rt::colors::red, rt::Color::rgb(0x123456)}) {
        Route r;
        ASSERT_TRUE(find_route(Main_Screen, c, r));
        EXPECT_EQ(r.next_room, world1_level1);
        EXPECT_EQ(r.path, 1);
        EXPECT_EQ(r.reversed, 0);
    }
}

using progress_test::ProgressWorld;
using namespace std::string_literals;

// Follows one trip in its two stages. The call itself writes the unlock and leaves path, direction
// and next room in the globals; the room change is only requested. apply_requests then opens the
// map, where the walker takes the route over from the globals. Work moved from one stage to the
// other breaks the checks between them.
TEST(SendPlayerToMap, UnlocksTheNextLevelLeavesTheRouteAndOpensTheMap) {
    struct Case {
        Room from;
        rt::Color colour;
        int path;
        int reversed;
        Room next;
    };
    const Case cases[] = {
        {world1_level1, red, 0, 0, world1_level2},     {world1_level2, red, 0, 1, world1_level1},
        {world1_level7, orange, 10, 0, world1_level9}, {world1_level5a, green, 9, 1, world1_level8},
        {world1_level6, purple, 6, 0, world1_level5a}, {Main_Screen, rt::colors::white, 1, 0, world1_level1},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(c.from);
        const std::string next = room_names()[c.next];
        const std::string what = room_names()[c.from] + " " + rt::color_to_string(c.colour);
        const Globals flags_before = pw.globals();
        send_player_to_map(pw.world(), c.colour);
        // The folder starts without a save file, so the whole text can be compared: one section
        // and one key, also when the route leads back to an earlier level.
        EXPECT_EQ(pw.read(kUnlockedFile), "[unlocked]\n" + next + "=1\n") << what;
        EXPECT_EQ(pw.globals().W1L2, flags_before.W1L2) << what << ": the flags wait for the map to read them";
        EXPECT_EQ(pw.globals().path, c.path) << what;
        EXPECT_EQ(pw.globals().pathreversed, c.reversed) << what;
        EXPECT_EQ(pw.globals().next.index, c.next) << what;
        EXPECT_EQ(pw.world().room_index(), c.from) << what << ": the room changes after the frame";
        pw.world().apply_requests();
        ASSERT_EQ(pw.world().room_index(), world1_map) << what;
        const map_walker* walker = pw.world().first<map_walker>();
        ASSERT_NE(walker, nullptr) << what;
        EXPECT_EQ(walker->road, c.path) << what;
        EXPECT_EQ(walker->backwards, c.reversed) << what;
        // The direction lives on in the walker's `backwards`, checked just above, so the global
        // can go back to 0.
        EXPECT_EQ(pw.globals().pathreversed, 0) << what << ": the walker clears it";
        // Only this room's unlock shows in W1L2, so the check is limited to it. It also proves
        // that the unlock was in the file before the map read it.
        if (c.next == world1_level2) {
            EXPECT_EQ(pw.globals().W1L2, 1) << what << ": the map read the new unlock";
        }
    }
}

TEST(SendPlayerToMap, WithoutARouteNothingIsWrittenAndTheHeroStays) {
    struct Case {
        Room from;
        rt::Color colour;
    };
    // The cases reach "no route" in different ways: a colour for which that room has no row to
    // fall through to, rooms without a block, and the colours white and black.
    const Case cases[] = {{world1_level8, red},
                          {world1_level9, blue},
                          {world2_level1, red},
                          {More_Levels, red},
                          {world1_level3, rt::colors::white},
                          {world1_level7, purple},
                          {world1_level5, yellow},
                          {world1_level8, rt::colors::black}};
    // Each case is played twice: without a file none may be created, and with one its text must
    // stay the same to the byte.
    for (bool with_file : {false, true}) {
        for (const Case& c : cases) {
            ProgressWorld pw(c.from);
            const std::string what = room_names()[c.from] + " " + rt::color_to_string(c.colour);
            const std::string saved = "[unlocked]\nworld1_level4=1\n";
            if (with_file) pw.write(kUnlockedFile, saved);
            Globals& g = pw.globals();
            // These stand for a route set earlier; a routing that filled in some fields before
            // finding that there is no route would overwrite them.
            g.path = 3;
            g.pathreversed = 1;
            g.next.index = world1_level4;
            send_player_to_map(pw.world(), c.colour);
            EXPECT_FALSE(pw.world().has_pending_request()) << what;
            EXPECT_EQ(pw.exists(kUnlockedFile), with_file) << what;
            if (with_file) {
                EXPECT_EQ(pw.read(kUnlockedFile), saved) << what;
            }
            EXPECT_EQ(g.path, 3) << what;
            EXPECT_EQ(g.pathreversed, 1) << what;
            EXPECT_EQ(g.next.index, world1_level4) << what;
        }
    }
}

// The routing changes one key; whatever else the player's file holds stays,
// and lines the reader had to skip survive in the copy of the damaged file.
TEST(SendPlayerToMap, UnlockingKeepsEveryOtherKeyAndSection) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The binary case carries the s suffix because its first byte is zero: as a plain literal it
    // would become an empty string, and the garbage would not be tested.
    const Case cases[] = {
        {"unknown keys", "[unlocked]\nworld1_level3=1\nlevel_bonus=1\nnotes=keep me\n"},
        {"other sections", "[stars]\nworld1_level9=1\n[unlocked]\nworld1_level4=1\n[settings]\nvolume=0.5\n"},
        {"the key already there, locked", "[unlocked]\nworld1_level2=0\nworld1_level3=1\n"},
        {"duplicate keys", "[unlocked]\nworld1_level5=0\nworld1_level5=1\n[unlocked]\nworld1_level6=1\n"},
        {"keys before any section", "world1_level9=1\n[unlocked]\nworld1_level8=1\n"},
        {"comments, byte-order mark and CRLF", "\xEF\xBB\xBF; saved by hand\r\n[unlocked]\r\nworld1_level7 = 1\r\n"},
        {"binary garbage", "\x00\x01\x02\n[unlocked]\nworld1_level4=1\n\xff\xfe\xfd\n"s},
        {"a broken header", "[unlocked\nworld1_level9=1\n[unlocked]\nworld1_level3=1\n"},
    };
    for (const Case& c : cases) {
        ProgressWorld pw(world1_level1);
        pw.write(kUnlockedFile, c.text);
        const rt::IniFile before = rt::IniFile::parse(c.text);
        send_player_to_map(pw.world(), red);
        // The expectation comes from what the reader makes of the old text, with one key set on
        // top. For the locked key this turns 0 into 1, and with duplicate keys the reader's choice
        // is what has to survive.
        Entries want = entries_of(before);
        want[{"unlocked", "world1_level2"}] = "1";
        const rt::IniFile after = rt::IniFile::open(kUnlockedFile);
        // The rewritten file must read without problems even when the old one did not, because
        // skipped lines go to the backup and are not written back.
        EXPECT_TRUE(after.problems().empty()) << c.what;
        EXPECT_EQ(entries_of(after), want) << c.what;
        const std::string backup = std::string(kUnlockedFile) + ".bak";
        // A backup appears exactly when the old text had problems, and then it holds every byte of
        // it.
        EXPECT_EQ(pw.exists(backup), !before.problems().empty()) << c.what;
        if (pw.exists(backup)) {
            EXPECT_EQ(pw.read(backup), c.text) << c.what;
        }
    }
}

TEST(SendPlayerToMap, AnUnreadableSaveFileIsLeftAloneButTheMapStillOpens) {
    ProgressWorld pw(world1_level1);
    // A folder under the file's name cannot be read as a file whatever the user's rights are,
    // whereas a file with its permissions removed would still open for root.
    std::filesystem::create_directory(pw.dir() / kUnlockedFile);
    send_player_to_map(pw.world(), red);
    EXPECT_TRUE(std::filesystem::is_directory(pw.dir() / kUnlockedFile));
    // The failed save does not hold up the rest: the route is set and the map opens, only the
    // unlock is not stored.
    EXPECT_EQ(pw.globals().next.index, world1_level2);
    pw.world().apply_requests();
    EXPECT_EQ(pw.world().room_index(), world1_map);
}

}  // namespace
