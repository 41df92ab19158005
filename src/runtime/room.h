// Rooms as data (read from Tiled maps) and the view of a running room.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "runtime/kind.h"
#include "runtime/path.h"
#include "runtime/sprite.h"
#include "runtime/types.h"

namespace rt {

// A setting from a room file: a Tiled custom property.
struct Setting {
    std::string name;
    std::variant<double, bool, std::string, Color> value;
};

struct PlacedInstance {
    const KindInfo* kind = nullptr;
    double x = 0, y = 0;
    std::vector<Setting> settings;
    std::string where;  // "file: object N (name)" for messages
};

struct ImageLayer {
    const Sprite* sprite = nullptr;
    double x = 0, y = 0;
    bool tile_x = false, tile_y = false;
    bool visible = true;
    double alpha = 1;
    // Stretched over the whole view, wherever it stands (a sky); the offset is ignored.
    bool fill_view = false;
    Color tint = colors::white;
};

struct ViewSetup {
    double x = 0, y = 0, w = 1280, h = 720;
    int port_w = 1280, port_h = 720;
    std::string follow;  // kind name, empty for none
    double hborder = 640, vborder = 360, hspeed = -1, vspeed = -1;
    double nudge_x = 0, nudge_y = 0;  // how far the game may shift a followed view (see View)
};

struct RoomData {
    std::string name;
    std::string file;
    int index = -1;
    double width = 1280, height = 720, speed = 30;
    Color background = colors::black;
    bool persistent = false;
    ViewSetup view;
    std::vector<PlacedInstance> instances;
    std::vector<ImageLayer> layers;
    std::vector<Path> paths;
    const Path* find_path(std::string_view name) const;
};

struct View {
    double x = 0, y = 0, w = 1280, h = 720;
    int port_w = 1280, port_h = 720;
    const KindInfo* follow = nullptr;
    double hborder = 640, vborder = 360, hspeed = -1, vspeed = -1;
    // A followed view that the game moves itself between two follows (the
    // hero's camera nudge) keeps that move as a shift from the followed
    // instance, up to nudge_x and nudge_y; the shift eases back once nothing
    // moves the view. With no nudge room the follow undoes such moves.
    double nudge_x = 0, nudge_y = 0;
    double shift_x = 0, shift_y = 0;
    double followed_x = 0, followed_y = 0;  // where the last follow left the view
    bool followed = false;                  // no follow yet in this room
};

}  // namespace rt
