/*
 * Loads each .tmj file of a folder and gathers what is wrong as lines of text. check_room_pack
 * loads the assets once and hands the sorted files to one PackChecker, which shares its sprite
 * extents and tilesets between them. A name that is no game room, or a load that throws, ends the
 * checks of that file; otherwise object problems, the level or menu rules and the positions all
 * add to the same list. report_room_pack prints that list and turns it into an exit status.
 */
#include "runtime/room_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "runtime/errors.h"
#include "runtime/json_read.h"
#include "runtime/kind_looks.h"
#include "runtime/tiled_tiles.h"

namespace rt {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Where a placed instance shows: its sprite (the kind's, or the one its
// settings name) at its place and scale; a point when it has none.
class Extents {
public:
    // Reads each kind's sprite off the instances that each_fresh_kind passes in, since the sprite
    // is a property of an instance and not of the placed data. Kinds without one stay out of the
    // map.
    Extents(Assets& assets, const GameDefinition& game) : sprites_(assets.sprites) {
        each_fresh_kind(assets, game.make_hooks(), [this](Instance& i) {
            if (i.sprite()) kind_sprites_[&i.kind()] = i.sprite();
        });
    }

    // The instance's own settings win over the kind's sprite and the scale of 1. A "sprite"
    // setting has to hold a string, as std::get throws on any other type, while a scale that is no
    // number is passed over.
    Box box(const PlacedInstance& p) const {
        const Sprite* sprite = nullptr;
        double xscale = 1, yscale = 1;
        const auto found = kind_sprites_.find(p.kind);
        if (found != kind_sprites_.end()) sprite = found->second;
        for (const Setting& s : p.settings) {
            const double* number = std::get_if<double>(&s.value);
            if (s.name == "sprite") sprite = sprites_.find(std::get<std::string>(s.value));
            else if (number && s.name == "image_xscale") xscale = *number;
            else if (number && s.name == "image_yscale") yscale = *number;
        }
        if (!sprite) return {p.x, p.y, p.x, p.y};
        // A negative scale mirrors the sprite about its origin and swaps the edges, which the min
        // and max below put right. At x 100 with origin 16, width 32 and scale -1, x0 is 116 and
        // x1 is 84, so the box runs from 84 to 116.
        const double x0 = p.x - sprite->xorigin * xscale, x1 = x0 + sprite->width * xscale;
        const double y0 = p.y - sprite->yorigin * yscale, y1 = y0 + sprite->height * yscale;
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }

private:
    const SpriteBank& sprites_;
    std::unordered_map<const KindInfo*, const Sprite*> kind_sprites_;
};

// Goes by kind.is and not by equal names. A name that the registry does not know matches nothing.
bool is_any(const KindInfo& kind, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (const KindInfo* k = KindRegistry::global().find(name); k && kind.is(*k)) return true;
    return false;
}

// Reads the map a second time as plain JSON because RoomData has no field for the map's own
// properties. The value must be the JSON boolean true: the string "true" or the number 1 does not
// count.
bool replaces_on_purpose(const std::string& file) {
    std::string text;
    read_json_file(file, kMaxRoomFileBytes, text);
    const nlohmann::json doc = parse_json_document(text, file);
    const auto props = doc.find("properties");
    if (props == doc.end() || !props->is_array()) return false;
    for (const auto& p : *props)
        if (p.is_object() && p.value("name", "") == "replaces_game_room" && p.value("value", nlohmann::json()) == true)
            return true;
    return false;
}

class PackChecker {
public:
    PackChecker(const GameDefinition& game, Assets& assets)
        : game_(game), assets_(assets), extents_(assets, game), tilesets_(assets.dir + "/tiled") {}

    void check_file(const fs::path& path) {
        const std::string file = path.string();
        const std::string name = path.stem().string();
        const auto room = std::find(game_.room_names.begin(), game_.room_names.end(), name);
        if (room == game_.room_names.end()) return no_such_room(file, name);
        // Kept apart from the pack's list so that check_level can be told whether every object of
        // this file was read.
        std::vector<std::string> object_problems;
        RoomData rd;
        try {
            rd = load_tiled_room(file, assets_.sprites, game_.room_names, game_.kind_limits, &object_problems,
                                 &tilesets_);
        } catch (const ContentError& e) {
            problems.push_back(e.what());
            return;
        }
        problems.insert(problems.end(), object_problems.begin(), object_problems.end());
        // Rooms outside menu_rooms are held to the level rules. A menu room skips those and needs
        // the map property instead.
        const RoomRules& rules = game_.room_rules;
        // A broken object may be the very hero or door a level-wide rule would
        // miss: those rules wait until every object reads.
        if (std::find(rules.menu_rooms.begin(), rules.menu_rooms.end(), name) == rules.menu_rooms.end())
            check_level(rd, file, object_problems.empty());
        else if (!replaces_on_purpose(file))
            problems.push_back(file + ": replaces the game's own room '" + name +
                               "', which is no level; if that is meant, give the map the bool property "
                               "replaces_game_room");
        // Holds for menu rooms and levels alike.
        check_inside(rd);
    }

    std::vector<std::string> problems;

private:
    void no_such_room(const std::string& file, const std::string& name) {
        std::string hint = " (a pack room takes the name of the game room it replaces)";
        // The exact name was already ruled out in check_file, so a match here differs in capitals
        // alone: "level1" gets the hint "Level1.tmj" if the game has a room Level1.
        for (const std::string& room : game_.room_names)
            if (lower(room) == lower(name)) hint = " (did you mean " + room + ".tmj? room names tell capitals apart)";
        problems.push_back(file + ": names no room of the game, so it is never played" + hint);
    }

    // The ground is checked for each hero placed, even when `whole` is false, because a hero that
    // was read can be judged without the broken objects. A missing hero or exit can't.
    void check_level(const RoomData& rd, const std::string& file, bool whole) {
        const RoomRules& rules = game_.room_rules;
        bool has_hero = false, has_exit = false;
        for (const PlacedInstance& p : rd.instances) {
            has_exit = has_exit || is_any(*p.kind, rules.exits);
            if (p.kind->name != rules.hero) continue;
            has_hero = true;
            if (!above_ground(rd, p))
                problems.push_back(p.where + ": the hero stands above no ground and falls out of the room");
        }
        if (!whole) return;
        if (!has_hero) problems.push_back(file + ": a level without a hero (no '" + rules.hero + "' is placed)");
        if (!has_exit) problems.push_back(file + ": a level without a way out (no door or gate is placed)");
    }

    bool above_ground(const RoomData& rd, const PlacedInstance& hero) const {
        for (const PlacedInstance& p : rd.instances) {
            if (!is_any(*p.kind, game_.room_rules.ground)) continue;
            const Box b = extents_.box(p);
            // y grows downwards, so ground counts when its box reaches below the hero's y, however
            // far down it lies. The right edge is left out: with ground from 0 to 32, a hero at x
            // 32 is not above it, but is above a neighbour from 32 to 64. Ground without a sprite
            // is a point and so holds nobody.
            if (b.left <= hero.x && hero.x < b.right && b.bottom > hero.y) return true;
        }
        return false;
    }

    void check_inside(const RoomData& rd) {
        // Touching an edge is enough. In a room 1280 wide, a box whose left edge is at 1280 passes
        // and one at 1281 is reported.
        const Box room{0, 0, rd.width, rd.height};
        for (const PlacedInstance& p : rd.instances) {
            const Box b = extents_.box(p);
            // A point or a flat box still counts as inside when it lies on the room.
            const bool inside =
                b.left <= room.right && room.left <= b.right && b.top <= room.bottom && room.top <= b.bottom;
            if (!inside)
                problems.push_back(p.where + ": lies wholly outside the room (at " + format_real(p.x) + ", " +
                                   format_real(p.y) + "; the room is " + format_real(rd.width) + " x " +
                                   format_real(rd.height) + ")");
        }
    }

    const GameDefinition& game_;
    Assets& assets_;
    // Holds a reference into the assets' sprites, so the Assets given to the constructor must
    // outlive the checker.
    Extents extents_;
    TilesetShelf tilesets_;
};

}  // namespace

std::vector<std::string> check_room_pack(const std::string& dir, const GameDefinition& game,
                                         const std::string& asset_dir) {
    std::error_code ec;
    // With an error code, a missing or unreadable path gives false here and so a ContentError, not
    // a filesystem exception.
    if (!fs::is_directory(dir, ec)) throw ContentError(dir + ": is no folder of rooms (--check-rooms)");
    Assets assets;
    load_assets(assets, game, asset_dir, "", false);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".tmj") files.push_back(entry.path());
    // The directory's own order is unspecified; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    PackChecker checker(game, assets);
    for (const fs::path& f : files) checker.check_file(f);
    // An empty folder counts as a problem, so a mistyped path does not pass with exit status 0.
    if (files.empty()) checker.problems.push_back(dir + ": holds no room files (NAME.tmj)");
    return checker.problems;
}

int report_room_pack(const std::string& dir, const GameDefinition& game) {
    const std::vector<std::string> problems = check_room_pack(dir, game, find_asset_dir());
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("check-rooms: %s: no problems\n", dir.c_str());
        return 0;
    }
    std::printf("check-rooms: %s: %zu problem%s\n", dir.c_str(), problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace rt
