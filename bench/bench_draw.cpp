// Drawing cost in the window at 1280x720: a frame of the busiest level as the
// game draws it (simulation, draw handlers, text and effects, through the
// atlas renderer) against a bare SDL loop doing the same work: the frame the
// game drew, recorded once and replayed with plain SDL calls, one texture per
// sheet, the same linear filtering, only the visible part of every frame
// (the part the game keeps on its pages), one clear to the same colour, into
// the window's back buffer. Both read the frame back, so the drawing is really
// done, and both run in alternating blocks in one window, so that they share
// whatever else the machine is doing. Run under SDL_VIDEODRIVER=offscreen;
// SS_BENCH_DRAW_PICTURES=DIR also writes both loops' pictures there.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_window.h"
#include "forward_renderer.h"
#include "runtime/app.h"
#include "runtime/sdl_atlas.h"
#include "runtime/sdl_renderer.h"
#include "runtime/sprite.h"
#include "runtime/world.h"
#include "shell/rooms.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = bench::BenchWindow::kWidth, kHeight = bench::BenchWindow::kHeight;
constexpr const char* kBusiestRoom = "world1_level4";  // the level with the most placed instances
constexpr int kBlockFrames = 10;

SDL_Color sdl_color(rt::Color c, double alpha) {
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0))};
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The visible part of every frame of every sheet, as the art tool lists it.
class VisibleParts {
public:
    const rt::FrameRect& of(const rt::Sprite& s, int frame) {
        std::vector<rt::FrameRect>& parts = parts_[&s];
        if (parts.empty()) {
            std::string error;
            const std::string path = std::string(SS_ASSET_DIR) + "/sprites/" + s.name + ".frames";
            if (!rt::read_visible_parts(path, s.width, s.height, s.frames, parts, error))
                parts.assign(static_cast<std::size_t>(s.frames), rt::FrameRect{0, 0, s.width, s.height});
        }
        return parts[static_cast<std::size_t>(((frame % s.frames) + s.frames) % s.frames)];
    }

private:
    std::map<const rt::Sprite*, std::vector<rt::FrameRect>> parts_;
};

// One thing the game drew, in port pixels, ready to replay with plain SDL calls.
struct DrawItem {
    const rt::Sprite* sprite = nullptr;  // or text, or untextured triangles
    SDL_Rect src{};                      // on the sprite's sheet
    SDL_FRect dst{};                     // for text: the corner, and the scale in w and h
    double angle = 0;                    // clockwise, as SDL takes it
    SDL_FPoint center{};
    int flip = SDL_FLIP_NONE;
    SDL_Color color{};
    void* font = nullptr;
    std::string text;
    std::vector<SDL_Vertex> triangles;
};

// Keeps a copy of what the game drew while `recording`.
class Recorder final : public bench::ForwardRenderer {
public:
    using ForwardRenderer::ForwardRenderer;
    bool recording = false;
    std::vector<DrawItem> items;

    void begin_frame(rt::Color clear) override {
        clear_ = clear;
        ForwardRenderer::begin_frame(clear);
    }
    void set_world_view(double vx, double vy, double vw, double vh) override {
        sx_ = kWidth / vw, sy_ = kHeight / vh, vx_ = vx, vy_ = vy, vw_ = vw, vh_ = vh;
        ForwardRenderer::set_world_view(vx, vy, vw, vh);
    }
    void set_screen_space() override {
        sx_ = sy_ = 1, vx_ = vy_ = 0, vw_ = kWidth, vh_ = kHeight;
        ForwardRenderer::set_screen_space();
    }
    void sprite(const rt::Sprite& s, int frame, double x, double y, double xs, double ys, double angle, rt::Color tint,
                double alpha) override {
        ForwardRenderer::sprite(s, frame, x, y, xs, ys, angle, tint, alpha);
        if (!recording) return;
        DrawItem it = sprite_item(s, frame, x, y, xs, ys, tint, alpha, s.xorigin, s.yorigin);
        it.angle = -angle;
        items.push_back(it);
    }
    void sprite_stretched(const rt::Sprite& s, int frame, double x, double y, double w, double h, rt::Color tint,
                          double alpha) override {
        ForwardRenderer::sprite_stretched(s, frame, x, y, w, h, tint, alpha);
        if (recording) items.push_back(sprite_item(s, frame, x, y, w / s.width, h / s.height, tint, alpha, 0, 0));
    }
    void background(const rt::Sprite& s, double x, double y, bool tx, bool ty, rt::Color tint, double alpha) override {
        ForwardRenderer::background(s, x, y, tx, ty, tint, alpha);
        if (!recording) return;
        const double x0 = tx ? x + std::floor((vx_ - x) / s.width) * s.width : x;
        const double y0 = ty ? y + std::floor((vy_ - y) / s.height) * s.height : y;
        const double x1 = tx ? vx_ + vw_ : x0 + 1, y1 = ty ? vy_ + vh_ : y0 + 1;
        for (double py = y0; py < y1; py += s.height)
            for (double px = x0; px < x1; px += s.width)
                items.push_back(sprite_item(s, 0, px, py, 1, 1, tint, alpha, 0, 0));
    }
    void rect(double x1, double y1, double x2, double y2, rt::Color c, double alpha, bool outline) override {
        ForwardRenderer::rect(x1, y1, x2, y2, c, alpha, outline);
        if (recording) quad({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, c, alpha);
    }
    void circle(double x, double y, double r, rt::Color c, double alpha, bool outline) override {
        ForwardRenderer::circle(x, y, r, c, alpha, outline);
        if (!recording) return;
        DrawItem it;
        const SDL_Color col = sdl_color(c, alpha);
        constexpr int kSides = 48;
        for (int i = 0; i < kSides; ++i) {
            const double a0 = 2 * M_PI * i / kSides, a1 = 2 * M_PI * (i + 1) / kSides;
            for (auto [px, py] : {std::pair{x, y}, std::pair{x + r * std::cos(a0), y + r * std::sin(a0)},
                                  std::pair{x + r * std::cos(a1), y + r * std::sin(a1)}})
                it.triangles.push_back(SDL_Vertex{to_port(px, py), col, {0, 0}});
        }
        items.push_back(std::move(it));
    }
    void line(double x1, double y1, double x2, double y2, double width, rt::Color c, double alpha) override {
        ForwardRenderer::line(x1, y1, x2, y2, width, c, alpha);
        const double len = std::hypot(x2 - x1, y2 - y1);
        if (!recording || len <= 0) return;
        const double nx = -(y2 - y1) / len * width / 2, ny = (x2 - x1) / len * width / 2;
        quad({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, c, alpha);
    }
    void triangle_strip(const rt::Sprite& tex, int frame, const std::vector<rt::Vertex>& v, rt::Color c,
                        double alpha) override {
        ForwardRenderer::triangle_strip(tex, frame, v, c, alpha);
        if (!recording || v.size() < 3) return;
        DrawItem it;
        it.sprite = &tex;
        const SDL_Color col = sdl_color(c, alpha);
        // Strip coordinates span one frame; the bare loop's texture is the whole sheet.
        const int f = ((frame % tex.frames) + tex.frames) % tex.frames;
        const double cols = tex.columns, rows = (tex.frames + tex.columns - 1) / tex.columns;
        for (std::size_t i = 0; i + 2 < v.size(); ++i)
            for (std::size_t k = i; k < i + 3; ++k)
                it.triangles.push_back(SDL_Vertex{to_port(v[k].x, v[k].y), col,
                                                  {static_cast<float>((f % tex.columns + v[k].u) / cols),
                                                   static_cast<float>((f / tex.columns + v[k].v) / rows)}});
        items.push_back(std::move(it));
    }
    void text(const rt::Font& f, const rt::TextLayout& layout, double x, double y, rt::HAlign h, rt::VAlign v,
              rt::Color c, double alpha, double angle) override {
        ForwardRenderer::text(f, layout, x, y, h, v, c, alpha, angle);
        if (!recording || !f.handle) return;
        const double top = v == rt::VAlign::top ? 0 : v == rt::VAlign::middle ? -layout.height / 2 : -layout.height;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const rt::TextLine& l = layout.lines[i];
            if (l.text.empty()) continue;
            const double lx = h == rt::HAlign::left ? 0 : h == rt::HAlign::center ? -l.width / 2 : -l.width;
            const double ly = top + static_cast<double>(i) * layout.line_step;
            DrawItem it;
            it.font = f.handle;
            it.text = l.text;
            const SDL_FPoint p = to_port(x + lx, y + ly);
            it.dst = SDL_FRect{p.x, p.y, static_cast<float>(sx_), static_cast<float>(sy_)};
            it.center = SDL_FPoint{static_cast<float>(-lx * sx_), static_cast<float>(-ly * sy_)};
            it.angle = -angle;
            it.color = sdl_color(c, alpha);
            items.push_back(std::move(it));
        }
    }
    rt::Color clear() const { return clear_; }

private:
    SDL_FPoint to_port(double x, double y) const {
        return SDL_FPoint{static_cast<float>((x - vx_) * sx_), static_cast<float>((y - vy_) * sy_)};
    }
    // The visible part of the frame only, placed where the game places it.
    DrawItem sprite_item(const rt::Sprite& s, int frame, double x, double y, double xs, double ys, rt::Color tint,
                         double alpha, double ox, double oy) {
        const rt::FrameRect& part = parts_.of(s, frame);
        const int f = ((frame % s.frames) + s.frames) % s.frames;
        DrawItem it;
        it.sprite = &s;
        it.src = SDL_Rect{(f % s.columns) * s.width + part.x, (f / s.columns) * s.height + part.y, part.w, part.h};
        const double left = x + std::min((part.x - ox) * xs, (part.x + part.w - ox) * xs);
        const double top = y + std::min((part.y - oy) * ys, (part.y + part.h - oy) * ys);
        const SDL_FPoint p = to_port(left, top);
        it.dst = SDL_FRect{p.x, p.y, static_cast<float>(part.w * std::fabs(xs) * sx_),
                           static_cast<float>(part.h * std::fabs(ys) * sy_)};
        it.center = SDL_FPoint{static_cast<float>((x - left) * sx_), static_cast<float>((y - top) * sy_)};
        it.flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
        it.color = sdl_color(tint, alpha);
        return it;
    }
    void quad(std::initializer_list<std::pair<double, double>> corners, rt::Color c, double alpha) {
        DrawItem it;
        const SDL_Color col = sdl_color(c, alpha);
        std::vector<SDL_FPoint> p;
        for (auto [x, y] : corners) p.push_back(to_port(x, y));
        for (int i : {0, 1, 2, 0, 2, 3})
            it.triangles.push_back(SDL_Vertex{p[static_cast<std::size_t>(i)], col, {0, 0}});
        items.push_back(std::move(it));
    }

    VisibleParts parts_;
    rt::Color clear_{};
    double sx_ = 1, sy_ = 1, vx_ = 0, vy_ = 0, vw_ = kWidth, vh_ = kHeight;
};

// The bare loop's textures: one per sprite sheet, one per line of text, all
// filtered linearly as the game's pages and text are.
class BareTextures {
public:
    BareTextures(SDL_Renderer* r, std::string dir) : r_(r), dir_(std::move(dir)) {}
    ~BareTextures() {
        for (auto& [k, t] : sheets_) SDL_DestroyTexture(t);
        for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
    }
    SDL_Texture* sheet(const rt::Sprite& s) {
        SDL_Texture*& t = sheets_[&s];
        if (!t && (t = IMG_LoadTexture(r_, (dir_ + "/" + s.name + ".png").c_str()))) filtered(t);
        return t;
    }
    SDL_Texture* text(void* font, const std::string& s) {
        SDL_Texture*& t = texts_[{font, s}];
        if (t) return t;
        SDL_Surface* surf =
            TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font), s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return nullptr;
        if ((t = SDL_CreateTextureFromSurface(r_, surf))) filtered(t);
        SDL_FreeSurface(surf);
        return t;
    }

private:
    static void filtered(SDL_Texture* t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    SDL_Renderer* r_;
    std::string dir_;
    std::map<const rt::Sprite*, SDL_Texture*> sheets_;
    std::map<std::pair<void*, std::string>, SDL_Texture*> texts_;
};

// The window, the game in the busiest level, and its recorded draw list.
struct Stage {
    rt::Assets assets;
    std::unique_ptr<bench::BenchWindow> window;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<BareTextures> bare;
    int room = -1;

    Stage() {
        SDL_Init(SDL_INIT_VIDEO);
        rt::load_assets(assets, game::definition(), SS_ASSET_DIR, "", true);
        window = std::make_unique<bench::BenchWindow>(assets);
        if (!window->ok()) return;
        sdl = window->sdl();
        recorder = std::make_unique<Recorder>(window->renderer());
        const auto& names = game::definition().room_names;
        room = static_cast<int>(std::find(names.begin(), names.end(), kBusiestRoom) - names.begin());
        world = std::make_unique<rt::World>(assets, game::definition().make_hooks(), 1);
        world->log().set_quiet(true);
        world->draw().set_renderer(recorder.get());
        world->presentation.show_timer = true;  // text and a shape in the frame, as with --timer
        world->start(0);
        world->goto_room(room);
        world->apply_requests();
        for (int i = 0; i < 30; ++i) game_frame();  // every sheet it draws is on its page now
        recorder->recording = true;
        game_frame();
        recorder->recording = false;
        bare = std::make_unique<BareTextures>(sdl, std::string(SS_ASSET_DIR) + "/sprites");
        bare_frame();  // the bare loop's textures exist before it is timed
        if (const char* dir = std::getenv("SS_BENCH_DRAW_PICTURES")) save_pictures(dir);
    }

    // Both pictures, to see that the two loops draw the same.
    void save_pictures(const std::string& dir) {
        game_frame();
        save_read_back(dir + "/game.png");
        bare_frame();
        save_read_back(dir + "/bare.png");
    }
    void save_read_back(const std::string& path) {
        std::vector<std::uint32_t>& px = window->pixels();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kWidth, kHeight, 32, kWidth * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (s) IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }

    // The whole frame; returns the seconds from the start of its drawing to its read-back.
    double game_frame() {
        world->run_frame();
        // Stay in the room: a room change would measure another room.
        if (world->ended() || world->room_index() != room) world->restart_game_at(room);
        window->renderer().show();
        window->read_back();
        return seconds_since(recorder->frame_began());
    }

    void bare_item(const DrawItem& it) {
        if (!it.triangles.empty()) {
            SDL_Texture* t = it.sprite ? bare->sheet(*it.sprite) : nullptr;
            SDL_RenderGeometry(sdl, t, it.triangles.data(), static_cast<int>(it.triangles.size()), nullptr, 0);
            return;
        }
        SDL_Texture* t = it.sprite ? bare->sheet(*it.sprite) : bare->text(it.font, it.text);
        if (!t) return;
        SDL_FRect dst = it.dst;
        SDL_Rect src = it.src;
        if (!it.sprite) {
            src = SDL_Rect{0, 0, 0, 0};
            SDL_QueryTexture(t, nullptr, nullptr, &src.w, &src.h);
            dst.w = static_cast<float>(src.w) * it.dst.w, dst.h = static_cast<float>(src.h) * it.dst.h;
        }
        SDL_SetTextureColorMod(t, it.color.r, it.color.g, it.color.b);
        SDL_SetTextureAlphaMod(t, it.color.a);
        SDL_RenderCopyExF(sdl, t, &src, &dst, it.angle, &it.center, static_cast<SDL_RendererFlip>(it.flip));
    }

    void bare_frame() {
        const rt::Color c = recorder->clear();
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 255);
        SDL_RenderClear(sdl);
        for (const DrawItem& it : recorder->items) bare_item(it);
        SDL_RenderPresent(sdl);
        window->read_back();
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

// Per frame: the game's whole frame, its drawing alone (from the frame's
// first drawing call to its read-back), and the bare loop's frame.
struct Block {
    double game = 0, game_draw = 0, bare = 0;
};

Block one_block(Stage& s) {
    Block b;
    auto t0 = Clock::now();
    for (int i = 0; i < kBlockFrames; ++i) b.game_draw += s.game_frame();
    b.game = seconds_since(t0);
    t0 = Clock::now();
    for (int i = 0; i < kBlockFrames; ++i) s.bare_frame();
    b.bare = seconds_since(t0);
    for (double* v : {&b.game, &b.game_draw, &b.bare}) *v /= kBlockFrames;
    return b;
}

void BM_DrawEqualWork(benchmark::State& state) {
    Stage& s = stage();
    if (!s.recorder) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    std::vector<double> game, game_draw, bare;
    for (auto _ : state) {
        const Block b = one_block(s);
        game.push_back(b.game), game_draw.push_back(b.game_draw), bare.push_back(b.bare);
    }
    state.SetLabel(kBusiestRoom);
    state.counters["draw_calls"] = static_cast<double>(s.recorder->items.size());
    state.counters["batches"] = s.window->renderer().last_frame_stats().batches;
    state.counters["quads"] = s.window->renderer().last_frame_stats().quads;
    state.counters["ms_game"] = bench::median(game) * 1e3;
    state.counters["ms_game_draw"] = bench::median(game_draw) * 1e3;
    state.counters["ms_bare"] = bench::median(bare) * 1e3;
    state.counters["ratio"] = bench::median(game) / bench::median(bare);
    state.counters["ratio_draw"] = bench::median(game_draw) / bench::median(bare);
}

}  // namespace

BENCHMARK(BM_DrawEqualWork)->Iterations(15)->Unit(benchmark::kMillisecond);
