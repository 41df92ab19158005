// The world map and the roads to it, played through the game itself: the hero
// leaves a level by a door, the map shows the unlocked levels and walks the
// routed road, and A or Enter starts the next level. Also the save files of a
// new game and the stars of the seventh level and its return visit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/scenario.h"

namespace {

using nlohmann::json;

// Coordinates in the map room's pixels. They are doubles because they are compared with positions
// read from JSON.
struct Point {
    double x, y;
};

// The two ends of road path0. The room-data test at the end of the file pins the same places as L1
// and L2, so moving a level on the map means changing both.
constexpr Point kLevel1{31, 526}, kLevel2{322, 526};

// The hero stands in an open door; B on frame 6 takes it out, so the map's
// first frame is frame 7.
constexpr long long kMapFrame = 7;
// The frame numbers are written out here, so they must move together with kMapFrame. The pad is
// connected before its first button event, and B is let go on the map's first frame so that it is
// not still held there.
const std::string kLeave = "1 pad0 connect\n6 pad0 b 1\n7 pad0 b 0\n";

// Hero and door share x = 1000, so no walking is needed before B is pressed. The door is already
// unlocked, which leaves the room and the door's colour to decide where it leads.
scenario::Map hero_in_door(const std::string& door_kind, const std::string& colour) {
    scenario::Map m;
    m.add("player", 1000, 700)
        .add("ground_wall_solid", 0, 768, {{"image_xscale", 10}})
        .add(door_kind, 1000, 768, {{"color", colour}, {"unlocked", 1}});
    return m;
}

// The returned run is prepared but not started: the caller adds input and a frame count, then
// calls go(). map_walker has to stay among the traced kinds, because walker() reads it from the
// trace.
scenario::Run leave(const std::string& room, const std::string& door_kind, const std::string& colour) {
    scenario::Run run;
    run.room(room, hero_in_door(door_kind, colour)).start(room).trace_kinds("map_walker,star,starsign");
    return run;
}

// Use it just for frames on the map: at(0) throws when the list holds no walker. The reference
// points into the result's trace, so the result must outlive it.
const json& walker(const scenario::Result& r, long long frame) {
    return r.frame(frame)["instances"]["map_walker"].at(0);
}

// Straight-line distance, not length along the road. One step from kLevel1, at (41, 526), it gives
// hypot(10, 0) = 10.
double distance(const json& inst, Point p) {
    return std::hypot(inst["x"].get<double>() - p.x, inst["y"].get<double>() - p.y);
}

TEST(WorldMap, LeavingTheFirstLevelByItsRedDoorUnlocksTheSecondLevel) {
    auto r = leave("world1_level1", "door", "#FF0000").input(kLeave).frames(kMapFrame + 1).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.file("LevelsUnlocked.ini"), "[unlocked]\nworld1_level2=1\n");
    // The route is read on frame 6, when the door has chosen it and the map has not yet started. A
    // frame later the walker has already reset pathreversed.
    const json& left = r.frame(kMapFrame - 1)["globals"];
    EXPECT_EQ(left["path"], 0);
    EXPECT_EQ(left["pathreversed"], 0);
    EXPECT_EQ(left["next"], "world1_level2");
    ASSERT_EQ(r.frame(kMapFrame)["room"], "world1_map");
    const json& w = walker(r, kMapFrame);
    EXPECT_EQ(w["markers"], "1 2");
    EXPECT_EQ(w["road"], 0);
    EXPECT_EQ(w["backwards"], 0);
    EXPECT_NEAR(distance(w, kLevel1), 10, 1e-9) << "10 pixels along the road each frame";
}

TEST(WorldMap, ArrivingFromTheSecondLevelByItsRedDoorWalksTheFirstRoadBackwards) {
    // The ends of the road are 291 pixels apart, so a straight walk at 10 pixels a frame takes 30
    // frames. Forty frames leave time to see that the walker has stopped and that the map does not
    // move on by itself.
    auto r = leave("world1_level2", "door", "#FF0000").input(kLeave).frames(kMapFrame + 40).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.file("LevelsUnlocked.ini"), "[unlocked]\nworld1_level1=1\n");
    EXPECT_EQ(r.frame(kMapFrame - 1)["globals"]["pathreversed"], 1);
    EXPECT_EQ(r.frame(kMapFrame)["globals"]["pathreversed"], 0) << "the walker clears it";
    const json& first = walker(r, kMapFrame);
    EXPECT_EQ(first["road"], 0);
    EXPECT_EQ(first["backwards"], 1);
    EXPECT_NEAR(distance(first, kLevel2), 10, 1e-9);
    EXPECT_EQ(first["image_xscale"], -1) << "it faces the way it walks";
    const json& last = walker(r, kMapFrame + 40);
    EXPECT_NEAR(distance(last, kLevel1), 0, 1e-9) << "it stops on the road's first point";
    EXPECT_EQ(last["image_speed"], 0);
    EXPECT_EQ(r.last()["room"], "world1_map") << "the map waits for the player";
}

TEST(WorldMap, ANewGameShowsOnlyTheFirstMarkerAndWalksInFromTheMapsEdge) {
    auto r = leave("Main_Screen", "door_to_level_1", "#FFFFFF").input(kLeave).frames(kMapFrame + 30).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.file("LevelsUnlocked.ini"), "[unlocked]\nworld1_level1=1\n");
    // Samples frames 7, 17, 27 and 37, so the marker is checked during the walk as well as at its
    // end.
    for (long long f = kMapFrame; f <= kMapFrame + 30; f += 10)
        EXPECT_EQ(walker(r, f)["markers"], "1") << "frame " << f;
    // Road 1 is the entry road, path1 in the room's data, which ends at the first level.
    EXPECT_EQ(walker(r, kMapFrame)["road"], 1);
    EXPECT_NEAR(distance(walker(r, kMapFrame + 30), kLevel1), 0, 1e-9);
}

TEST(WorldMap, AOrEnterEntersTheNextLevelAtOnceAndNothingElseDoes) {
    struct Case {
        std::string press;  // on the map's first frame
        std::string room_after;
    };
    // The last two cases guard against a map that takes just any button: B opened the door a frame
    // earlier, and neither it nor space may start the level.
    const Case cases[] = {
        {"pad0 a 1", "world1_level1"},
        {"key return 1", "world1_level1"},
        {"pad0 b 1", "world1_map"},
        {"key space 1", "world1_map"},
    };
    for (const Case& c : cases) {
        std::string script =
            "1 pad0 connect\n6 pad0 b 1\n7 pad0 b 0\n" + std::to_string(kMapFrame) + " " + c.press + "\n";
        auto r = leave("Main_Screen", "door_to_level_1", "#FFFFFF").input(script).frames(kMapFrame + 1).go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        // The press arrives on frame 7, yet that frame still belongs to the map; the new room
        // shows on frame 8. The walker has taken a single step by then, so entering does not wait
        // for it to arrive.
        EXPECT_EQ(r.frame(kMapFrame)["room"], "world1_map") << c.press;
        EXPECT_EQ(r.frame(kMapFrame + 1)["room"], c.room_after) << c.press;
    }
}

// The "a" levels have no marker, and a save file that cannot be written
// leaves the next level's marker off; the map starts the level all the same.
TEST(WorldMap, TheMapNeverRefusesALevel) {
    // The first three fields choose the route. `saved` is the text of LevelsUnlocked.ini before
    // the run, or "a folder" to put a directory in its place.
    struct Case {
        std::string room, door, colour, saved;
        std::string markers, next;
    };
    // The first level counts as unlocked unless the file says 0. So the first case shows no
    // marker, the second shows 1 beside the saved 8, and the third shows 1 although nothing could
    // be read or saved.
    const Case cases[] = {
        {"world1_level6", "door", "#800080", "[unlocked]\nworld1_level1=0\n", "", "world1_level5a"},
        {"world1_level8", "door", "#008000", "[unlocked]\nworld1_level8=1\n", "1 8", "world1_level7a"},
        {"world1_level1", "door", "#FF0000", "a folder", "1", "world1_level2"},
    };
    for (const Case& c : cases) {
        auto run = leave(c.room, c.door, c.colour);
        if (c.saved == "a folder") {
            // A directory with the save file's name makes the write fail. It has to exist before
            // go() starts the game.
            std::filesystem::create_directory(run.dir() + "/LevelsUnlocked.ini");
        } else {
            run.file("LevelsUnlocked.ini", c.saved);
        }
        // A is pressed on frame 10, a few frames into the walk, so the run needs frame 11 to show
        // the level that was entered.
        auto r = run.input(kLeave + std::to_string(kMapFrame + 3) + " pad0 a 1\n").frames(kMapFrame + 4).go();
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(walker(r, kMapFrame)["markers"], c.markers) << c.room;
        EXPECT_EQ(r.frame(kMapFrame + 3)["room"], "world1_map") << c.room;
        EXPECT_EQ(r.frame(kMapFrame + 4)["room"], c.next) << c.room;
    }
}

TEST(WorldMap, ADoorWithoutARouteKeepsTheHeroInItsRoom) {
    // The run goes five frames past the one on which the map would have appeared, so a late room
    // change would be caught too. The missing save file shows that no level was unlocked either.
    auto r = leave("world1_level5", "door", "#FFFF00").input(kLeave).frames(kMapFrame + 5).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last()["room"], "world1_level5");
    EXPECT_FALSE(r.has_file("LevelsUnlocked.ini"));
}

TEST(NewGame, WithoutSaveFilesNoStarIsTakenAndNothingIsWritten) {
    scenario::Map m;
    m.add("star", 400, 300).add("starsign", 700, 700).add("ground_wall_solid", 0, 768, {{"image_xscale", 10}});
    auto r =
        scenario::Run().room("world1_level9", m).start("world1_level9").trace_kinds("star,starsign").frames(5).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frame(1)["instances"]["star"][0]["image_index"], 0);
    EXPECT_EQ(r.frame(1)["instances"]["starsign"][0]["stars"], 0);
    // With no save file the first level is still open and the second is not.
    EXPECT_EQ(r.frame(1)["globals"]["W1L1"], 1);
    EXPECT_EQ(r.frame(1)["globals"]["W1L2"], 0);
    // Takes the tail of the log: the heading "Stars" and seven values. The log must hold at least
    // eight lines for this.
    std::vector<std::string> logged(r.log.end() - 8, r.log.end());
    EXPECT_EQ(logged, (std::vector<std::string>{"Stars", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_FALSE(r.has_file("LevelsUnlocked.ini"));
    EXPECT_FALSE(r.has_file("Stars.ini"));
}

// A star taken in world1_level7 is kept under a key that no star reads; the
// star of world1_level7a is the one both rooms show and the one counted.
TEST(Stars, TheSeventhLevelShowsTheStarOfItsReturnVisit) {
    struct Case {
        std::string taken_in;
        std::string saved;
        // Serves as both the star's image_index and the sign's count, since one star is all that
        // can be counted here.
        double level7_star_after;
    };
    const Case cases[] = {
        {"world1_level7", "[stars]\nworld1_level7=1\n", 0},
        {"world1_level7a", "[stars]\nworld1_level7a=1\n", 1},
    };
    for (const Case& c : cases) {
        scenario::Map take;
        // The star hangs 50 pixels above the hero's position, close enough to be taken on frame 1
        // without any input.
        take.add("player", 1000, 700).add("ground_wall_solid", 0, 768, {{"image_xscale", 10}}).add("star", 1000, 650);
        auto taken = scenario::Run().room(c.taken_in, take).start(c.taken_in).trace_kinds("star").frames(3).go();
        ASSERT_EQ(taken.exit_code, 0) << taken.stderr_text;
        EXPECT_EQ(taken.file("Stars.ini"), c.saved) << c.taken_in;
        EXPECT_EQ(taken.frame(1)["instances"]["star"][0]["image_index"], 1) << c.taken_in;

        // The second run gets the first one's save text and a room without a hero, so what it
        // shows can come just from the file and not from a star taken again.
        scenario::Map visit;
        visit.add("star", 400, 300).add("starsign", 700, 700);
        auto again = scenario::Run()
                         .file("Stars.ini", c.saved)
                         .room("world1_level7", visit)
                         .start("world1_level7")
                         .trace_kinds("star,starsign")
                         .frames(1)
                         .go();
        ASSERT_EQ(again.exit_code, 0) << again.stderr_text;
        EXPECT_EQ(again.frame(1)["instances"]["star"][0]["image_index"], c.level7_star_after) << c.taken_in;
        EXPECT_EQ(again.frame(1)["instances"]["starsign"][0]["stars"], c.level7_star_after) << c.taken_in;
    }
}

// The map room's data: the roads join the level places the way the routes
// use them, and the view shows every level in the port's proportions.
TEST(WorldMapRoom, TheRoadsJoinTheLevelsTheRoutesConnect) {
    // Reads the room file directly, without running the game.
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/rooms/world1_map.tmj");
    const json map = json::parse(in);
    // Keeps the numeric properties. Looking up a name that is absent gives 0 through operator[].
    std::map<std::string, double> props;
    for (const json& p : map["properties"])
        if (p["value"].is_number()) props[p["name"]] = p["value"].get<double>();
    // Each road's name with its first and last point; bends in between are not checked.
    std::map<std::string, std::pair<Point, Point>> roads;
    for (const json& layer : map["layers"])
        for (const json& obj : layer.value("objects", json::array())) {
            // Objects without a polyline are not roads.
            if (!obj.contains("polyline")) continue;
            const json& pts = obj["polyline"];
            // Polyline points are relative to their object's position. An object at (31, 526)
            // whose last point is (291, 0) ends at (322, 526).
            const double ox = obj["x"], oy = obj["y"];
            roads[obj["name"]] = {{ox + pts.front()["x"].get<double>(), oy + pts.front()["y"].get<double>()},
                                  {ox + pts.back()["x"].get<double>(), oy + pts.back()["y"].get<double>()}};
        }
    const Point L1{31, 526}, L2{322, 526}, L3{322, 329}, L4{322, 723}, L5{617, 526}, L6{912, 526}, L7{1328, 526},
        L8{1622, 526}, L9{1328, 723};
    // Just the x of the entry point is compared below, so its y of 0 has no meaning.
    const Point entry{props["view_x"], 0};
    struct Road {
        const char* name;
        Point from, to;
    };
    // Levels 5 and 6 have a separate road for each direction, as do 7 and 8. A single road such as
    // path0 is walked backwards for the return.
    const Road want[] = {{"path0", L1, L2}, {"path1", entry, L1}, {"path2", L2, L3}, {"path3", L2, L4},
                         {"path4", L2, L5}, {"path5", L5, L6},    {"path6", L6, L5}, {"path7", L5, L7},
                         {"path8", L7, L8}, {"path9", L8, L7},    {"path10", L7, L9}};
    // Equal counts, together with the lookup of each wanted name, also rule out extra roads.
    ASSERT_EQ(roads.size(), std::size(want));
    for (const Road& road : want) {
        ASSERT_TRUE(roads.count(road.name)) << road.name;
        auto [from, to] = roads[road.name];
        if (std::string(road.name) == "path1") {
            EXPECT_EQ(from.x, entry.x) << "the entry road comes in at the map's left edge";
        } else {
            EXPECT_EQ(from.x, road.from.x) << road.name;
            EXPECT_EQ(from.y, road.from.y) << road.name;
        }
        EXPECT_EQ(to.x, road.to.x) << road.name;
        EXPECT_EQ(to.y, road.to.y) << road.name;
    }
    EXPECT_EQ(props["room_speed"], 30);
    // Compares the two aspect ratios by cross-multiplying, which avoids a division: 1920x1080
    // shown in 1280x720 gives 1382400 on both sides.
    EXPECT_EQ(props["view_w"] * props["port_h"], props["view_h"] * props["port_w"]) << "the map is not stretched";
    // The outermost places set the limits: L1 needs view_x below -69, L8 a right edge beyond 1722,
    // L3 view_y below 129, and L4 and L9 a bottom edge beyond 823.
    for (Point p : {L1, L2, L3, L4, L5, L6, L7, L8, L9}) {
        EXPECT_GT(p.x - props["view_x"], 100);
        EXPECT_GT(props["view_x"] + props["view_w"] - p.x, 100);
        EXPECT_GT(p.y - props["view_y"], 200) << "room for the flag above the place";
        EXPECT_GT(props["view_y"] + props["view_h"] - p.y, 100);
    }
}

}  // namespace
