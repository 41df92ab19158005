// The hero: the figure the player steers, with its camera, its restart ring
// and this run's nine recording channels.
#pragma once
#include <array>
#include <string>

#include "player/channels.h"
#include "player/hero.h"

namespace game {

class player : public hero_base {
public:
    double firstframe = 1;
    double restart_timer = -26;
    std::string roomname;
    double doortimer = 0;
    double landed = 0, prevlanded = 0;
    // This run's nine recording channels, frame `pos` under key `pos`.
    replay::Channels recording;

    void on_create() override;
    void on_room_start() override;
    void on_begin_step() override;
    void on_step() override { run_frame(); }
    void on_collision(rt::Instance& other) override { touch(other); }
    void on_end_step() override;
    void on_draw() override;
    void on_async(const rt::AsyncEvent& e) override;
    void vars(rt::VarVisitor& v) override;

    // Reads the gamepad in slot `pad` and the keyboard into the action flags.
    void read_controls();
    // Clears the one-frame flags (jump, action, bone, sword): a press that
    // opened a menu over the room is used up, not seen again when the room
    // goes on before the next read.
    void drop_presses();

protected:
    double alive_depth() const override { return -5; }
    void nudge_view() override;
    void check_fall_out() override;
    void play_jump_sound() override;
    void play_life_sound(bool died) override;
    void after_walk() override;
    void after_move() override;

private:
    // Resolved once at creation: nothing is looked up by name in the frame loop.
    struct Media {
        const rt::Sprite* ring = nullptr;
        const rt::Sprite* marker = nullptr;
        const rt::Font* font1 = nullptr;
        const rt::Sound* land = nullptr;
        std::array<const rt::Sound*, 5> jumps{};
    };
    Media media_;
    bool settled_ = false;
    void drop_to_ground();
    void record_frame();
    void hold_to_restart();
    // Where a past self shares the room, the mark that tells the player which
    // figure is theirs: drawn only, it changes nothing in the game.
    bool needs_marker() const;
    void draw_marker();
};

}  // namespace game
