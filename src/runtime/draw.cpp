/*
 * Wraps frame numbers, loads and measures fonts, and passes drawing calls to the renderer when
 * they can show. FontBank owns the fonts and the metrics that opened them, and caches each text
 * layout under its font, spacing, wrap width and text. Draw adds its current style to shapes and
 * text and drops what lies outside the world view, so set_world_view or set_screen_space decides
 * how later coordinates are judged. Text drawing and measuring share the same layouts, which makes
 * their sizes agree.
 */
#include "runtime/draw.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"
#include "runtime/json_read.h"

namespace rt {

int frame_of(double index, int frames) {
    if (frames <= 0) return 0;
    if (!std::isfinite(index)) return 0;
    // Rounding down before the remainder makes negative indexes wrap evenly: with 4 frames, 5.7
    // gives 5 and then 1, while -0.5 gives -1 and then 3. The remainder is taken in double, so a
    // huge index is small again before the cast.
    double f = std::floor(index);
    long long i = static_cast<long long>(std::fmod(f, static_cast<double>(frames)));
    if (i < 0) i += frames;
    return static_cast<int>(i);
}

// ---------------------------------------------------------------- fonts

namespace {
constexpr std::size_t kMaxFontListBytes = 1u << 20;
constexpr long long kMaxFontPoints = 1000;
}  // namespace

FontBank::~FontBank() {
    // Runs before the members are destroyed, so metrics_ is still there to close the handles.
    for (auto& f : fonts_)
        if (f->handle) metrics_->close(*f);
}

void FontBank::load(const std::string& manifest, const std::string& dir, std::unique_ptr<FontMetrics> metrics) {
    // Taken over before anything can throw: if a later entry fails, the fonts already opened can
    // still be closed by the destructor.
    metrics_ = std::move(metrics);
    try {
        std::string text;
        read_json_file(manifest, kMaxFontListBytes, text);
        const nlohmann::json doc = parse_json_document(text, manifest);
        const nlohmann::json& list = JsonFields(doc, manifest).list("fonts");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonFields entry(list[i], manifest + ": font number " + std::to_string(i + 1));
            auto f = std::make_unique<Font>();
            f->name = entry.text("name");
            f->file = dir + "/" + entry.text("file");
            f->point_size = static_cast<int>(entry.whole("size", 1, kMaxFontPoints));
            f->index = static_cast<int>(fonts_.size());
            // Opened before it joins the list, so a font that fails to open is never found by
            // name.
            metrics_->open(*f);
            fonts_.push_back(std::move(f));
        }
    } catch (const AssetError&) {
        throw;
    } catch (const ContentError& e) {
        // Callers get one error type for a bad font list, with the message kept.
        throw AssetError(e.what());
    }
}

const Font* FontBank::find(std::string_view name) const {
    for (const auto& f : fonts_)
        if (f->name == name) return f.get();
    return nullptr;
}

const Font& FontBank::get(std::string_view name) const {
    if (const Font* f = find(name)) return *f;
    throw AssetError("font '" + std::string(name) + "' is not in fonts.json");
}

double FontBank::text_width(const Font& f, std::string_view text) const {
    // A font without a handle measures 0, so its text never wraps.
    if (text.empty() || !f.handle) return 0;
    return metrics_->text_width(f, text);
}

const TextLayout& FontBank::layout(const Font& f, std::string_view text, double separation, double wrap_width) const {
    // The key is built in a kept buffer, from the numbers' bytes: a text laid
    // out before costs no allocation.
    std::string& key = layout_key_;
    key.clear();
    const auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // The numbers have fixed sizes and the text comes last, so two different requests cannot run
    // together into the same key.
    put(f.index);
    put(separation);
    put(wrap_width);
    key += text;
    auto it = layout_cache_.find(key);
    if (it != layout_cache_.end()) return it->second;
    // Dropping everything here is what ends the life of references returned earlier; a caller must
    // not hold one across another layout call.
    if (layout_cache_.size() > 4096) layout_cache_.clear();  // bounded: typing boxes make many prefixes
    return layout_cache_.emplace(key, compute_layout(f, text, separation, wrap_width)).first->second;
}

TextLayout FontBank::compute_layout(const Font& f, std::string_view text, double separation, double wrap_width) const {
    TextLayout out;
    out.line_step = separation > 0 ? separation : f.line_height;
    auto push = [&](std::string line) {
        double w = text_width(f, line);
        out.width = std::max(out.width, w);
        out.lines.push_back({std::move(line), w});
    };
    // "#" breaks a line; "##" leaves an empty one.
    std::size_t start = 0;
    // One round per paragraph: "a##b" gives "a", an empty line and "b". Even an empty text gives
    // one line, so the result is never without lines.
    while (true) {
        std::size_t hash = text.find('#', start);
        std::string_view para =
            text.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start);
        if (wrap_width <= 0 || text_width(f, para) <= wrap_width) {
            push(std::string(para));
        } else {
            std::string line;
            std::size_t p = 0;
            // Fills each line greedily, word by word, and measures the whole trial line, not the
            // sum of its words. With "<=", a space at the very end still yields a last, empty
            // word.
            while (p <= para.size()) {
                std::size_t sp = para.find(' ', p);
                std::string_view word = para.substr(p, sp == std::string_view::npos ? std::string_view::npos : sp - p);
                std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The check for an empty line lets a word wider than wrap_width stand alone on its
                // line: words are never split, so out.width can exceed wrap_width.
                if (!line.empty() && text_width(f, trial) > wrap_width) {
                    push(line);
                    line = std::string(word);
                } else {
                    line = trial;
                }
                if (sp == std::string_view::npos) break;
                p = sp + 1;
            }
            // The loop pushes a line only when the next word does not fit, so the last one is
            // still waiting here.
            push(line);
        }
        if (hash == std::string_view::npos) break;
        start = hash + 1;
    }
    // The step counts only between lines, and the last adds the font's own height: 3 lines with a
    // step of 20 and a line height of 16 make 56.
    out.height = out.lines.empty() ? 0 : out.line_step * static_cast<double>(out.lines.size() - 1) + f.line_height;
    return out;
}

// ---------------------------------------------------------------- the facade

void Draw::set_world_view(double vx, double vy, double vw, double vh) {
    // Without a renderer in_world_ stays as it was, which matters little since the drawing methods
    // return early as well.
    if (!renderer_) return;
    renderer_->set_world_view(vx, vy, vw, vh);
    in_world_ = true;
    view_ = Box{vx - kCullMargin, vy - kCullMargin, vx + vw + kCullMargin, vy + vh + kCullMargin};
}

void Draw::set_screen_space() {
    if (!renderer_) return;
    renderer_->set_screen_space();
    // Screen coordinates are port pixels and must not be compared with view_, which is in room
    // coordinates.
    in_world_ = false;
}

// The port clips whatever lies outside the view, so a shape wholly outside
// it changes no pixel. The test for a turned sprite is rough (a circle around
// the origin that any turn of the image stays inside), but it costs a few
// operations where handing the sprite on costs the renderer its frame, four
// corners and their pixels. The margin is wider than any outline the
// renderer draws around a shape's edge at any view scale the rooms use.
bool Draw::outside_view(double left, double top, double right, double bottom) const {
    // A shape that just touches the edge is kept, and so is one with NaN coordinates, since each
    // comparison is then false.
    return cull_ && in_world_ && (right < view_.left || left > view_.right || bottom < view_.top || top > view_.bottom);
}

void Draw::sprite(const Sprite& s, double frame, double x, double y, double xs, double ys, double angle, Color tint,
                  double a) {
    if (!renderer_) return;
    // The distance from the origin to the farther side, used both ways so that mirroring by a
    // negative scale is covered: a width of 100 with the origin at 20 and a scale of 2 reaches
    // 160.
    const double dx = std::max(std::fabs(s.xorigin), std::fabs(s.width - s.xorigin)) * std::fabs(xs);
    const double dy = std::max(std::fabs(s.yorigin), std::fabs(s.height - s.yorigin)) * std::fabs(ys);
    // The farthest corner bounds any turn: 30 across and 40 down give a radius of 50.
    const double reach = angle == 0 ? 0 : std::hypot(dx, dy);
    if (angle == 0 ? outside_view(x - dx, y - dy, x + dx, y + dy)
                   : outside_view(x - reach, y - reach, x + reach, y + reach))
        return;
    renderer_->sprite(s, frame_of(frame, s.frames), x, y, xs, ys, angle, tint, a);
}

void Draw::sprite_stretched(const Sprite& s, double frame, double x, double y, double w, double h, Color tint,
                            double a) {
    if (!renderer_) return;
    // The width or height may be negative, so the edges are put in order before the test.
    if (outside_view(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h))) return;
    renderer_->sprite_stretched(s, frame_of(frame, s.frames), x, y, w, h, tint, a);
}

void Draw::rect(double x1, double y1, double x2, double y2, bool outline) {
    if (!renderer_ || outside_view(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return;
    renderer_->rect(x1, y1, x2, y2, color, alpha, outline);
}

void Draw::circle(double x, double y, double r, bool outline) {
    if (!renderer_ || outside_view(x - std::fabs(r), y - std::fabs(r), x + std::fabs(r), y + std::fabs(r))) return;
    renderer_->circle(x, y, r, color, alpha, outline);
}

void Draw::line(double x1, double y1, double x2, double y2, double width) {
    // Widened by the full width on each side, more than the half a stroke takes, and by its
    // absolute value so that a negative width cannot shrink the box.
    const double w = std::fabs(width);
    if (!renderer_ ||
        outside_view(std::min(x1, x2) - w, std::min(y1, y2) - w, std::max(x1, x2) + w, std::max(y1, y2) + w))
        return;
    renderer_->line(x1, y1, x2, y2, width, color, alpha);
}

void Draw::triangle_strip(const Sprite& tex, const std::vector<Vertex>& v) {
    // Handed on without the view test, and always with frame 0 of the texture.
    if (renderer_) renderer_->triangle_strip(tex, 0, v, color, alpha);
}

void Draw::text(double x, double y, std::string_view s, double separation, double wrap_width, double angle) {
    if (!renderer_ || !font || s.empty()) return;
    const TextLayout& layout = fonts_->layout(*font, s, separation, wrap_width);
    // However aligned and turned, the text stays within its diagonal of the anchor.
    const double reach = std::hypot(layout.width, layout.height);
    if (outside_view(x - reach, y - reach, x + reach, y + reach)) return;
    renderer_->text(*font, layout, x, y, halign, valign, color, alpha, angle);
}

std::pair<double, double> Draw::measure(const Font& f, std::string_view s, double separation, double wrap_width) const {
    // Needs set_fonts to have been called, but no renderer, so measuring works headless too. The
    // sizes are copied out because the layout itself may go with the next call.
    const TextLayout& layout = fonts_->layout(f, s, separation, wrap_width);
    return {layout.width, layout.height};
}

}  // namespace rt
