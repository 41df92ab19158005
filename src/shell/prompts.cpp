#include "shell/prompts.h"

#include "shell/globals.h"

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

}  // namespace game
