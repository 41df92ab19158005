// SDL keyboard and gamepad devices, written into the runtime's Input.
#pragma once
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/input.h"

namespace rt {

struct AsyncEvent;

// Letters and digits follow the keyboard layout; keys of other scripts fall
// back to their physical position. Unlisted keys are Key::other, so that
// "any key" still sees them.
Key key_from_sdl(SDL_Keycode sym, SDL_Scancode scancode);

// Axis readings: sticks -32768..32767 to -1..1, triggers 0..32767 to 0..1.
double stick_value(Sint16 raw);
double trigger_value(Sint16 raw);

// Gamepads in slots 0..kPadSlots-1, keyed by SDL's instance id, so that
// SDL announcing a pad twice (at start-up) does not give it two slots.
class SdlGamepads {
public:
    SdlGamepads() { slots_.fill(Slot{}); }
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    void added(int device_index, Input& input, std::vector<AsyncEvent>& events);
    void removed(SDL_JoystickID instance, Input& input, std::vector<AsyncEvent>& events);
    // Button and trigger events, handed over one by one so that a tap
    // between two frames is not lost.
    void button_event(const SDL_ControllerButtonEvent& e, Input& input) const;
    void axis_event(const SDL_ControllerAxisEvent& e, Input& input) const;
    // Copies every connected pad's buttons and axes into its device state.
    void copy_state(Input& input) const;

private:
    struct Slot {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
    };
    int slot_of(SDL_JoystickID instance) const;
    std::array<Slot, kPadSlots> slots_;
};

}  // namespace rt
