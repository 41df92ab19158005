// The past self: in an "a" room it replays, frame by frame, the inputs of the
// hero's last completed run of the base room, moving by the hero's own rules.
#pragma once
#include <string>

#include "player/player.h"
#include "replay/recording.h"

namespace game {

// The base room of an "a" room: its name up to the first lowercase "a".
std::string base_room_of(const std::string& room_name);

// What both past-self kinds share: the recording and how they start.
class past_self_base : public hero_base {
public:
    replay::Channels recording;
    std::string prevlevel;
    double key_leftstick = 0;
    double bouncespeed = 60;  // its own stomp-bounce strength

    void on_room_start() override;
    void on_room_end() override { recording = replay::Channels{}; }
    void vars(rt::VarVisitor& v) override;

    // The channel's value for frame number `frame`; 0 when it has none.
    double replayed(std::size_t channel, double frame) const;

protected:
    // Names the base room and loads its recording.
    void load_recording();
    // The eight button flags, as 0 or 1, for frame number `pos`.
    void replay_buttons();
    void derive_flags();

private:
    void swap_with_hero();
    bool swapped_ = false;
};

class clone1 : public past_self_base {
public:
    void on_create() override;
    void on_begin_step() override;
    void on_step() override { run_frame(); }
    void on_collision(rt::Instance& other) override { touch(other); }
    void on_end_step() override;
    void on_draw() override { draw_body(); }

protected:
    double alive_depth() const override { return 3; }
};

// The older past self: the same replay, simpler movement, and nothing else
// in the game reacts to it.
class clone1old : public past_self_base {
public:
    void on_create() override;
    void on_begin_step() override { replay_buttons(); }
    void on_step() override;
    void on_collision(rt::Instance& other) override;
    void on_end_step() override;
    void on_draw() override;

protected:
    double alive_depth() const override { return 0; }
};

}  // namespace game
