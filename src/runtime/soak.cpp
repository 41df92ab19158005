/*
 * Feeds a World with random input and measures the process's memory. apply goes before a frame and
 * keep_going after it, and both draw from the one stream random_. A run therefore repeats only if
 * the calls come in the same order and the world answers alike, since connected pads and the room
 * count decide what is drawn.
 */
#include "runtime/soak.h"

#include <cstdio>
#include <cstring>

#include "runtime/world.h"

namespace rt {

namespace {
constexpr int kRoomJumpEvery = 900;  // about half a minute of play per room
}

void SoakInput::press_randomly(World& w) {
    Input& in = w.input();
    for (int slot = 0; slot < 2; ++slot) {
        PadState& pad = in.pad_device(slot);
        if (!pad.connected) continue;
        for (auto& b : pad.raw) {
            int roll = random_.below(100);
            if (roll < 4) b = !b;  // buttons change now and then, and are held for a while
        }
        for (auto& a : pad.axes) {
            int roll = random_.below(100);
            if (roll < 6) a = random_.range(-1, 1);
        }
    }
    static constexpr Key kKeys[] = {Key::a,      Key::d,      Key::w,         Key::s,    Key::space, Key::enter,
                                    Key::lshift, Key::lctrl,  Key::backspace, Key::left, Key::right, Key::up,
                                    Key::down,   Key::escape, Key::q,         Key::b,    Key::x};
    for (Key k : kKeys) {
        int roll = random_.below(1000);
        // Half of these hits set the state the key already has, so keys change less often than the
        // 15 in 1000 suggests.
        if (roll < 15) in.set_key(k, random_.below(2) == 1);
    }
}

void SoakInput::apply(long long frame, World& w) {
    int plug = random_.below(2000);
    if (plug < 2) {
        int slot = random_.below(2);
        PadState& pad = w.input().pad_device(slot);
        bool connect = !pad.connected;
        // The reset drops held buttons and stick positions; connect is worked out first because
        // the reset also clears connected.
        pad = PadState{};
        pad.connected = connect;
        pad.description = "Soak Pad";
        w.queue_async({connect ? "gamepad discovered" : "gamepad lost", slot});
        ++plugs;
    }
    press_randomly(w);
    // Frame 0 also passes this test, so a run counted from 0 starts with a jump.
    if (frame % kRoomJumpEvery == 0) {
        w.goto_room(random_.below(w.room_count()));
        ++room_jumps;
    }
}

void SoakInput::keep_going(World& w) {
    if (!w.ended()) return;
    w.restart_game_at(random_.below(w.room_count()));
    ++restarts;
}

long resident_kb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    // For "VmRSS:   5120 kB" atol skips the blanks, stops at the unit and gives 5120.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

}  // namespace rt
