// Signs and the tour guide: when the hero comes within range, any boxed text
// on screen makes way for this one's, which pops up above it and types itself
// in. The message shows one fixed text, without a box, from its creation on.
#pragma once
#include <string>

#include "runtime/draw.h"
#include "runtime/instance.h"

namespace game {

class sign_base : public rt::Instance {
public:
    std::string text;
    double touching = 0;
    double prevtouching = 0;

    static constexpr double kRange = 700;
    static constexpr double kAnimationSpeed = 0.5;

    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

protected:
    // Where the new box's top-left corner goes, from the sign's collision box.
    virtual double box_x() const = 0;
    virtual double box_y() const = 0;
    virtual bool shows_own_text() const { return true; }
    virtual const char* sprite_name() const = 0;

private:
    bool hero_in_range();
    void draw_own_text();
    // The text as the player sees it: with door marks when they asked for them.
    const std::string& shown_text() const;
    const rt::Font* font_ = nullptr;
    std::string marked_text_;  // the text with its door marks, made once the room has set it
};

class sign1 : public sign_base {
protected:
    double box_x() const override { return bbox_left(); }
    double box_y() const override { return bbox_top() - 300; }
    const char* sprite_name() const override { return "sign1"; }
};

class sign2 : public sign_base {
protected:
    double box_x() const override { return bbox_left(); }
    double box_y() const override { return bbox_top() - 200; }
    const char* sprite_name() const override { return "sign2"; }
};

// Signs whose box the room can shift by (xx, yy).
class shifted_sign : public sign_base {
public:
    double xx = 0, yy = 0;
    void vars(rt::VarVisitor& v) override;
};

class sign3 : public shifted_sign {
protected:
    double box_x() const override { return bbox_left() + xx; }
    double box_y() const override { return bbox_top() - 300 + yy; }
    const char* sprite_name() const override { return "sign3"; }
};

class tourguide : public shifted_sign {
protected:
    double box_x() const override { return bbox_left() - 300 + xx; }
    double box_y() const override { return bbox_top() - 200 + yy; }
    bool shows_own_text() const override { return false; }
    const char* sprite_name() const override { return "tourguide"; }
};

// The end screen's message, and below it the control that answers it.
class message : public rt::Instance {
public:
    std::string text;
    void on_create() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void vars(rt::VarVisitor& v) override;

private:
    const rt::Sprite* prompt_ = nullptr;
};

}  // namespace game
