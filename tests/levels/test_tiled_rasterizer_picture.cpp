// What Tiled shows is what the game shows: for every shipped room, turned
// into tile objects by the conversion script, Tiled's own renderer
// (tmxrasterizer) and the game's first frame put every placed instance in
// the same place at the same size. Both sides are drawn as silhouettes of the
// sprites' frames, so the comparison is of positions and extents, not of the
// pixels of sky or art; the rooms may change, the test compares whatever they hold.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "runtime/app.h"
#include "runtime/save_dir.h"
#include "runtime/world.h"
#include "shell/rooms.h"
#include "support/picture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kScale = 0.125;  // of the pictures: a room 20,000 pixels wide is 2,500
constexpr std::uint32_t kGidBits = 0x0FFFFFFFu;
// Weather: placed in a row, each flake or leaf picks its own height and size.
const std::set<std::string> kChooseTheirOwnPlace = {"fallingleaf", "fallingleafBG", "fallingsnow"};

json read_json(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

int run(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A picture of booleans at kScale over the room.
struct Mask {
    int w = 0, h = 0;
    std::vector<unsigned char> on;
    Mask(int width, int height) : w(width), h(height), on(static_cast<std::size_t>(w) * h, 0) {}
    unsigned char& at(int x, int y) { return on[static_cast<std::size_t>(y) * w + x]; }
    std::size_t count() const { return static_cast<std::size_t>(std::count(on.begin(), on.end(), 1)); }
};

struct Corner {
    double x, y;
};

// The frame rectangle of a sprite drawn at an instance's place, scale and
// turn (counterclockwise on screen, y down), as the game draws it.
std::vector<Corner> frame_corners(const rt::Sprite& s, const rt::Instance& i) {
    const double c = rt::dcos(i.image_angle), sn = rt::dsin(i.image_angle);
    std::vector<Corner> out;
    for (auto [u, v] : {std::pair{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}}) {
        const double lx = (u - s.xorigin) * i.image_xscale, ly = (v - s.yorigin) * i.image_yscale;
        out.push_back({i.x + lx * c + ly * sn, i.y - lx * sn + ly * c});
    }
    return out;
}

bool inside(const std::vector<Corner>& poly, double px, double py) {
    bool in = false;
    for (std::size_t a = 0, b = poly.size() - 1; a < poly.size(); b = a++)
        if ((poly[a].y > py) != (poly[b].y > py) &&
            px < (poly[b].x - poly[a].x) * (py - poly[a].y) / (poly[b].y - poly[a].y) + poly[a].x)
            in = !in;
    return in;
}

// Sets the mask's pixels whose centres the polygon covers; gives how many it covers.
std::size_t fill(Mask& m, const std::vector<Corner>& poly, const Mask* count_in = nullptr,
                 std::size_t* covered = nullptr) {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (const Corner& c : poly) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    std::size_t n = 0;
    for (int y = std::max(0, static_cast<int>(y0 * kScale)); y < std::min(m.h, static_cast<int>(y1 * kScale) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(x0 * kScale)); x < std::min(m.w, static_cast<int>(x1 * kScale) + 1);
             ++x) {
            if (!inside(poly, (x + 0.5) / kScale, (y + 0.5) / kScale)) continue;
            ++n;
            m.at(x, y) = 1;
            if (count_in && covered && count_in->on[static_cast<std::size_t>(y) * m.w + x]) ++*covered;
        }
    return n;
}

Mask grown(const Mask& m) {
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            bool any = false;
            for (int dy = -1; dy <= 1 && !any; ++dy)
                for (int dx = -1; dx <= 1 && !any; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    any = nx >= 0 && ny >= 0 && nx < m.w && ny < m.h && m.on[static_cast<std::size_t>(ny) * m.w + nx];
                }
            out.at(x, y) = any;
        }
    return out;
}

// The hero and its past self drop straight onto the ground below them as they
// are created, and in an "a" room they swap places: each is compared with
// where the room put one of the two, in the same column.
const std::set<std::string> kDropWhenCreated = {"player", "clone1"};

std::vector<Corner> placed_corners(const rt::Sprite& s, const rt::Instance& i, const rt::RoomData& rd) {
    std::vector<Corner> corners = frame_corners(s, i);
    if (!kDropWhenCreated.count(i.kind().name)) return corners;
    for (const rt::PlacedInstance& p : rd.instances) {
        if (!kDropWhenCreated.count(p.kind->name) || p.x != i.x || p.y > i.y) continue;
        for (Corner& c : corners) c.y -= i.y - p.y;
        break;
    }
    return corners;
}

using Scratch = support::ScratchDir;

// The kinds tileset with each tile's image swapped for an opaque silhouette
// of its sprite's frame (where the sprite stands in the padded preview).
void write_silhouette_tileset(const std::string& dir, const rt::SpriteBank& sprites,
                              std::map<std::string, const rt::Sprite*>& kind_sprites) {
    json tileset = read_json(std::string(SS_ASSET_DIR) + "/tiled/kinds.tsj");
    std::map<std::string, std::string> sprite_of;
    const json types = read_json(std::string(SS_SOURCE_DIR) + "/assets/tiled/objecttypes.json");
    for (const json& t : types)
        for (const json& p : t["properties"])
            if (p["name"] == "sprite") sprite_of[t["name"]] = p["value"];
    fs::create_directories(dir + "/silhouettes");
    for (json& tile : tileset["tiles"]) {
        const std::string kind = tile["type"];
        const rt::Sprite& s = sprites.get(sprite_of.at(kind));
        kind_sprites[kind] = &s;
        const int w = tile["imagewidth"], h = tile["imageheight"];
        SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 0, 0, 0, 0));
        SDL_Rect frame{w / 2 - static_cast<int>(std::lround(s.xorigin)),
                       h / 2 - static_cast<int>(std::lround(s.yorigin)), s.width, s.height};
        SDL_FillRect(img, &frame, SDL_MapRGBA(img->format, 255, 255, 255, 255));
        const std::string image = "silhouettes/" + kind + ".png";
        IMG_SavePNG(img, (dir + "/" + image).c_str());
        SDL_FreeSurface(img);
        tile["image"] = image;
    }
    std::ofstream(dir + "/silhouettes.tsj") << tileset.dump(1);
}

// The room with its tile objects only, on the silhouette tileset.
std::set<std::string> write_probe_map(const std::string& room_file, const std::string& out,
                                      const std::string& tileset) {
    json map = read_json(room_file);
    std::set<std::string> kinds;
    json objects = json::array();
    std::vector<const json*> open{&map["layers"]};
    std::map<std::uint32_t, std::string> kind_of_tile;
    int first_gid = 1;
    for (const json& ts : map["tilesets"]) first_gid = ts["firstgid"];
    const json tiles = read_json(tileset);
    for (const json& t : tiles["tiles"]) kind_of_tile[first_gid + t["id"].get<std::uint32_t>()] = t["type"];
    while (!open.empty()) {
        const json* layers = open.back();
        open.pop_back();
        for (const json& layer : *layers) {
            if (layer.value("type", "") == "group") open.push_back(&layer["layers"]);
            if (layer.value("type", "") != "objectgroup" || !layer.value("visible", true)) continue;
            for (const json& o : layer["objects"]) {
                if (!o.contains("gid") || !o.value("visible", true)) continue;
                objects.push_back(o);
                kinds.insert(kind_of_tile.at(o["gid"].get<std::uint32_t>() & kGidBits));
            }
        }
    }
    map["layers"] = json::array({{{"type", "objectgroup"},
                                  {"name", "tiles"},
                                  {"id", 1},
                                  {"visible", true},
                                  {"opacity", 1},
                                  {"x", 0},
                                  {"y", 0},
                                  {"draworder", "index"},
                                  {"objects", objects}}});
    map["tilesets"] = json::array({{{"firstgid", first_gid}, {"source", tileset}}});
    std::ofstream(out) << map.dump(1);
    return kinds;
}

// The room as the game sets it up for its first frame, before anything moves
// (the hero drops, a bone turns): every instance created, the room's settings
// applied, headless, in a save folder of its own.
class FirstFrame {
public:
    FirstFrame(rt::Assets& assets, int room, const std::string& dir) {
        rt::set_save_dir(dir);
        world = std::make_unique<rt::World>(assets, game::definition().make_hooks(), 1);
        world->log().set_quiet(true);
        world->start(room);
    }
    ~FirstFrame() {
        world.reset();
        rt::set_save_dir("");
    }
    std::unique_ptr<rt::World> world;
};

TEST(TiledPictures, TiledsRendererAndTheGamesFirstFramePlaceEveryInstanceAlike) {
    ASSERT_EQ(run("command -v tmxrasterizer > /dev/null"), 0)
        << "tmxrasterizer is missing: bash scripts/install-deps.sh";
    const Scratch scratch;
    const std::string rooms = scratch.dir + "/rooms";
    ASSERT_EQ(
        run("python3 '" + std::string(SS_SOURCE_DIR) + "/scripts/rooms-to-tiles.py' --out '" + rooms + "' > /dev/null"),
        0);
    rt::Assets assets;
    rt::load_assets(assets, game::definition(), SS_ASSET_DIR, rooms, false);
    std::map<std::string, const rt::Sprite*> kind_sprites;
    write_silhouette_tileset(scratch.dir, assets.sprites, kind_sprites);
    const std::string env = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + scratch.dir + "' ";
    fs::permissions(scratch.dir, fs::perms::owner_all, fs::perm_options::replace);
    int compared_rooms = 0;
    for (const rt::RoomData& rd : assets.rooms) {
        SCOPED_TRACE(rd.name);
        const std::string probe = scratch.dir + "/" + rd.name + ".tmj", png = scratch.dir + "/" + rd.name + ".png";
        const std::set<std::string> kinds = write_probe_map(rd.file, probe, scratch.dir + "/silhouettes.tsj");
        if (kinds.empty()) continue;
        ASSERT_EQ(run(env + "tmxrasterizer --no-smoothing --scale " + std::to_string(kScale) + " '" + probe + "' '" +
                      png + "' > /dev/null 2>&1"),
                  0);
        const picture::Picture tiled(png);
        ASSERT_NE(tiled.s, nullptr) << png;
        Mask from_tiled(tiled.s->w, tiled.s->h), from_game(tiled.s->w, tiled.s->h);
        for (int y = 0; y < tiled.s->h; ++y)
            for (int x = 0; x < tiled.s->w; ++x) from_tiled.at(x, y) = tiled.at(x, y).a > 127;

        // Each picture snaps edges to its own pixels: one pixel (8 room pixels) of play.
        const Mask near_tiled = grown(from_tiled);
        const FirstFrame frame(assets, rd.index, scratch.dir);
        int placed = 0;
        for (const auto& inst : frame.world->instances()) {
            if (!inst->alive() || !kinds.count(inst->kind().name) || !inst->visible) continue;
            if (kChooseTheirOwnPlace.count(inst->kind().name)) continue;
            const rt::Sprite& s = *kind_sprites.at(inst->kind().name);
            std::size_t covered = 0;
            const std::size_t area = fill(from_game, placed_corners(s, *inst, rd), &near_tiled, &covered);
            ++placed;
            // Each instance on its own: a misplaced one would hide in the totals of a large room.
            if (area >= 16) {
                EXPECT_GE(covered, area * 9 / 10)
                    << inst->kind().name << " " << inst->id() << " at " << inst->x << ", " << inst->y;
            }
        }
        ASSERT_GT(placed, 0);
        std::size_t both = 0, either = 0;
        for (std::size_t p = 0; p < from_game.on.size(); ++p) {
            both += from_game.on[p] && from_tiled.on[p];
            either += from_game.on[p] || from_tiled.on[p];
        }
        EXPECT_GE(static_cast<double>(both), 0.97 * static_cast<double>(either))
            << "the two pictures agree on " << both << " of " << either << " pixels";
        ++compared_rooms;
    }
    EXPECT_GE(compared_rooms, static_cast<int>(assets.rooms.size()) / 2);
}

}  // namespace
