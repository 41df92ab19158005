// Stars, the game's collectibles, and the star signs that count the seven
// counted ones and hold a barrier closed until all seven are taken.
#pragma once
#include <string>

#include "level/barrier.h"
#include "runtime/instance.h"

namespace game {

// Its image is its state: 0 not taken, 1 taken (as "Stars.ini" says).
class star : public rt::Instance {
public:
    void on_create() override;
    void on_collision(rt::Instance& other) override;
    void on_draw() override;

private:
    void celebrate();
};

class starsign : public rt::Instance {
public:
    double identifier = -1;
    rt::Ref<barrier> device;
    double stars = 0;  // counted stars taken, read when the room starts
    double on = 0;     // all seven are taken

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    bool linked_ = false;
    std::string label_;  // "N/7"
    const rt::Sprite* star_image_ = nullptr;
    const rt::Font* font_ = nullptr;
};

}  // namespace game
