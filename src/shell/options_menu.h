// The options screen: volumes, display, text speed, effects, door marks and
// the controls of the keyboard and the gamepad. It opens over the room from
// the "Options." door of the main screen and from the pause overlay, and
// every change is applied and saved at once. Its own keys are fixed (arrows,
// Enter, Escape; the d-pad, A and B), so no remapping can lock the player out.
#pragma once
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/instance.h"
#include "shell/settings.h"

namespace game {

class options_menu : public rt::Instance {
public:
    enum Page { main_page, keyboard_page, gamepad_page };
    double page = main_page;
    double row = 0;
    double waiting = 0;     // 1 while the chosen action waits for its new control
    double over_pause = 0;  // 1 when the pause overlay opened it: the game stays paused after
    std::string notice;     // what the last choice did, or why it was refused

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void vars(rt::VarVisitor& v) override;

private:
    struct Moves {
        bool up = false, down = false, left = false, right = false, choose = false, back = false;
    };
    Moves read_moves() const;
    int row_count() const;
    // The action of a row on a controls page, or Action::count for the last two rows.
    Action action_at(int r) const;
    void step_main(const Moves& m);
    void step_controls(const Moves& m);
    void capture();
    void change_main(int r, int by);
    void changed();
    void close();
    void build_lines();

    Settings& settings_();
    const rt::Font* title_font_ = nullptr;
    const rt::Font* row_font_ = nullptr;
    std::vector<std::string> labels_, values_;  // rebuilt when something changes, not every frame
    bool dirty_ = true;
};

// Opens the options over the current room. Unless the pause overlay already
// holds the game, everything else is suspended until the options close.
void open_options(rt::World& w, bool over_pause);
bool options_open(rt::World& w);

}  // namespace game
