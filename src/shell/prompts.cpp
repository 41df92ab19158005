#include "shell/prompts.h"

#include "shell/globals.h"
#include "shell/settings.h"

namespace game {

namespace {

PromptFace face_of(rt::PadFamily family) {
    switch (family) {
        case rt::PadFamily::playstation: return PromptFace::playstation;
        case rt::PadFamily::nintendo: return PromptFace::nintendo;
        case rt::PadFamily::xbox: break;
    }
    return PromptFace::xbox;
}

// Rows of "prompt_b" past the first, four faces each: a blank control the
// game labels, then the pad buttons drawn whole.
constexpr int kBlankRow = 1;
int bubble_row(rt::Button b) {
    switch (b) {
        case rt::Button::b: return 0;
        case rt::Button::a: return 2;
        case rt::Button::x: return 3;
        case rt::Button::y: return 4;
        case rt::Button::dpup: return 5;
        case rt::Button::dpdown: return 6;
        case rt::Button::dpleft: return 7;
        case rt::Button::dpright: return 8;
        default: return kBlankRow;
    }
}

// The shoulder buttons by the names their makers print on them.
std::string shoulder_label(rt::Button b, PromptFace face) {
    const bool left = b == rt::Button::lb || b == rt::Button::lt;
    const bool trigger = b == rt::Button::lt || b == rt::Button::rt;
    const char* side = left ? "L" : "R";
    switch (face) {
        case PromptFace::playstation: return std::string(side) + (trigger ? "2" : "1");
        case PromptFace::nintendo: return (trigger ? "Z" : "") + std::string(side);
        default: return std::string(side) + (trigger ? "T" : "B");
    }
}

// The first control bound, or `none` when the action has none on the device.
template <class Control>
Control first_bound(const std::array<Control, Bindings::kPerAction>& list, Control none) {
    for (Control c : list)
        if (c != none) return c;
    return none;
}

// The keycap's engraving and the pad's light marks, as the art draws them.
constexpr rt::Color kKeycapInk = rt::Color::rgb(0x44423F);
constexpr rt::Color kPadMark = rt::Color::rgb(0xD6D6DC);
// The widest labels the bubble's keycap and the wide keycap take in font4;
// longer names go on the wide keycap in the small font.
constexpr double kKeycapRoom = 74, kWideKeycapRoom = 164;
// Where the label sits above the bubble's bottom: the keycap's face, the button's middle.
constexpr double kKeyLabelRise = 58, kPadLabelRise = 54;

}  // namespace

// Only the pad in `pad` plays the game, so only its use counts. Before either
// device was touched, a pad in use wins: whoever plugged it in means to use it.
PromptFace prompt_face(rt::World& w) {
    const rt::Input& in = w.input();
    const int slot = globals(w).pad_slot();
    const long long pad_at = in.pad_used_at(slot), keys_at = in.keyboard_used_at();
    const bool pad = pad_at > keys_at || (keys_at == 0 && in.connected(slot));
    return pad ? face_of(in.family(slot)) : PromptFace::keyboard;
}

int prompt_frame(rt::World& w) { return static_cast<int>(prompt_face(w)); }

int prompt_frame(rt::World& w, PromptControl control) {
    return static_cast<int>(control) * kPromptFaces + prompt_frame(w);
}

void ActionPrompt::find_images(rt::World& w) {
    bubble_ = &w.sprite("prompt_b");
    wide_ = &w.sprite("prompt_b_wide");
    font_ = &w.font("font4");
    small_font_ = &w.font("font_small");
}

const ActionPrompt::Look& ActionPrompt::look_for(rt::World& w) {
    const PromptFace face = prompt_face(w);
    const Bindings& bindings = settings(w).bindings;
    const int col = static_cast<int>(face);
    int control = 0;
    if (face == PromptFace::keyboard) {
        control = static_cast<int>(first_bound(bindings.keys(action_), rt::Key::unknown));
    } else {
        control = static_cast<int>(first_bound(bindings.buttons(action_), rt::Button::count));
    }
    const int key = control * kPromptFaces + col;
    if (key == looked_for_) return look_;
    looked_for_ = key;
    look_ = Look{};
    look_.font = font_;
    if (face == PromptFace::keyboard) {
        const rt::Key k = static_cast<rt::Key>(control);
        if (k == rt::Key::enter || k == rt::Key::unknown) return look_.frame = col, look_;
        look_.label = keys_label({k, rt::Key::unknown});
        const double width = w.draw().measure(*font_, look_.label).first;
        look_.wide = width > kKeycapRoom;
        if (width > kWideKeycapRoom) look_.font = small_font_;
        look_.frame = kBlankRow * kPromptFaces + col;
        return look_;
    }
    const rt::Button b = static_cast<rt::Button>(control);
    if (b == rt::Button::count) return look_.frame = col, look_;
    look_.frame = bubble_row(b) * kPromptFaces + col;
    if (bubble_row(b) == kBlankRow) look_.label = shoulder_label(b, face);
    return look_;
}

void ActionPrompt::draw(rt::World& w, double x, double y) {
    if (!bubble_) return;
    const Look& look = look_for(w);
    rt::Draw& d = w.draw();
    d.sprite(look.wide ? *wide_ : *bubble_, look.wide ? 0 : look.frame, x, y);
    if (look.label.empty()) return;
    rt::DrawStyleScope keep(d);
    const bool key = prompt_face(w) == PromptFace::keyboard;
    d.font = look.font;
    d.color = key ? kKeycapInk : kPadMark;
    d.alpha = 1;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(x, y - (key ? kKeyLabelRise : kPadLabelRise), look.label);
}

}  // namespace game
