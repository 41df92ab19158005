/*
 * Turns SDL key codes and controller events into the runtime's own keys, buttons and axes. A
 * controller takes a free slot when it is added, and later events find that slot again by SDL's
 * instance id until the controller is removed. Button changes and trigger movements are passed to
 * Input as events, while copy_state reads the present state of each open controller into the
 * PadState of its slot.
 */
#include "runtime/sdl_input.h"

#include <algorithm>
#include <utility>

#include "runtime/world.h"

namespace rt {

namespace {

// Searched before the letter and digit ranges; several codes may share one key, as both Returns
// and the keypad's Enter do.
constexpr std::pair<SDL_Keycode, Key> kNamedKeys[] = {
    {SDLK_SPACE, Key::space},    {SDLK_RETURN, Key::enter},  {SDLK_RETURN2, Key::enter},
    {SDLK_KP_ENTER, Key::enter}, {SDLK_ESCAPE, Key::escape}, {SDLK_BACKSPACE, Key::backspace},
    {SDLK_TAB, Key::tab},        {SDLK_LSHIFT, Key::lshift}, {SDLK_RSHIFT, Key::rshift},
    {SDLK_LCTRL, Key::lctrl},    {SDLK_RCTRL, Key::rctrl},   {SDLK_LALT, Key::lalt},
    {SDLK_RALT, Key::ralt},      {SDLK_LEFT, Key::left},     {SDLK_RIGHT, Key::right},
    {SDLK_UP, Key::up},          {SDLK_DOWN, Key::down},     {SDLK_F11, Key::f11},
};

constexpr std::pair<Button, SDL_GameControllerButton> kButtons[] = {
    {Button::a, SDL_CONTROLLER_BUTTON_A},
    {Button::b, SDL_CONTROLLER_BUTTON_B},
    {Button::x, SDL_CONTROLLER_BUTTON_X},
    {Button::y, SDL_CONTROLLER_BUTTON_Y},
    {Button::start, SDL_CONTROLLER_BUTTON_START},
    {Button::back, SDL_CONTROLLER_BUTTON_BACK},
    {Button::lb, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {Button::rb, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {Button::dpup, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {Button::dpdown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {Button::dpleft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {Button::dpright, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

constexpr std::pair<Axis, SDL_GameControllerAxis> kSticks[] = {
    {Axis::leftx, SDL_CONTROLLER_AXIS_LEFTX},
    {Axis::lefty, SDL_CONTROLLER_AXIS_LEFTY},
    {Axis::rightx, SDL_CONTROLLER_AXIS_RIGHTX},
    {Axis::righty, SDL_CONTROLLER_AXIS_RIGHTY},
};

// The name decides only when SDL reports the type as unknown or virtual; other types not listed
// here count as xbox.
PadFamily family_of(SDL_GameController* gc, const std::string& name) {
    switch (SDL_GameControllerGetType(gc)) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5: return PadFamily::playstation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadFamily::nintendo;
        case SDL_CONTROLLER_TYPE_UNKNOWN:
        case SDL_CONTROLLER_TYPE_VIRTUAL: return pad_family_from_name(name);
        default: return PadFamily::xbox;
    }
}

// Relies on Key values running in SDL's order without gaps: SDLK_c is SDLK_a + 2, so it must be
// Key::a + 2.
Key offset_key(Key first, int offset) { return static_cast<Key>(static_cast<int>(first) + offset); }

}  // namespace

// The keycode, which follows the keyboard layout, is tried first. The scancode, which names the
// physical position, is the fallback, so on a Cyrillic layout the key in the A position still
// gives Key::a.
Key key_from_sdl(SDL_Keycode sym, SDL_Scancode scancode) {
    for (const auto& [code, key] : kNamedKeys)
        if (code == sym) return key;
    if (sym >= SDLK_a && sym <= SDLK_z) return offset_key(Key::a, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return offset_key(Key::n0, sym - SDLK_0);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return offset_key(Key::a, scancode - SDL_SCANCODE_A);
    // SDL's scancodes run from 1 to 9 and then 0, so 0 needs its own test.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return offset_key(Key::n1, scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return Key::n0;
    return Key::other;
}

// Sint16 reaches one step further below zero than above, so each side is divided by its own limit:
// -32768 gives exactly -1 and 32767 exactly 1.
double stick_value(Sint16 raw) { return raw < 0 ? raw / 32768.0 : raw / 32767.0; }

// Negative readings count as released, which keeps the result between 0 and 1.
double trigger_value(Sint16 raw) { return std::max(0, static_cast<int>(raw)) / 32767.0; }

SdlGamepads::~SdlGamepads() {
    for (Slot& s : slots_)
        if (s.controller) SDL_GameControllerClose(s.controller);
}

// Gives -1 when no open controller has this id. The pointer is tested too, so an empty slot cannot
// match by its instance value.
int SdlGamepads::slot_of(SDL_JoystickID instance) const {
    for (int i = 0; i < kPadSlots; ++i)
        if (slots_[static_cast<std::size_t>(i)].controller && slots_[static_cast<std::size_t>(i)].instance == instance)
            return i;
    return -1;
}

// The device index serves only to open the controller; the instance id is what later events carry,
// so that is what the slot keeps.
void SdlGamepads::added(int device_index, Input& input, std::vector<AsyncEvent>& events) {
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    auto free_slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.controller; });
    if (slot_of(id) >= 0 || free_slot == slots_.end()) {
        SDL_GameControllerClose(gc);  // already announced (opening again only added a reference), or no room
        return;
    }
    *free_slot = Slot{gc, id};
    const int slot = static_cast<int>(free_slot - slots_.begin());
    PadState& pad = input.pad_device(slot);
    // Starts from a blank state, so nothing held on an earlier pad in this slot carries over.
    pad = PadState{};
    pad.connected = true;
    const char* name = SDL_GameControllerName(gc);
    pad.description = name ? name : SDL_JoystickIsVirtual(device_index) ? "Virtual Gamepad" : "Gamepad";
    // Comes after the description is set, because family_of may have to judge by it.
    pad.family = family_of(gc, pad.description);
    events.push_back(AsyncEvent{"gamepad discovered", slot});
}

// An id without a slot, such as that of a controller turned away for lack of room, is ignored.
void SdlGamepads::removed(SDL_JoystickID instance, Input& input, std::vector<AsyncEvent>& events) {
    const int slot = slot_of(instance);
    if (slot < 0) return;
    SDL_GameControllerClose(slots_[static_cast<std::size_t>(slot)].controller);
    slots_[static_cast<std::size_t>(slot)] = Slot{};
    input.pad_device(slot) = PadState{};
    events.push_back(AsyncEvent{"gamepad lost", slot});
}

void SdlGamepads::button_event(const SDL_ControllerButtonEvent& e, Input& input) const {
    const int slot = slot_of(e.which);
    // A button missing from the table matches nothing and is dropped.
    for (const auto& [button, sdl] : kButtons)
        if (sdl == e.button) input.pad_button_event(slot, button, e.state == SDL_PRESSED);
}

// Only trigger movements are sent from here; stick positions reach the pad through copy_state.
void SdlGamepads::axis_event(const SDL_ControllerAxisEvent& e, Input& input) const {
    const int slot = slot_of(e.which);
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) input.pad_axis_event(slot, Axis::lt, trigger_value(e.value));
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) input.pad_axis_event(slot, Axis::rt, trigger_value(e.value));
}

void SdlGamepads::copy_state(Input& input) const {
    for (int i = 0; i < kPadSlots; ++i) {
        SDL_GameController* gc = slots_[static_cast<std::size_t>(i)].controller;
        // An empty slot's PadState is left as it is.
        if (!gc) continue;
        PadState& pad = input.pad_device(i);
        for (const auto& [button, sdl] : kButtons)
            pad.raw[static_cast<std::size_t>(button)] = SDL_GameControllerGetButton(gc, sdl) != 0;
        for (const auto& [axis, sdl] : kSticks)
            pad.axes[static_cast<std::size_t>(axis)] = stick_value(SDL_GameControllerGetAxis(gc, sdl));
        pad.axes[static_cast<std::size_t>(Axis::lt)] =
            trigger_value(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.axes[static_cast<std::size_t>(Axis::rt)] =
            trigger_value(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
}

}  // namespace rt
