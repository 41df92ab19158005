// The face the button prompts wear: the keyboard's keys after keyboard
// input, the buttons of the pad in use, in its maker's look, after pad input.
// Drawing only: nothing in play reads it, so a run plays the same whatever
// the player holds.
#pragma once
#include "runtime/world.h"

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

}  // namespace game
