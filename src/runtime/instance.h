// The base of every object kind: the runtime's built-in variables and the
// handler set. A kind is a class deriving from Instance that overrides the
// handlers it needs and lists its own variables in vars().
#pragma once
#include <cstdint>
#include <string>

#include "runtime/kind.h"
#include "runtime/sprite.h"
#include "runtime/types.h"
#include "runtime/vars.h"

namespace rt {

class World;
class Instance;
struct AsyncEvent;
struct Path;

// A variable that moves the instance's collision box: writing it tells the
// broad phase, so queries always see the current position. A shape variable
// (scale, angle) also changes the box's extent, not only its place.
template <bool Shape>
class TrackedValue {
public:
    explicit TrackedValue(Instance* owner, double v = 0) : owner_(owner), v_(v) {}
    TrackedValue(const TrackedValue&) = delete;
    TrackedValue& operator=(const TrackedValue& o) { return *this = o.v_; }
    operator double() const { return v_; }
    double get() const { return v_; }
    TrackedValue& operator=(double v);
    TrackedValue& operator+=(double d) { return *this = v_ + d; }
    TrackedValue& operator-=(double d) { return *this = v_ - d; }
    TrackedValue& operator*=(double d) { return *this = v_ * d; }
    double& raw() { return v_; }  // for reflection; callers must call Instance::reshaped()

private:
    Instance* owner_;
    double v_;
};
using Tracked = TrackedValue<false>;
using ShapeTracked = TrackedValue<true>;

// The draw depth: writing a new value tells the world, which keeps its draw
// order sorted as depths change instead of sorting every frame.
class Depth {
public:
    explicit Depth(Instance* owner) : owner_(owner) {}
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth& o) { return *this = o.v_; }
    operator double() const { return v_; }
    Depth& operator=(double v);
    Depth& operator+=(double d) { return *this = v_ + d; }
    Depth& operator-=(double d) { return *this = v_ - d; }
    double& raw() { return v_; }  // for reflection; callers must call Instance::redepthed()

private:
    Instance* owner_;
    double v_ = 0;
};

// Asks for the memory at p ahead of its use; it changes nothing else.
inline void prefetch(const void* p) { __builtin_prefetch(p); }

// A typed reference to another instance.
template <class T>
struct Ref : Handle {
    Ref() = default;
    Ref(Handle h) : Handle(h) {}  // NOLINT: implicit by design
};

// The members come in the order the frame's passes over every instance read
// them (these passes cost the most once a room's instances outgrow the
// cache): the first 64 bytes hold the flags, the position, the image and the
// world; the next the mask, the collision box and the motion; then the path,
// the animation, the identity and the broad-phase cells; the rest follows.
class Instance {
private:
    bool destroyed_ = false;
    bool active_ = true;

public:
    bool visible = true;

private:
    bool dirty_ = false;
    bool was_outside_ = false;
    mutable bool shape_valid_ = false;
    bool in_grid_ = false;  // listed in the broad phase

public:
    Tracked x{this}, y{this};

private:
    const Sprite* sprite_ = nullptr;
    World* world_ = nullptr;
    const Sprite* mask_ = nullptr;
    // The collision box relative to the origin, kept until scale, angle or mask change.
    mutable Box shape_;

public:
    double xprevious = 0, yprevious = 0;
    double speed = 0;

private:
    const Path* path_ = nullptr;

public:
    double image_index = 0, image_speed = 1;

private:
    const KindInfo* kind_ = nullptr;
    std::uint64_t id_ = 0;
    // Broad-phase registration (and in_grid_, above).
    int cell_x0_ = 0, cell_y0_ = 0, cell_x1_ = -1, cell_y1_ = -1;
    std::uint32_t grid_entry_ = 0;
    bool path_stop_ = true;

public:
    double direction = 0;  // runtime motion, degrees counterclockwise

public:
    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    virtual ~Instance() = default;

    // ---- handlers, in frame order (see World::step) ----
    virtual void on_create() {}
    virtual void on_async(const AsyncEvent&) {}
    virtual void on_begin_step() {}
    virtual void on_step() {}
    virtual void on_collision(Instance&) {}
    virtual void on_end_step() {}
    virtual void on_draw_begin() {}
    virtual void on_draw();  // default: draw_self()
    virtual void on_draw_gui() {}
    virtual void on_room_start() {}
    virtual void on_room_end() {}
    virtual void on_animation_end() {}
    virtual void on_outside_room() {}
    virtual void on_path_end() {}

    // False when a collision with any instance of `target` would do nothing
    // now: the world then does not look for them (a crowd of creatures that
    // ignore each other costs no pair tests). Asked before each kind the
    // instance collides with, so a handler's earlier effect counts.
    virtual bool heeds_collision(const KindInfo& target) const {
        (void)target;
        return true;
    }

    // Every variable of the kind, for room settings and the trace.
    virtual void vars(VarVisitor& v);

    // ---- identity ----
    const KindInfo& kind() const { return *kind_; }
    World& world() const { return *world_; }
    std::uint64_t id() const { return id_; }
    Handle handle() const { return handle_; }
    bool is(const KindInfo& k) const { return kind_->is(k); }
    template <class T>
    bool is() const {
        return kind_->is(kind_of<T>());
    }
    bool alive() const { return !destroyed_; }
    bool active() const { return active_ && !destroyed_; }

    // ---- built-in variables (and x, y, xprevious, yprevious, speed, direction,
    // image_index, image_speed and visible, above) ----
    double xstart = 0, ystart = 0;
    ShapeTracked image_xscale{this, 1}, image_yscale{this, 1}, image_angle{this, 0};
    double image_alpha = 1;
    Color image_blend = colors::white;
    Depth depth{this};
    bool persistent = false;

    const Sprite* sprite() const { return sprite_; }
    const Sprite* mask() const { return mask_ ? mask_ : sprite_; }
    void set_sprite(const Sprite* s);
    void set_sprite(std::string_view name);
    void set_mask(const Sprite* s);
    int image_number() const { return sprite_ ? sprite_->frames : 0; }
    double sprite_width() const { return sprite_ ? sprite_->width * image_xscale : 0; }
    double sprite_height() const { return sprite_ ? sprite_->height * image_yscale : 0; }

    // The collision box at the current position, or moved by (dx, dy).
    bool has_box() const { return mask() != nullptr; }
    Box box() const { return box_at(x, y); }
    Box box_at(double px, double py) const;
    double bbox_left() const { return box().left; }
    double bbox_right() const { return box().right; }
    double bbox_top() const { return box().top; }
    double bbox_bottom() const { return box().bottom; }

    // Follow a path at a speed (pixels per frame); the instance starts at its first point.
    void path_start(const Path* path, double path_speed, bool stop_at_end);
    void path_end() { path_ = nullptr; }
    const Path* path() const { return path_; }
    double path_position = 0;  // distance along the path

    void draw_self();
    void destroy();

    // Called when x, y, scales, angle or mask change.
    void moved();
    void reshaped() {
        shape_valid_ = false;
        moved();
    }
    // Called when the depth changes.
    void redepthed();

private:
    friend class World;
    friend class Broadphase;
    Handle handle_;
    double path_speed_ = 0;
    const Box& shape() const;
    // Draw-order registration (see DrawOrder).
    friend class DrawOrder;
    std::uint64_t listed_order_ = 0;  // creation order, for equal depths
    double drawn_key_ = 0;            // the depth it is sorted under
    bool draw_listed_ = false;        // in the order at all
    bool draw_sorted_ = false;        // has its place among the sorted
    bool draw_pending_ = false;       // waits to be sorted in
};

}  // namespace rt
