// An in-process world for runtime tests: sprites and rooms made in code, no
// files, no backend.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/world.h"

namespace testing_support {

class NullHooks : public rt::GameHooks {
public:
    std::vector<std::string> creations;  // room names whose creation settings ran
    void room_creation(rt::World& w) override { creations.push_back(w.room_name()); }
    void visit_globals(rt::VarVisitor&) override {}
};

// A square sprite of `size` pixels with its origin at the top-left corner.
inline rt::Sprite box_sprite(const std::string& name, double size, double xo = 0, double yo = 0) {
    rt::Sprite s;
    s.name = name;
    s.width = s.height = static_cast<int>(size);
    s.xorigin = xo;
    s.yorigin = yo;
    s.bbox = rt::Box{0, 0, size, size};
    return s;
}

inline rt::RoomData empty_room(const std::string& name, double w = 2048, double h = 2048) {
    rt::RoomData r;
    r.name = name;
    r.width = w;
    r.height = h;
    return r;
}

struct TestWorld {
    rt::Assets assets;
    NullHooks* hooks = nullptr;
    std::unique_ptr<rt::World> world;

    explicit TestWorld(std::vector<rt::RoomData> rooms = {empty_room("one"), empty_room("two")}) {
        assets.sprites.add(box_sprite("block", 64));
        assets.sprites.add(box_sprite("small", 16));
        for (std::size_t i = 0; i < rooms.size(); ++i) rooms[i].index = static_cast<int>(i);
        assets.rooms = std::move(rooms);
        auto h = std::make_unique<NullHooks>();
        hooks = h.get();
        world = std::make_unique<rt::World>(assets, std::move(h), 1);
    }
    // One whole frame as the main loop runs it.
    void frame() { world->run_frame(); }
};

}  // namespace testing_support
