// The end of the game and the progress reset: the end screen's key handler
// opens the game's community page and closes the game; the reset lever
// erases the saved progress; `readdata` is the splash that also reloads the
// unlocked levels.
//
// The community page's address is a setting: the game's `community_url` when
// the program sets one, else the environment variable SECONDSELF_COMMUNITY_URL
// when it is set, otherwise kDefaultCommunityUrl.
// Only http and https addresses are opened; setting the variable to the empty
// text turns the opening off (unattended runs).
#pragma once
#include <string>

#include "level/switches.h"
#include "runtime/instance.h"
#include "shell/shell_kinds.h"

namespace game {

inline constexpr const char* kDefaultCommunityUrl = "https://secondself.example.org/community";
inline constexpr const char* kCommunityUrlVariable = "SECONDSELF_COMMUNITY_URL";

// The address the end screen opens; empty when opening is turned off.
std::string community_url(rt::World& w);
// Opens the community page in the system's browser and logs the attempt.
void open_community_page(rt::World& w);

// The end screen's key handler, kind `end` (a class named `end` would hide
// std::end from unqualified calls in this namespace): any key or gamepad
// button opens the page, and the game ends 31 frames after the first press.
class end_handler : public rt::Instance {
public:
    double endgame = 0;
    double timer = 30;

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;

private:
    bool pressed_this_frame();
};

// One throw runs the lever to its end, erases the progress once and lets it
// spring back to rest. The hero and the past self both throw it through its
// own collision rule.
class leverreset : public switch_base {
public:
    double powered = 0;

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_collision(rt::Instance& other) override;
    void vars(rt::VarVisitor& v) override;
};

// Removes the unlocked levels and the counted stars from the save files.
void reset_progress();

class readdata : public logo {
public:
    void on_create() override;
};

}  // namespace game
