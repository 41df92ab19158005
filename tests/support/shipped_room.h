// A shipped room played in-process, frame by frame, by an input script (its
// committed solution, say), so a test can look at every instance and the view
// in every frame. Runs in a working directory of its own.
#pragma once
#include <string>
#include <vector>

#include "progress/progress_world.h"
#include "runtime/kind.h"
#include "runtime/script.h"
#include "shell/rooms.h"
#include "support/levels.h"

namespace shipped {

// Every room of the game, in room order.
inline std::vector<std::string> all_rooms() { return game::room_names(); }

inline bool has_solution(const std::string& room) { return !levels::solution(room).empty(); }

// The level whose last run the past self of an "a" level replays; "" for none.
inline std::string base_level(const std::string& room) {
    if (room.size() > 1 && room.back() == 'a' && room.find("_level") != std::string::npos)
        return room.substr(0, room.size() - 1);
    return "";
}

class Run {
public:
    // An "a" level starts after its base level's solution has left a recording.
    explicit Run(const std::string& room, const std::string& script = "")
        : world_(index_of(base_level(room).empty() ? room : base_level(room))),
          script_(rt::InputScript::parse(script, room + " script")) {
        const std::string base = base_level(room);
        if (base.empty()) return;
        rt::World& w = world();
        script_ = rt::InputScript::parse(levels::solution(base), base + " script");
        while (frame_ < kBaseFrames && frame() && w.room_index() == index_of(base)) {}
        release_controls(w.input());
        world_.go_to(index_of(room));
        script_ = rt::InputScript::parse(script, room + " script");
        frame_ = 0;
    }

    rt::World& world() { return world_.world(); }
    // One frame as the main loop runs it; false once the game has ended.
    bool frame() {
        rt::World& w = world();
        if (w.ended()) return false;
        script_.apply(++frame_, w);
        w.run_frame();
        return !w.ended();
    }
    long long frames_run() const { return frame_; }

private:
    static constexpr long long kBaseFrames = 3000;
    // Each solution starts from hands off the controls; gamepads stay plugged in.
    static void release_controls(rt::Input& in) {
        in.release_all_keys();
        for (int slot = 0; slot < rt::kPadSlots; ++slot) {
            rt::PadState& pad = in.pad_device(slot);
            pad.raw = {};
            pad.axes = {};
        }
    }
    static int index_of(const std::string& room) {
        const auto& names = game::room_names();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == room) return static_cast<int>(i);
        ADD_FAILURE() << "no room " << room;
        return 0;
    }
    progress_test::ProgressWorld world_;
    rt::InputScript script_;
    long long frame_ = 0;
};

inline const rt::KindInfo& kind(const char* name) { return rt::KindRegistry::global().get(name); }

// Whether the instance is of one of the named kinds (or their children).
inline bool is_any(const rt::Instance& i, const std::vector<const rt::KindInfo*>& kinds) {
    for (const rt::KindInfo* k : kinds)
        if (i.is(*k)) return true;
    return false;
}

inline std::vector<const rt::KindInfo*> kinds(std::initializer_list<const char*> names) {
    std::vector<const rt::KindInfo*> out;
    for (const char* n : names) out.push_back(&kind(n));
    return out;
}

}  // namespace shipped
