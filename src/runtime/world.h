// The running game: one room at a time, its instances and the frame loop.
//
// A frame (World::run_frame) latches the input, steps, clears the frame's
// records and applies the room requests. Every loop that runs the game (the
// program, the tests, the benchmarks) runs its frames through it.
//
// Frame order (World::step):
//   1. asynchronous notifications (gamepad found / lost), to every active instance
//   2. begin-frame handlers
//   3. frame handlers
//   4. runtime motion: speed and direction, path following; "left the room"
//   5. collision handlers, for every touching pair whose kind has one, in
//      creation order of the first instance and then of the partner
//   6. end-frame handlers
//   7. animation: image_index += image_speed, animation-end handlers
//   8. the view follows its instance
//   9. draw-begin handlers, world draw by depth (highest first, ties in
//      creation order), effects above everything, then HUD draw in screen space
//  10. destroyed instances are swept
// Handlers run in creation order. An instance created during a phase runs its
// creation handler at once and joins from the next phase; a destroyed one runs
// nothing more. Room changes and the end of the game are requests, applied by
// apply_requests() after the frame; ending the game wins over a room change.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio.h"
#include "runtime/broadphase.h"
#include "runtime/draw.h"
#include "runtime/draw_order.h"
#include "runtime/effects.h"
#include "runtime/input.h"
#include "runtime/instance.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/room.h"

namespace rt {

struct AsyncEvent {
    std::string type;  // "gamepad discovered" or "gamepad lost"
    int pad_index = -1;
};

class World;

// What looks at a frame while it runs: the recorder once the input is
// latched, the trace and the check files once it has stepped and its records
// (sounds, log lines, effects) are still there.
class FrameWatcher {
public:
    virtual ~FrameWatcher() = default;
    virtual void input_latched(World&) {}
    // False stops the frame here: its records stay and its requests wait, so
    // that a run that parted from its check file ends where it was compared.
    virtual bool frame_stepped(World&) { return true; }
};

// How the window shows the game; the window backend follows every change.
struct DisplayMode {
    bool fullscreen = false;
    bool vsync = true;
    bool operator==(const DisplayMode& o) const { return fullscreen == o.fullscreen && vsync == o.vsync; }
    bool operator!=(const DisplayMode& o) const { return !(*this == o); }
};

// What the game adds to the runtime: its globals, room creation settings and
// the room order. The runtime owns one, so several worlds can live in one process.
class GameHooks {
public:
    virtual ~GameHooks() = default;
    virtual void room_creation(World& w) = 0;  // after the placed instances are created
    virtual void visit_globals(VarVisitor& v) = 0;
    // Once, before the backend starts: the player's own settings (volumes,
    // display, effects) are put into the world here.
    virtual void prepare(World&) {}
    // Screen-space drawing over every instance's HUD, for what is not part of
    // the simulation (a timer); it must not change any instance or global.
    virtual void draw_overlay(World&) {}
    // Rooms the room at hand may lead to that only the game's state names
    // (beyond the rooms its recorded sheet lists give): their art is made
    // ready ahead.
    virtual void rooms_ahead(const World&, std::vector<int>&) const {}
};

// How the session's frames are shown. The simulation never reads it: it only
// chooses what an overlay draws and what the saved best times may count.
struct Presentation {
    bool show_timer = false;
    double game_speed = 1;  // fraction of the room speed at which frames are shown
};

struct Assets {
    std::string dir;  // the folder they were loaded from (sprite sheets: dir/sprites/<name>.png)
    SpriteBank sprites;
    SoundBank sounds;
    FontBank fonts;
    std::vector<RoomData> rooms;  // in room order
};

class World {
public:
    World(Assets& assets, std::unique_ptr<GameHooks> hooks, std::uint64_t seed);
    ~World();

    // ---- rooms ----
    void start(int room_index);  // sets the first room up (no frame runs)
    int room_count() const { return static_cast<int>(assets_.rooms.size()); }
    int room_index() const { return room_index_; }
    const std::string& room_name() const { return room_data().name; }
    const RoomData& room_data() const { return assets_.rooms[room_index_]; }
    int room_index_of(std::string_view name) const;  // -1 when unknown
    double room_width() const { return room_w_; }
    double room_height() const { return room_h_; }
    double room_speed() const { return room_speed_; }
    void set_room_persistent(bool p) { room_persistent_ = p; }
    void goto_room(int index);
    void next_room() { goto_room(room_index_ + 1); }
    void restart_room() { goto_room(room_index_); }
    void end_game() { end_requested_ = true; }
    bool ended() const { return ended_; }
    bool has_pending_request() const { return end_requested_ || pending_room_ >= 0; }
    void apply_requests();
    // After the game ended: play on from another room (soak runs).
    void restart_game_at(int index);

    // ---- instances ----
    Instance& create(const KindInfo& k, double x, double y);
    template <class T>
    T& create(double x, double y) {
        return static_cast<T&>(create(kind_of<T>(), x, y));
    }
    Instance* find(Handle h) const;
    template <class T>
    T* get(Ref<T> r) const {
        Instance* i = find(r);
        return i && i->is<T>() ? static_cast<T*>(i) : nullptr;
    }
    // Active instances of a kind (members of a group included), creation order.
    const std::vector<Instance*>& instances_of(const KindInfo& k) const { return by_kind_[k.id]; }
    template <class T>
    const std::vector<Instance*>& all() const {
        return instances_of(kind_of<T>());
    }
    int count(const KindInfo& k) const;
    template <class T>
    int count() const {
        return count(kind_of<T>());
    }
    Instance* first(const KindInfo& k) const;
    template <class T>
    T* first() const {
        return static_cast<T*>(first(kind_of<T>()));
    }
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }
    void deactivate_all_except(const Instance& keep);
    void activate_all();

    // ---- collision queries ----
    // The instance's box moved by (dx, dy) against a kind or group.
    bool place_meeting(const Instance& self, double dx, double dy, const KindInfo& k);
    Instance* instance_place(const Instance& self, double dx, double dy, const KindInfo& k);
    // First (in creation order) instance of the kind meeting the shape, or null.
    Instance* collision_rectangle(const Box& b, const KindInfo& k, const Instance* notme = nullptr);
    Instance* collision_point(double px, double py, const KindInfo& k, const Instance* notme = nullptr);
    Instance* collision_circle(double cx, double cy, double r, const KindInfo& k, const Instance* notme = nullptr);
    Instance* collision_line(double x1, double y1, double x2, double y2, const KindInfo& k,
                             const Instance* notme = nullptr);
    // Every instance of the kind meeting the box, creation order, into `out`.
    void all_meeting(const Box& b, const KindInfo& k, const Instance* notme, std::vector<Instance*>& out);
    // The whole pixels `self` can move straight down, while it is above the
    // room's top edge, before its box could touch an instance of `a` or `b`;
    // 0 once it is in the room, or for a box that is not finite. A drop one
    // pixel at a time that starts far above the room skips the empty part with
    // it, so it takes no more steps than one from the room's top.
    double clear_fall_above_room(const Instance& self, const KindInfo& a, const KindInfo& b);

    // ---- services ----
    View& view() { return view_; }
    Input& input() { return input_; }
    Audio& audio() { return audio_; }
    Draw& draw() { return draw_; }
    Effects& effects() { return effects_; }
    Log& log() { return log_; }
    Random& random() { return random_; }  // the simulation's stream
    Assets& assets() { return assets_; }
    GameHooks& hooks() { return *hooks_; }
    const Sprite& sprite(std::string_view name) const { return assets_.sprites.get(name); }
    const Sound& sound(std::string_view name) const { return assets_.sounds.get(name); }
    const Font& font(std::string_view name) const { return assets_.fonts.get(name); }
    long long frame() const { return frame_; }  // frames run so far in the whole game
    Color background_color = colors::black;
    bool draw_background_color = true;
    // Image layer offsets, by layer number (the parallax handler writes them).
    std::vector<ImageLayer>& layers() { return layers_; }
    std::string os_type = "linux";
    // What the player chose for the window; the backend applies it between frames.
    DisplayMode display_mode;
    Presentation presentation;
    // Mouse position in room pixels, through the view.
    double mouse_x() const;
    double mouse_y() const;

    // ---- the frame ----
    void queue_async(AsyncEvent e) { async_.push_back(std::move(e)); }
    // The whole frame; false when the watcher stopped it before its requests
    // were applied.
    bool run_frame(FrameWatcher* watcher = nullptr);

    void moved(Instance& i) { broadphase_.mark_dirty(i); }
    void redepthed(Instance& i) { draw_order_.changed(i); }

private:
    void step();
    // Sounds, log lines and effects since the last call: what the trace of a
    // frame lists (room set-up between frames counts for the next one).
    void clear_frame_records();
    void load_room(int index);
    void leave_room();
    void apply_settings(Instance& inst, const PlacedInstance& placed);
    template <class Fn>
    void each_active(Fn&& fn);
    // The same, for the instances whose kind defines the handler: the others'
    // handler is empty, and passing them over spares reading them.
    template <class Fn>
    void each_active_with(Handler h, Fn&& fn);
    // The handlers of every listed instance's kind again, after the list was rebuilt.
    void relist_handlers();
    void run_collisions();
    void run_motion();
    void run_animation();
    void follow_view();
    void run_draw();
    void sweep();
    // Into the kind lists and the broad phase, in the slot its handle names.
    void enlist(std::unique_ptr<Instance> owned);
    // Out of the lists and the broad phase; the slot stays reserved.
    void withdraw(Instance& i);
    // Withdrawn for good: the slot may be reused.
    void unlist(Instance& i);
    // Whether one of the first `carried` instances is a long-lived one of the kind.
    bool carried_in(const KindInfo& k, std::size_t carried) const;
    Instance* first_meeting(const Box& b, const KindInfo& k, const Instance* notme,
                            bool (*test)(const Box&, const void*), const void* shape);

    Assets& assets_;
    std::unique_ptr<GameHooks> hooks_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::vector<std::uint8_t> handlers_;  // each listed instance's kind's Handler bits, beside instances_
    std::vector<std::vector<Instance*>> by_kind_;
    std::vector<Instance*> slots_;
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> free_slots_;
    std::vector<std::vector<std::unique_ptr<Instance>>> stashed_;       // persistent rooms
    std::vector<Instance*> scratch_, candidates_, partners_, meeting_;  // reused: no allocation per frame
    DrawOrder draw_order_;
    std::vector<AsyncEvent> async_;
    Broadphase broadphase_;
    View view_;
    std::vector<ImageLayer> layers_;
    Input input_;
    Audio audio_;
    Draw draw_;
    Effects effects_;
    Log log_;
    Random random_;
    std::uint64_t next_id_ = 1;
    long long frame_ = 0;
    int room_index_ = 0;
    int pending_room_ = -1;
    bool end_requested_ = false;
    bool ended_ = false;
    bool room_persistent_ = false;
    double room_w_ = 1280, room_h_ = 720, room_speed_ = 30;
};

// Passes over every instance ask memory for the one a few places on while
// they work on this one: the instances lie apart on the heap.
constexpr std::size_t kFetchAhead = 8;

template <class Fn>
inline void World::each_active(Fn&& fn) {
    // Instances created during the phase join from the next one.
    const std::size_t n = instances_.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kFetchAhead < n) prefetch(instances_[k + kFetchAhead].get());
        Instance* i = instances_[k].get();
        if (i->active()) fn(*i);
    }
}

template <class Fn>
inline void World::each_active_with(Handler h, Fn&& fn) {
    const std::size_t n = instances_.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kFetchAhead < n && (handlers_[k + kFetchAhead] & h)) prefetch(instances_[k + kFetchAhead].get());
        if (!(handlers_[k] & h)) continue;
        Instance* i = instances_[k].get();
        if (i->active()) fn(*i);
    }
}

}  // namespace rt
