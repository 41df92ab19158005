// The face the button prompts wear: the keyboard's keys after keyboard
// input, the buttons of the pad in use, in its maker's look, after pad input.
// Drawing only: nothing in play reads it, so a run plays the same whatever
// the player holds.
#pragma once
#include <string>

#include "runtime/world.h"
#include "shell/settings.h"

namespace game {

// The frame order of every prompt image.
enum class PromptFace { keyboard, xbox, playstation, nintendo };
inline constexpr int kPromptFaces = 4;

// The rows of "prompt_buttons": the confirm control (world map, end screen)
// and the pause overlay's three choices.
enum class PromptControl { confirm, pause_return, pause_resume, pause_quit };

PromptFace prompt_face(rt::World& w);
// The frame of the B bubble ("prompt_b") for the device used last.
int prompt_frame(rt::World& w);
// The frame of `control` in "prompt_buttons".
int prompt_frame(rt::World& w, PromptControl control);

// The B bubble over the hero at doors, switches, tripods and cannons: the
// control the player's bindings give the hero's action, on the device used
// last. The action's default controls keep their drawn art; another pad
// button shows in the pad's look, another key on a keycap with its name.
// Another action (the sword's stroke) gets the same bubble for its control.
class ActionPrompt {
public:
    explicit ActionPrompt(Action shown = Action::action) : action_(shown) {}
    void find_images(rt::World& w);
    // Bottom centre at (x, y); nothing before find_images.
    void draw(rt::World& w, double x, double y);

private:
    // What the bubble shows: a frame of "prompt_b" (or the wide keycap) and
    // the label the game writes on it, if any.
    struct Look {
        bool wide = false;
        int frame = 0;
        const rt::Font* font = nullptr;
        std::string label;
    };
    const Look& look_for(rt::World& w);

    Action action_;
    const rt::Sprite* bubble_ = nullptr;
    const rt::Sprite* wide_ = nullptr;
    const rt::Font* font_ = nullptr;
    const rt::Font* small_font_ = nullptr;  // for the names even the wide keycap cannot take
    // The look is worked out again only when the face or the control changes,
    // so that drawing it builds no label each frame.
    int looked_for_ = -1;
    Look look_;
};

}  // namespace game
