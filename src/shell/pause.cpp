#include "shell/pause.h"

#include <iterator>
#include <string>

#include "runtime/world.h"
#include "shell/globals.h"
#include "shell/options_menu.h"
#include "shell/prompts.h"
#include "shell/rooms.h"

namespace game {

RT_KIND(pause, "pause", "")

const char* const kOptionsHint = "Press O/Back for options";

const char* const kPauseChoices =
    "##Press X to return to the main screen#Press ESC/Start to resume#Press B to exit the game";

namespace {

// Drawn after everything else so the text is never covered.
constexpr double kOverlayDepth = -1000000;
constexpr double kHintAboveBottom = 40;
constexpr double kHintPad = 10;  // the hint's pane above and below its line
constexpr rt::Color kHintInk = rt::Color::rgb(0xFFD75E);
// The prompt beside each choice: a line high, a little apart from its text.
constexpr double kPromptScale = 0.6, kPromptGap = 40;
constexpr PromptControl kChoiceControls[] = {PromptControl::pause_return, PromptControl::pause_resume,
                                             PromptControl::pause_quit};

// The white text with its prompts, and the options hint, sit on dark panes,
// so they read over any backdrop: even over pure white a pane leaves at most
// a dark grey behind the letters (a contrast of about 8:1 for the white text,
// 6:1 for the hint's yellow).
constexpr rt::Color kPaneColour = rt::Color::rgb(0x141821);
constexpr double kPaneAlpha = 0.78;
constexpr double kPaneMargin = 32;

void draw_pane(rt::Draw& d, double cx, double cy, double w, double h) {
    d.color = kPaneColour;
    d.alpha = kPaneAlpha;
    d.rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, false);
    d.alpha = 1;
}

std::string pick(rt::Random& random, std::initializer_list<const char*> remarks) {
    int i = random.below(static_cast<int>(remarks.size()));
    return *(remarks.begin() + i);
}

std::string remark_after_many(int earlier) {
    if (earlier == 90) return "I hope you don't have epilepsy!";
    if (earlier % 10 == 0 && earlier >= 40 && earlier <= 80) return "Are you crazy yet?";
    return "If you pause it one more time I#will trap you in an infinite loop#and watch you go crazy!";
}

}  // namespace

std::string pause_remark(int earlier, rt::Random& random) {
    if (earlier >= 100) return "You've proven you have no life " + std::to_string(earlier) + " times!";
    if (earlier >= 27) return remark_after_many(earlier);
    switch (earlier) {
        case 26: return "I can't take it anymore!";
        case 25: return "No more pausing!";
        case 24: return "Stop it!";
        case 23: return "This is getting old, just like you!";
        case 22:
        case 21:
            return pick(random, {"Gee wiz! How many times#do you need to pause?",
                                 "This game is a lot better#if you don't keep pausing!"});
        case 10: return "Acheivement Get!#Pause the game 10 times";
        default: break;
    }
    if (earlier > 10)
        return pick(random, {"Paused...", "Paused", "Paws", "Hey where you going?", "Does this look infected to you?",
                             "I am pause", "In Mother Russia, game pauses you!", "Who turned out the lights?"});
    return "Paused";
}

void pause::on_create() {
    persistent = true;
    depth = kOverlayDepth;
    font_ = &world().font("font1");
    prompts_ = &world().sprite("prompt_buttons");
}

std::string pause::get_pause_text() { return pause_remark(static_cast<int>(count), world().random()); }

bool pause::acts_here() const {
    int room = world().room_index();
    return room != Main_Screen && room != Initialize_Variables;
}

void pause::begin_pause() {
    world().deactivate_all_except(*this);
    ptext = get_pause_text();
    shown_ = ptext + kPauseChoices;
    const auto [w, h] = world().draw().measure(*font_, shown_);
    pane_w_ = w + 2 * (kPaneMargin + kPromptGap);  // the prompts stand beside the choices
    pane_h_ = h + 2 * kPaneMargin;
    const auto [hw, hh] = world().draw().measure(*font_, kOptionsHint);
    hint_w_ = hw;
    hint_h_ = hh;
    count += 1;
    paused = 1;
    play_cue(world(), Cue::pause);
}

void pause::end_pause() {
    world().activate_all();
    paused = 0;
    play_cue(world(), Cue::pause);
}

void pause::on_step() {
    if (!acts_here() || options_open(world())) return;
    rt::Input& in = world().input();
    const int slot = globals(world()).pad_slot();
    if (rt::truthy(paused) && (in.pressed(slot, rt::Button::back) || in.key_pressed(rt::Key::o)))
        return open_options(world(), true);
    bool toggle = in.pressed(slot, rt::Button::start) || in.key_pressed(rt::Key::escape);
    const bool go_back = in.pressed(slot, rt::Button::x) || in.key_pressed(rt::Key::q) || in.key_pressed(rt::Key::x);
    const bool quit = in.pressed(slot, rt::Button::b) || in.key_pressed(rt::Key::b);
    if (rt::truthy(paused)) {
        if (go_back) {
            world().goto_room(Main_Screen);
            toggle = true;
        }
        // Tested after the return, so both on one frame still end the game.
        if (quit) world().end_game();
    }
    if (!toggle) return;
    if (rt::truthy(paused)) end_pause();
    else begin_pause();
}

void pause::on_draw_gui() {
    if (!rt::truthy(paused) || options_open(world())) return;
    rt::Draw& d = world().draw();
    rt::DrawStyleScope keep(d);
    const double cx = d.screen_width() / 2.0, cy = d.screen_height() / 2.0;
    draw_pane(d, cx, cy, pane_w_, pane_h_);
    d.font = font_;
    d.color = rt::colors::white;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(cx, cy, shown_);
    draw_choice_prompts();
    draw_options_hint(d);
}

// A line of its own at the foot of the screen, below the overlay's text, in
// a colour of its own so it reads as apart from the choices.
void pause::draw_options_hint(rt::Draw& d) const {
    const double bottom = d.screen_height() - kHintAboveBottom;
    draw_pane(d, d.screen_width() / 2.0, bottom - hint_h_ / 2, hint_w_ + 2 * kPaneMargin, hint_h_ + 2 * kHintPad);
    d.color = kHintInk;
    d.valign = rt::VAlign::bottom;
    d.text(d.screen_width() / 2.0, d.screen_height() - kHintAboveBottom, kOptionsHint);
}

// The text stays as it is; the control of the device in hand stands to the
// left of each of the three choices, the last three lines of the text.
void pause::draw_choice_prompts() {
    rt::Draw& d = world().draw();
    if (!d.renderer()) return;  // nothing is drawn headless: no need to lay the text out
    const rt::TextLayout& layout = d.fonts().layout(*font_, shown_, -1, -1);
    const std::size_t lines = layout.lines.size();
    if (lines < std::size(kChoiceControls)) return;
    const double top = d.screen_height() / 2.0 - layout.height / 2 + font_->line_height / 2.0;
    for (std::size_t k = 0; k < std::size(kChoiceControls); ++k) {
        const std::size_t i = lines - std::size(kChoiceControls) + k;
        const double px = d.screen_width() / 2.0 - layout.lines[i].width / 2 - kPromptGap;
        const double py = top + static_cast<double>(i) * layout.line_step;
        d.sprite(*prompts_, prompt_frame(world(), kChoiceControls[k]), px, py, kPromptScale, kPromptScale);
    }
}

void pause::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, paused, ptext, count);
}

}  // namespace game
