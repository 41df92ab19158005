// Rooms in a running world: starting one, leaving it (a persistent room's
// instances are stashed until it comes back) and placing a room file's
// instances with their settings.
#include <memory>
#include <vector>

#include "runtime/var_types.h"
#include "runtime/world.h"

namespace rt {

void World::start(int room_index) {
    room_index_ = room_index;
    load_room(room_index);
}

void World::goto_room(int index) {
    if (index < 0 || index >= room_count()) return;  // no such room: the request is ignored
    pending_room_ = index;
}

void World::apply_requests() {
    if (end_requested_) {
        ended_ = true;
        end_requested_ = false;
        pending_room_ = -1;
        return;
    }
    if (pending_room_ < 0) return;
    int target = pending_room_;
    pending_room_ = -1;
    leave_room();
    load_room(target);
}

void World::restart_game_at(int index) {
    ended_ = false;
    end_requested_ = false;
    pending_room_ = -1;
    goto_room(index);
    apply_requests();
}

void World::leave_room() {
    each_active([](Instance& i) { i.on_room_end(); });
    // The flag, not the room file: falling out clears it so the room is rebuilt.
    const bool keep = room_persistent_;
    if (static_cast<int>(stashed_.size()) < room_count()) stashed_.resize(room_count());
    std::vector<std::unique_ptr<Instance>> carried;
    for (auto& i : instances_) {
        if (i->persistent || i->destroyed_) {
            carried.push_back(std::move(i));
            continue;
        }
        if (keep) {
            // The slot stays reserved, so references between the stashed
            // instances still hold when the room comes back.
            withdraw(*i);
            stashed_[room_index_].push_back(std::move(i));
        } else {
            i->destroyed_ = true;
            carried.push_back(std::move(i));
        }
    }
    instances_ = std::move(carried);
    relist_handlers();
    sweep();
    effects_.clear();
}

// A long-lived instance placed in a room it has come back to is not placed
// again: there is one of it, however often the room starts.
bool World::carried_in(const KindInfo& k, std::size_t carried) const {
    for (std::size_t n = 0; n < carried; ++n)
        if (instances_[n]->persistent && instances_[n]->kind_ == &k) return true;
    return false;
}

void World::load_room(int index) {
    room_index_ = index;
    const RoomData& rd = room_data();
    room_w_ = rd.width;
    room_h_ = rd.height;
    room_speed_ = rd.speed;
    room_persistent_ = rd.persistent;
    background_color = rd.background;
    layers_ = rd.layers;
    view_ = View{};
    view_.x = rd.view.x;
    view_.y = rd.view.y;
    view_.w = rd.view.w;
    view_.h = rd.view.h;
    view_.port_w = rd.view.port_w;
    view_.port_h = rd.view.port_h;
    view_.follow = rd.view.follow.empty() ? nullptr : KindRegistry::global().find(rd.view.follow);
    view_.hborder = rd.view.hborder;
    view_.vborder = rd.view.vborder;
    view_.hspeed = rd.view.hspeed;
    view_.vspeed = rd.view.vspeed;
    view_.nudge_x = rd.view.nudge_x;
    view_.nudge_y = rd.view.nudge_y;
    broadphase_.reset(room_w_, room_h_);
    for (auto& i : instances_) {
        i->in_grid_ = false;
        i->dirty_ = false;
        broadphase_.mark_dirty(*i);
    }
    if (static_cast<int>(stashed_.size()) > index && !stashed_[index].empty()) {
        // A persistent room comes back as it was left.
        for (auto& i : stashed_[index]) {
            i->in_grid_ = false;
            i->dirty_ = false;
            enlist(std::move(i));
        }
        stashed_[index].clear();
    } else {
        const std::size_t carried = instances_.size();  // the long-lived ones, from the room before
        for (const auto& placed : rd.instances) {
            if (carried_in(*placed.kind, carried)) continue;
            Instance& inst = create(*placed.kind, placed.x, placed.y);
            apply_settings(inst, placed);
        }
        hooks_->room_creation(*this);
    }
    each_active([](Instance& i) { i.on_room_start(); });
}

namespace {

// Assigns one room setting to the variable of the same name.
class SettingAssigner : public VarVisitor {
public:
    SettingAssigner(const Setting& s, World& w) : s_(s), w_(w) {}
    void visit(const Var& v) override {
        if (v.name == s_.name) assign_setting(v, s_, w_);
    }

private:
    const Setting& s_;
    World& w_;
};

}  // namespace

void World::apply_settings(Instance& inst, const PlacedInstance& placed) {
    for (const auto& s : placed.settings) {
        // Any placed instance may be given its image by name (decorations).
        if (s.name == "sprite") {
            if (auto name = std::get_if<std::string>(&s.value)) inst.set_sprite(assets_.sprites.find(*name));
            continue;
        }
        SettingAssigner a(s, *this);
        inst.vars(a);
    }
    inst.xstart = inst.x;
    inst.ystart = inst.y;
    inst.reshaped();  // settings may have changed the scale or angle behind the tracked variables
    inst.redepthed();
}

}  // namespace rt
