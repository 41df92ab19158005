// Text boxes: a text that types itself in, one character per frame, and
// fades in as it does. `textbox` sits in a white box in black type; `textbox2`
// is white type on its own. Both are placed in the room and scroll with it.
#pragma once
#include <string>

#include "runtime/draw.h"
#include "runtime/instance.h"
#include "shell/settings.h"

namespace game {

class typed_text : public rt::Instance {
public:
    std::string text;
    double spd = 1;
    std::string print;
    double time = 0;
    double text_length = 0;
    double padding = 16;
    double maxlength = 1280;
    std::string font = "font1";
    double font_size = 0;
    double text_width = 0, text_height = 0;
    double boxwidth = 0, boxheight = 0;
    double alpha = 0;

    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

    // Fills in the text and measures it once, at the view's current width:
    // the box keeps that size and wrapping whatever the view does later.
    void set_up(const std::string& full_text, double typing_speed, double depth_of_spawner);
    double line_separation() const { return 1.5 * font_size; }

    static constexpr double kFasterTyping = 3;

protected:
    virtual bool boxed() const = 0;
    virtual rt::Color ink() const = 0;

private:
    void apply_text_speed(TextSpeed pace);
    const rt::Font* font_ = nullptr;
};

class textbox : public typed_text {
protected:
    bool boxed() const override { return true; }
    rt::Color ink() const override { return rt::colors::black; }
};

class textbox2 : public typed_text {
protected:
    bool boxed() const override { return false; }
    rt::Color ink() const override { return rt::colors::white; }
};

// Each makes a box whose top-left corner is (x, y), drawn just in front of `spawner`.
textbox& create_textbox(rt::Instance& spawner, const std::string& text, double typing_speed, double x, double y);
textbox2& create_textbox2(rt::Instance& spawner, const std::string& text, double typing_speed, double x, double y);

// Characters of a UTF-8 text, and its first n characters; "#" is one like any other.
std::size_t character_count(const std::string& s);
std::string first_characters(const std::string& s, std::size_t n);

}  // namespace game
