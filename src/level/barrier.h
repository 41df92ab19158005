// Barriers: gates that stand in both worlds. A barrier rises while a switch
// powers it and sinks while none does, 40 pixels a frame.
#pragma once
#include "runtime/instance.h"
#include "runtime/world.h"

namespace game {

class barrier : public rt::Instance {
public:
    double open = 0;    // its y rises to here when powered: the top of the box where it was placed
    double closed = 0;  // its y sinks past here when unpowered: the bottom of that box
    double powered = 0;
    double vsp = 0;
    double identifier = -1;

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;
    // A switch drives it: it wears the switch's badge from then on.
    void mark_as_driven() { driven_ = true; }

private:
    void remember_ends();
    void sound_start_of_move(bool was_moving);
    bool ends_from_settings_ = false;  // a revisited persistent room keeps them
    bool has_rested_ = false;          // it has stood still once since it was made
    bool driven_ = false;              // drawing only: a barrier no switch drives wears no badge
};

// The barrier a switch with this identifier drives: of all barriers that
// share it, the last one (in creation order); an empty handle for none.
rt::Ref<barrier> find_barrier(rt::World& w, double identifier);

// The barrier a switch drives: looked up by find_barrier on the switch's
// first call, which sets `linked`; later calls only follow `device`.
barrier* linked_barrier(rt::World& w, double identifier, rt::Ref<barrier>& device, bool& linked);

}  // namespace game
