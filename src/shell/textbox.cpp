/*
 * Builds and runs the self-typing texts. A spawner calls a create function, which makes the
 * instance and at once has set_up store, count and measure the text; after that each step advances
 * a character clock and cuts the visible part from the full text, and each draw raises the opacity
 * and paints what is visible. The two kinds differ only in having a box and in their ink.
 */
#include "shell/textbox.h"

#include <algorithm>
#include <cmath>

#include "runtime/world.h"
#include "shell/globals.h"

namespace game {

RT_KIND(textbox, "textbox", "")
RT_KIND(textbox2, "textbox2", "")

namespace {
// In UTF-8 the later bytes of a character have the form 10xxxxxx, so masking with 0xC0 leaves 0x80
// for them alone.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t character_count(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!continuation_byte(c)) ++n;
    return n;
}

std::string first_characters(const std::string& s, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuation_byte(s[i])) continue;
        // The cut falls at the lead byte of character n + 1, so no character is split: for "é!"
        // and n = 1 it is at byte 2. With n at or above the count, the whole text returns.
        if (seen == n) return s.substr(0, i);
        ++seen;
    }
    return s;
}

void typed_text::set_up(const std::string& full_text, double typing_speed, double depth_of_spawner) {
    rt::World& w = world();
    font_ = &w.font(font);
    // Needed before measuring, because line_separation() is computed from font_size.
    font_size = font_->point_size;
    padding = 16;
    maxlength = w.view().w;
    text = full_text;
    spd = typing_speed;
    depth = depth_of_spawner - 1;
    text_length = static_cast<double>(character_count(text));
    // Runs after text and text_length are set, since the at-once pace copies both. That pace
    // leaves spd alone, so the text still fades in.
    apply_text_speed(settings(w).text_speed);
    auto [tw, th] = w.draw().measure(*font_, text, line_separation(), maxlength);
    text_width = tw;
    text_height = th;
    boxwidth = text_width + 2 * padding;
    boxheight = text_height + 2 * padding;
}

// The player's text speed: typing three times as fast (and fading in so), or
// the whole text from the first frame.
void typed_text::apply_text_speed(TextSpeed pace) {
    if (pace == TextSpeed::faster) spd *= kFasterTyping;
    if (pace != TextSpeed::at_once) return;
    time = text_length;
    print = text;
}

void typed_text::on_step() {
    if (time >= text_length) return;
    time += spd;
    // The clock may pass the length, as 9 + 3 does for 10 characters; the cut then returns the
    // full text. Fractional speeds show a character only once it is whole.
    print = first_characters(text, static_cast<std::size_t>(std::max(0.0, std::floor(time))));
}

void typed_text::on_draw() {
    rt::Draw& d = world().draw();
    d.alpha = alpha;
    // The opacity drawn this frame is the one before the step: a new box shows at 0 first.
    if (alpha < 1) alpha += spd / 10;
    else alpha = 1;
    if (boxed()) {
        d.color = rt::colors::white;
        d.rect(x, y, x + boxwidth, y + boxheight, false);
        d.color = rt::colors::black;
        d.rect(x, y, x + boxwidth, y + boxheight, true);
    }
    if (font_) {
        rt::DrawStyleScope keep(d);
        d.font = font_;
        d.color = ink();
        d.halign = rt::HAlign::left;
        d.valign = rt::VAlign::top;
        d.text(x + padding, y + padding, print, line_separation(), maxlength);
    }
    d.alpha = 1;
}

void typed_text::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, text, spd, print, time, text_length, padding, maxlength, font, font_size, text_width);
    RT_VARS(v, text_height, boxwidth, boxheight, alpha);
}

namespace {
template <class Box>
Box& spawn(rt::Instance& spawner, const std::string& text, double typing_speed, double x, double y) {
    auto& box = spawner.world().create<Box>(x, y);
    box.set_up(text, typing_speed, spawner.depth);
    return box;
}
}  // namespace

textbox& create_textbox(rt::Instance& spawner, const std::string& text, double typing_speed, double x, double y) {
    return spawn<textbox>(spawner, text, typing_speed, x, y);
}

textbox2& create_textbox2(rt::Instance& spawner, const std::string& text, double typing_speed, double x, double y) {
    return spawn<textbox2>(spawner, text, typing_speed, x, y);
}

}  // namespace game
