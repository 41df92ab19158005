// The pause overlay: one instance for the whole run, carried from room to
// room. Start or Escape suspends everything else and shows a remark that
// grows more exasperated the more often the player pauses.
#pragma once
#include <string>

#include "runtime/draw.h"
#include "runtime/instance.h"
#include "runtime/random.h"

namespace game {

class pause : public rt::Instance {
public:
    double paused = 0;
    std::string ptext;
    double count = 0;  // pauses made so far in this run

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void vars(rt::VarVisitor& v) override;

    // The remark for the pause that is beginning, from the pauses made before it.
    std::string get_pause_text();

private:
    const rt::Font* font_ = nullptr;
    const rt::Sprite* prompts_ = nullptr;
    std::string shown_;               // the remark and the choices, put together once a pause begins
    double pane_w_ = 0, pane_h_ = 0;  // the dark pane behind them, measured once a pause begins
    double hint_w_ = 0, hint_h_ = 0;  // the options hint's size
    bool acts_here() const;
    void begin_pause();
    void end_pause();
    void draw_options_hint(rt::Draw& d) const;
    void draw_choice_prompts();
};

// The remark shown after `earlier` pauses; the random picks draw from `random`.
std::string pause_remark(int earlier, rt::Random& random);

// What the overlay shows under the remark.
extern const char* const kPauseChoices;
// The line below them: the way to the options while paused.
extern const char* const kOptionsHint;

}  // namespace game
