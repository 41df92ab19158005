/*
 * Owns the running room's instances, answers collision queries about them and steps them through a
 * frame. create() makes an instance, gives it a handle and passes it to enlist(), which enters it
 * in the lists the rest works from: slots, kind lists, broad phase and draw order. run_frame()
 * latches the input and calls step(), whose phases walk instances_ and run the handlers. Those
 * handlers may create, destroy or deactivate instances in mid-walk, so destroyed ones stay
 * allocated and listed until sweep() ends the step, and the passes check active() before they call
 * a handler.
 */
#include "runtime/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rt {

World::World(Assets& assets, std::unique_ptr<GameHooks> hooks, std::uint64_t seed)
    : assets_(assets), hooks_(std::move(hooks)), random_(seed) {
    // Must come before the sizing of by_kind_, which is indexed by kind id and needs one list per
    // registered kind.
    KindRegistry::global().finalize();
    by_kind_.resize(KindRegistry::global().all().size());
    draw_.set_fonts(&assets_.fonts);
    audio_.set_clock(&frame_, &room_speed_);
    effects_.set_seed(seed ^ 0x5EEDu);
}

World::~World() {
    // Instances may refer to each other in their destructors' absence only;
    // clear the lists first so nothing dangles while they go.
    for (auto& v : by_kind_) v.clear();
    instances_.clear();
    handlers_.clear();
    stashed_.clear();
}

// The first match in room order wins if two rooms share a name.
int World::room_index_of(std::string_view name) const {
    for (std::size_t i = 0; i < assets_.rooms.size(); ++i)
        if (assets_.rooms[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- instances

Instance& World::create(const KindInfo& k, double px, double py) {
    std::unique_ptr<Instance> owned = k.make();
    Instance& inst = *owned;
    inst.kind_ = &k;
    inst.world_ = this;
    inst.id_ = next_id_++;
    std::uint32_t slot;
    // The slot freed last is reused first; slots_ and generations_ grow together only when none is
    // free.
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(nullptr);
        generations_.push_back(0);
    }
    // Raising the generation first makes a new slot start at 1, so 0 stays the empty handle. If
    // slot 3 was held at generation 1, its next owner gets {3, 2}, and an old {3, 1} no longer
    // matches in find().
    inst.handle_ = Handle{slot, ++generations_[slot]};
    inst.x.raw() = px;
    inst.y.raw() = py;
    inst.xstart = inst.xprevious = px;
    inst.ystart = inst.yprevious = py;
    enlist(std::move(owned));
    // Runs after enlist(), so the handler can already find its own instance by handle or kind. It
    // may create others and make instances_ reallocate; inst stays valid because the instance
    // itself is on the heap.
    inst.on_create();
    return inst;
}

// The handle must already be set, as it names the slot. instances_ and handlers_ are pushed
// together because the passes read both with one index.
void World::enlist(std::unique_ptr<Instance> owned) {
    Instance& inst = *owned;
    slots_[inst.handle_.slot] = &inst;
    instances_.push_back(std::move(owned));
    handlers_.push_back(inst.kind_->handlers);
    // An instance is listed under its own kind and every ancestor, so a query for a parent kind
    // finds it without walking the hierarchy.
    for (const KindInfo* p = inst.kind_; p; p = p->parent) by_kind_[p->id].push_back(&inst);
    broadphase_.mark_dirty(inst);
    draw_order_.add(inst);
}

// A stale handle fails on the generation, a withdrawn instance on its null slot. alive() is still
// asked because a destroyed instance keeps its slot until the sweep.
Instance* World::find(Handle h) const {
    if (!h || h.slot >= slots_.size() || generations_[h.slot] != h.generation) return nullptr;
    Instance* i = slots_[h.slot];
    return i && i->alive() ? i : nullptr;
}

int World::count(const KindInfo& k) const {
    int n = 0;
    // Deactivated instances stay in the kind lists, so they have to be passed over here.
    for (Instance* i : by_kind_[k.id])
        if (i->active()) ++n;
    return n;
}

Instance* World::first(const KindInfo& k) const {
    for (Instance* i : by_kind_[k.id])
        if (i->active()) return i;
    return nullptr;
}

// Only the flag changes: the instances keep their places in the lists, the broad phase and the
// draw order, so activate_all() has nothing to rebuild.
void World::deactivate_all_except(const Instance& keep) {
    for (auto& i : instances_)
        if (i.get() != &keep) i->active_ = false;
}

void World::activate_all() {
    for (auto& i : instances_) i->active_ = true;
}

// Leaves instances_ and handlers_ to the caller. The handle and its generation are untouched, so
// enlisting the same instance again makes its old handles work again.
void World::withdraw(Instance& inst) {
    for (const KindInfo* p = inst.kind_; p; p = p->parent) {
        auto& list = by_kind_[p->id];
        auto it = std::find(list.begin(), list.end(), &inst);
        // erase() rather than a swap with the last entry, to keep the list's order, which first()
        // relies on.
        if (it != list.end()) list.erase(it);
    }
    broadphase_.remove(inst);
    draw_order_.remove(inst);
    slots_[inst.handle_.slot] = nullptr;
}

void World::unlist(Instance& inst) {
    withdraw(inst);
    free_slots_.push_back(inst.handle_.slot);
}

void World::relist_handlers() {
    handlers_.clear();
    for (const auto& i : instances_) handlers_.push_back(i->kind_->handlers);
}

// Closes the gaps in place and keeps the order: of A, B (destroyed), C, C moves from place 2 to
// place 1 and the resize leaves two entries.
void World::sweep() {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < instances_.size(); ++k) {
        if (k + kFetchAhead < instances_.size()) prefetch(instances_[k + kFetchAhead].get());
        if (instances_[k]->destroyed_) {
            // Must come before the owning pointer is overwritten or cut off by the resize, as
            // either deletes the instance while the lists would still hold raw pointers to it.
            unlist(*instances_[k]);
            continue;
        }
        if (kept != k) {
            instances_[kept] = std::move(instances_[k]);
            handlers_[kept] = handlers_[k];
        }
        ++kept;
    }
    instances_.resize(kept);
    handlers_.resize(kept);
}

// ---------------------------------------------------------------- queries

namespace {
// The tests share one signature so that first_meeting() can take any of them. Each casts the shape
// back to its own type, so a caller must pass the matching pair.
bool meets_box(const Box& b, const void* shape) { return b.overlaps(*static_cast<const Box*>(shape)); }
struct Circle {
    double x, y, r;
};
bool meets_circle(const Box& b, const void* shape) {
    auto c = static_cast<const Circle*>(shape);
    return box_meets_circle(b, c->x, c->y, c->r);
}
struct Segment {
    double x1, y1, x2, y2;
};
bool meets_segment(const Box& b, const void* shape) {
    auto s = static_cast<const Segment*>(shape);
    return box_meets_segment(b, s->x1, s->y1, s->x2, s->y2);
}
bool meets_point(const Box& b, const void* shape) {
    auto p = static_cast<const std::pair<double, double>*>(shape);
    return b.contains(p->first, p->second);
}
// Few instances of a kind: testing them directly beats walking the grid.
constexpr std::size_t kDirectScan = 12;
}  // namespace

// Returns the meeting instance with the lowest id, in whatever order the candidates come. The area
// must enclose the shape, since it is all the broad phase is asked about.
Instance* World::first_meeting(const Box& area, const KindInfo& k, const Instance* notme,
                               bool (*test)(const Box&, const void*), const void* shape) {
    // Box and point tests compare edges exactly, so they can only meet boxes touching the area.
    const bool exact = test == meets_box || test == meets_point;
    Instance* best = nullptr;
    // Both the kind's list and the broad phase hold members of the kind only.
    auto consider = [&](Instance* i) {
        if (i == notme || !i->active() || !i->has_box()) return;
        // Spares the shape test once an older match is known: with meeting ids 9, 4, 7, 4 replaces
        // 9 and 7 is skipped.
        if (best && best->id_ < i->id_) return;
        if (test(i->box(), shape)) best = i;
    };
    const auto& members = by_kind_[k.id];
    if (members.size() <= kDirectScan) {
        for (Instance* i : members) consider(i);
        return best;
    }
    broadphase_.candidates(area, k, scratch_, exact);
    for (Instance* i : scratch_) consider(i);
    return best;
}

bool World::place_meeting(const Instance& self, double dx, double dy, const KindInfo& k) {
    return instance_place(self, dx, dy, k) != nullptr;
}

Instance* World::instance_place(const Instance& self, double dx, double dy, const KindInfo& k) {
    if (!self.has_box()) return nullptr;
    Box b = self.box_at(self.x + dx, self.y + dy);
    return first_meeting(b, k, &self, meets_box, &b);
}

Instance* World::collision_rectangle(const Box& b, const KindInfo& k, const Instance* notme) {
    return first_meeting(b, k, notme, meets_box, &b);
}

Instance* World::collision_point(double px, double py, const KindInfo& k, const Instance* notme) {
    std::pair<double, double> p{px, py};
    Box area{px, py, px, py};
    return first_meeting(area, k, notme, meets_point, &p);
}

Instance* World::collision_circle(double cx, double cy, double r, const KindInfo& k, const Instance* notme) {
    Circle c{cx, cy, r};
    // The enclosing square only gathers candidates; the circle test then decides. Centre (100, 50)
    // with radius 10 gives 90, 40 to 110, 60.
    Box area{cx - r, cy - r, cx + r, cy + r};
    return first_meeting(area, k, notme, meets_circle, &c);
}

Instance* World::collision_line(double x1, double y1, double x2, double y2, const KindInfo& k, const Instance* notme) {
    Segment s{x1, y1, x2, y2};
    // The ends may come in any order, so they are sorted into a proper box: (50, 10) to (20, 30)
    // gives 20, 10 to 50, 30.
    Box area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return first_meeting(area, k, notme, meets_segment, &s);
}

// Whatever `out` held is dropped. It must not be candidates_, which the broad phase fills while
// `out` is being built.
void World::all_meeting(const Box& b, const KindInfo& k, const Instance* notme, std::vector<Instance*>& out) {
    out.clear();
    auto consider = [&](Instance* i) {
        if (i != notme && i->active() && i->has_box() && i->box().overlaps(b)) out.push_back(i);
    };
    const auto& members = by_kind_[k.id];
    if (members.size() <= kDirectScan) {
        for (Instance* i : members) consider(i);
    } else {
        broadphase_.candidates(b, k, candidates_, true);
        for (Instance* i : candidates_) consider(i);
    }
    // Neither source is relied on for order; sorting by id makes the result the same whichever way
    // it was gathered.
    std::sort(out.begin(), out.end(), [](const Instance* a, const Instance* c) { return a->id_ < c->id_; });
}

double World::clear_fall_above_room(const Instance& self, const KindInfo& a, const KindInfo& b) {
    const Box box = self.box();
    if (!std::isfinite(box.top) || !std::isfinite(box.bottom) || box.bottom >= 0) return 0;
    // Nothing can be touched before the box reaches the top of the highest
    // instance in its path above the room (or the room's top edge).
    double stop = 0;
    const Box path{box.left, box.top, box.right, 1};
    for (const KindInfo* k : {&a, &b}) {
        all_meeting(path, *k, &self, meeting_);
        for (const Instance* i : meeting_) stop = std::min(stop, i->bbox_top());
    }
    // A box with its bottom at -100 above an instance whose top is at -40 may fall floor(-40 - 1 +
    // 100) = 59 pixels; with nothing in the way, 99. An instance beside or above the bottom edge
    // makes this negative, hence the 0.
    return std::max(0.0, std::floor(stop - 1 - box.bottom));
}

// Scales window pixels to view pixels: with a view 640 wide in a port 1280 wide, window x 300 lies
// 150 right of the view's left edge. The max avoids dividing by a zero port.
double World::mouse_x() const { return view_.x + input_.mouse_window_x() * view_.w / std::max(1, view_.port_w); }
double World::mouse_y() const { return view_.y + input_.mouse_window_y() * view_.h / std::max(1, view_.port_h); }

// ---------------------------------------------------------------- the frame

void World::run_motion() {
    each_active([this](Instance& i) {
        i.xprevious = i.x;
        i.yprevious = i.y;
        if (i.speed != 0) {
            i.x += i.speed * dcos(i.direction);
            // y grows downward, so a positive sine has to be subtracted to move the instance up.
            i.y -= i.speed * dsin(i.direction);
        }
        // The path sets the position outright, overriding what speed and direction have just
        // added.
        if (i.path_) {
            i.path_position += i.path_speed_;
            double len = i.path_->length();
            auto [px, py] = i.path_->at(i.path_position);
            i.x = px;
            i.y = py;
            if (i.path_position >= len) {
                i.path_position = len;
                // Cleared before the handler runs, so a new path the handler starts is not wiped.
                i.path_ = nullptr;
                i.on_path_end();
            }
        }
        if (i.has_box()) {
            Box b = i.box();
            bool outside = b.right < 0 || b.left > room_w_ || b.bottom < 0 || b.top > room_h_;
            // The flag makes the handler run once per exit; it is re-armed when part of the box is
            // back. A box just touching an edge still counts as inside.
            if (outside && !i.was_outside_) {
                i.was_outside_ = true;
                i.on_outside_room();
            } else if (!outside) {
                i.was_outside_ = false;
            }
        }
    });
}

void World::run_collisions() {
    std::vector<Instance*>& partners = partners_;
    const std::size_t n = instances_.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kFetchAhead < n && (handlers_[k + kFetchAhead] & kCollides))
            prefetch(instances_[k + kFetchAhead].get());
        if (!(handlers_[k] & kCollides)) continue;
        Instance* a = instances_[k].get();
        if (!a->active() || !a->has_box()) continue;
        for (KindId target : a->kind_->collides_with) {
            // An earlier handler may have destroyed or deactivated this instance, so it is asked
            // again before each target and each partner.
            if (!a->active()) break;
            const KindInfo& kind = *KindRegistry::global().all()[target];
            if (!a->heeds_collision(kind)) continue;
            // The partners are fixed here for this target: one that a handler moves away still
            // gets its call if it is active. The list needs its own buffer because handlers run
            // while it is walked, and their queries refill the others.
            all_meeting(a->box(), kind, a, partners);
            for (Instance* b : partners) {
                if (!a->active()) break;
                if (b->active()) a->on_collision(*b);
            }
        }
    }
}

void World::run_animation() {
    each_active([](Instance& i) {
        if (i.image_speed == 0 || !i.sprite_) return;
        int frames = i.sprite_->frames;
        i.image_index += i.image_speed;
        if (i.image_index >= frames) {
            // Keeps the fraction and copes with steps longer than the animation: with 4 frames,
            // 4.25 becomes 0.25 and 9.5 becomes 1.5.
            i.image_index -= frames * std::floor(i.image_index / frames);
            i.on_animation_end();
        } else if (i.image_index < 0) {
            // Wraps backward play: with 4 frames, -0.5 becomes 3.5. A tiny negative index can
            // round up to exactly 4, which is no valid frame, so the next line turns it into 0.
            i.image_index += frames * std::ceil(-i.image_index / frames);
            if (i.image_index >= frames) i.image_index = 0;
            i.on_animation_end();
        }
    });
}

namespace {
// Pixels per frame by which a nudged view eases back once let go.
constexpr double kShiftReturn = 30;

// `moved` is how far the view was pushed since the last follow. With no push, a shift of 50 eases
// to 20 and then 0; with one, it grows up to `reach`, which must not be negative.
double shifted(double shift, double moved, double reach) {
    if (moved == 0) return shift > 0 ? std::max(0.0, shift - kShiftReturn) : std::min(0.0, shift + kShiftReturn);
    return std::clamp(shift + moved, -reach, reach);
}
}  // namespace

void World::follow_view() {
    if (!view_.follow) return;
    Instance* t = first(*view_.follow);
    if (!t) return;
    auto approach = [](double cur, double want, double sp) {
        // A negative speed means no limit: the view jumps straight to its goal.
        if (sp < 0) return want;
        if (want > cur) return std::min(want, cur + sp);
        return std::max(want, cur - sp);
    };
    // The first follow of a room takes the view as the room set it up (a start shot, say).
    if (view_.followed) {
        // The difference from where the last follow left the view is what other code has moved it
        // by since.
        view_.shift_x = shifted(view_.shift_x, view_.x - view_.followed_x, view_.nudge_x);
        view_.shift_y = shifted(view_.shift_y, view_.y - view_.followed_y, view_.nudge_y);
    }
    const double px = t->x + view_.shift_x, py = t->y + view_.shift_y;
    double tx = view_.x, ty = view_.y;
    // Capped at half the view so that the two border tests cannot pull against each other; at the
    // cap the target is kept centred.
    double hb = std::min(view_.hborder, view_.w / 2), vb = std::min(view_.vborder, view_.h / 2);
    // With the view at 100, 320 wide and a border of 80, a target at 150 is only 50 from the left
    // edge, so the goal becomes 70. At 390 it is 30 from the right edge, and the goal becomes 150.
    if (px - tx < hb) tx = px - hb;
    if (tx + view_.w - px < hb) tx = px + hb - view_.w;
    if (py - ty < vb) ty = py - vb;
    if (ty + view_.h - py < vb) ty = py + vb - view_.h;
    // In a room smaller than the view the upper limit would be negative; the inner max pins the
    // view at 0 instead.
    tx = std::clamp(tx, 0.0, std::max(0.0, room_w_ - view_.w));
    ty = std::clamp(ty, 0.0, std::max(0.0, room_h_ - view_.h));
    view_.x = approach(view_.x, tx, view_.hspeed);
    view_.y = approach(view_.y, ty, view_.vspeed);
    // Stored after the view has moved, so its own following is not taken for a push next frame.
    view_.followed_x = view_.x;
    view_.followed_y = view_.y;
    view_.followed = true;
}

void World::run_draw() {
    Renderer* r = draw_.renderer();
    // Only the renderer's own work depends on it: without one the draw handlers and the overlay
    // hook still run.
    if (r) {
        r->begin_frame(draw_background_color ? background_color : colors::black);
        draw_.set_screen_space();
    }
    each_active_with(kOnDrawBegin, [](Instance& i) { i.on_draw_begin(); });
    if (r) {
        draw_.set_world_view(view_.x, view_.y, view_.w, view_.h);
        for (const auto& layer : layers_) {
            if (!layer.visible || !layer.sprite) continue;
            if (layer.fill_view)
                r->sprite_stretched(*layer.sprite, 0, view_.x, view_.y, view_.w, view_.h, layer.tint, layer.alpha);
            else r->background(*layer.sprite, layer.x, layer.y, layer.tile_x, layer.tile_y, layer.tint, layer.alpha);
        }
    }
    const std::vector<Instance*>& order = draw_order_.frame_order();
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kFetchAhead < order.size()) prefetch(order[k + kFetchAhead]);
        if (order[k]->active()) order[k]->on_draw();
    }
    if (r) {
        effects_.draw(draw_);
        draw_.set_screen_space();
    }
    for (Instance* i : draw_order_.gui_order())
        if (i->active()) i->on_draw_gui();
    hooks_->draw_overlay(*this);
}

void World::step() {
    ++frame_;
    std::vector<AsyncEvent> events;
    // Events queued by the handlers land in the emptied async_ and wait for the next step, so the
    // list being walked cannot change.
    events.swap(async_);
    for (const auto& e : events) each_active_with(kOnAsync, [&](Instance& i) { i.on_async(e); });
    each_active_with(kOnBeginStep, [](Instance& i) { i.on_begin_step(); });
    each_active_with(kOnStep, [](Instance& i) { i.on_step(); });
    run_motion();
    run_collisions();
    each_active_with(kOnEndStep, [](Instance& i) { i.on_end_step(); });
    run_animation();
    follow_view();
    effects_.update();
    run_draw();
    sweep();
}

bool World::run_frame(FrameWatcher* watcher) {
    input_.latch();
    if (watcher) watcher->input_latched(*this);
    step();
    if (watcher && !watcher->frame_stepped(*this)) return false;
    // Has to follow frame_stepped(), which reads these records, and precede apply_requests(),
    // whose room set-up may add new ones.
    clear_frame_records();
    apply_requests();
    return true;
}

void World::clear_frame_records() {
    log_.begin_frame();
    audio_.begin_frame();
    effects_.begin_frame();
}

}  // namespace rt
