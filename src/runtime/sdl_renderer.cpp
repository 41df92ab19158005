/*
 * Draws sprites, shapes and text by collecting triangles in one batch, sent to SDL when the
 * texture changes, before textures in use are destroyed, and when a frame begins, is shown or is
 * saved. Loading packs the visible parts of the frames into shared texture pages and starts the
 * decoder; decoded pixels reach the pages a budget at a time after each shown frame, or at once
 * when a sprite is drawn before its sheet was accepted. Each frame runs from begin_frame through
 * drawing calls to show, and the view may change in between. Sheet failures gather in a list until
 * the caller takes them.
 */
#include "runtime/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <utility>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/sdl_atlas.h"
#include "runtime/sprite.h"

namespace rt {

namespace {

// An upper limit only: largest_page lowers it to what the renderer reports.
constexpr int kPageSize = 4096;
// Pixels kept around each packed part, so that linear filtering at its edge does not pick up a
// neighbour on the page.
constexpr int kGutter = 1;
// Sheets being decoded and decoded sheets not yet uploaded: a sheet larger
// than this is decoded alone.
constexpr std::size_t kMaxDecodingBytes = 12u << 20;
constexpr std::size_t kUploadPerFrame = 6u << 20;    // a few milliseconds of copying
// Counted in lines. Whichever of this and the byte limit is reached first makes the oldest lines
// go.
constexpr std::size_t kTextCacheSize = 512;
// Typing text boxes make a new line every frame: the cache is bounded by its
// pixels too, so a long text typed out never piles up textures.
constexpr std::size_t kTextCacheBytes = 16u << 20;
constexpr long long kMaxTiles = 20000;  // a tiny tiled image over a huge view draws no more
// SDL's software renderer turns vertices into integers: a corner that is not
// finite, or this far past any screen, would overflow there (a decoration
// scaled by 1e308 crashed it). Such shapes are not drawn.
constexpr double kMaxTargetCoord = 1 << 24;
// It also crashes on textured quads some 30,000 pixels across (a decoration
// at scale 600 was enough; 6,400 was not): a quad with a side longer than
// kMaxWholeQuad is drawn as pieces of at most kMaxPiece. SDL fills shared
// edges once, so the pieces meet without seams.
constexpr double kMaxWholeQuad = 16384;
// Also the margin push_pieces adds around the target. A fully visible side of 20,000 pixels
// becomes ceil(20000 / 8192) = 3 pieces.
constexpr double kMaxPiece = 8192;

// Lets a unique_ptr own an SDL surface, so that early returns free it too.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// False if a value is NaN or infinite; the drawing methods then drop the whole call.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Clamped first, so alpha outside 0..1 cannot wrap round in the byte: 1.5 gives 255, 0.5 gives
// 128. An alpha below about 0.002 rounds to 0, which callers treat as nothing to draw.
std::uint8_t alpha_byte(double alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Pages are not cleared: every frame is uploaded with its gutter before it is
// first drawn, and filtering never reads past a gutter, so the rest of a page
// is never sampled (and, left untouched, costs the driver no memory).
SDL_Texture* make_page(SDL_Renderer* r, int w, int h) {
    // Static access, since pages are written only through SDL_UpdateTexture. On failure the caller
    // gets null: make_pages throws, while the constructor carries on and shapes are then not
    // drawn.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// SDL_image writes through an SDL_RWops; this one collects the bytes.
bool encode_png(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Size, seek and read all report failure: the stream can only be written forward.
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        // SDL 2 expects the number of objects written, not bytes, hence the return of count after
        // appending size * count bytes.
        static_cast<std::string*>(r->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    // The stream only borrows the string, which must outlive the save. The last argument of the
    // save call asks SDL_image to close the stream, which frees it through the close callback
    // above.
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

// The sheet's size from its header, checked against its manifest entry.
void check_sheet(const Sprite& s, const std::string& path) {
    int w = 0, h = 0;
    std::string error;
    if (!png_size(path, w, h, error)) throw AssetError(error);
    // Rounds up, so a part-filled last row counts: 10 frames at 4 per row need (10 + 3) / 4 = 3
    // rows. Columns must not be zero.
    const int rows = (s.frames + s.columns - 1) / s.columns;
    const int want_w = s.columns * s.width, want_h = rows * s.height;
    if (w != want_w || h != want_h)
        throw AssetError(path + ": sheet is " + size_text(w, h) + " pixels, but sprite '" + s.name + "' needs " +
                         size_text(want_w, want_h) + " (" + std::to_string(s.frames) + " frames of " +
                         size_text(s.width, s.height) + ", " + std::to_string(s.columns) + " per row)");
}

// Large sheets first: a decoded sheet is held until its frames are uploaded,
// which costs least while the pages are still empty. A sheet the first room
// draws before its turn is decoded on the spot.
std::vector<std::size_t> largest_first(const std::vector<SheetJob>& jobs) {
    // Sorts indices and leaves the jobs in place, because a job's index is how a finished sheet
    // finds its sprite again. Equal sizes keep their sprite order.
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].peak_bytes() > jobs[b].peak_bytes(); });
    return order;
}

// Reads the list lying beside the sheet by swapping the last four characters, so the path must end
// in ".png". The order of the parts becomes the frame order used everywhere else.
std::vector<FrameRect> visible_parts(const Sprite& s, const std::string& sheet_path) {
    std::vector<FrameRect> parts;
    std::string error;
    const std::string path = sheet_path.substr(0, sheet_path.size() - 4) + ".frames";
    if (!read_visible_parts(path, s.width, s.height, s.frames, parts, error)) throw AssetError(error);
    return parts;
}

}  // namespace

// The SDL renderer is borrowed, not owned. Blending is set for SDL's own fill calls; textures
// carry their own blend mode.
SdlRenderer::SdlRenderer(SDL_Renderer* r, bool keep_frames) : r_(r), keep_frames_(keep_frames) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // One white pixel lets shapes be drawn before any sprites are loaded, and again after the
    // pages are destroyed.
    white_texture_ = make_page(r_, 1, 1);
    if (white_texture_) {
        std::uint32_t white = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_texture_, nullptr, &white, 4);
    }
    white_ = FrameRef{white_texture_, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1};
}

// The textures belong to r_, so this object must be destroyed before the SDL renderer is.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : text_cache_) SDL_DestroyTexture(entry.texture);
    destroy_pages();
    if (white_texture_) SDL_DestroyTexture(white_texture_);
    if (kept_frame_) SDL_DestroyTexture(kept_frame_);
}

// The decoder stops first, because the job numbers it hands back mean nothing once the sheet
// tables are cleared. White returns to the one-pixel texture, since the block that shapes used lay
// on a destroyed page.
void SdlRenderer::destroy_pages() {
    decoder_.stop();
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
    pages_.clear();
    frames_.clear();
    frame_names_.clear();
    sheets_.clear();
    partial_ = Partial{};
    white_ = FrameRef{white_texture_, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1};
}

// A reported limit of 0 is taken as no limit. A renderer that allows 16384 still gets 4096, and
// one that allows 2048 gets 2048.
int SdlRenderer::largest_page() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r_, &info);
    int page_size = kPageSize;
    if (info.max_texture_width > 0) page_size = std::min(page_size, info.max_texture_width);
    if (info.max_texture_height > 0) page_size = std::min(page_size, info.max_texture_height);
    return page_size;
}

// Checks every visible sprite's sheet and reads its parts before making any texture, then packs,
// makes the pages and starts decoding. The flush comes first because the waiting batch may use a
// page about to be destroyed.
void SdlRenderer::load_sprites(const SpriteBank& bank, const std::string& dir) {
    flush();
    destroy_pages();
    const int page_size = largest_page();
    const auto& sprites = bank.all();
    std::vector<PackItem> items;
    std::vector<std::vector<FrameRect>> parts(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        // Adds nothing to pack, but place_sprites still gives the sprite empty table entries so
        // that later indices stay in step.
        if (s.invisible) continue;
        const std::string path = dir + "/" + s.name + ".png";
        if (s.width > page_size || s.height > page_size)
            throw AssetError(path + ": frames of " + size_text(s.width, s.height) +
                             " pixels are larger than the largest texture the renderer can hold (" +
                             std::to_string(page_size) + ")");
        check_sheet(s, path);
        parts[i] = visible_parts(s, path);
        // The order matters: place_sprites walks the sprites and parts in this same order with a
        // running counter, and expects the white block last.
        for (const FrameRect& part : parts[i]) items.push_back({part.w, part.h});
    }
    items.push_back({2, 2});  // a white block: shapes share the sprites' texture
    const PackResult pack = shelf_pack(items, page_size, kGutter);
    try {
        make_pages(pack);
        place_sprites(bank, dir, pack, parts);
    } catch (...) {
        // Leaves no half-loaded set behind: after a failure there are no pages and no frames, and
        // sprites draw as nothing.
        destroy_pages();
        throw;
    }
}

// Pages are kept in the packer's order, so a place's page number indexes pages_ directly. Pages
// made before a failure are already in the list and are freed by the caller's clean-up.
void SdlRenderer::make_pages(const PackResult& pack) {
    for (const PackPage& p : pack.pages) {
        SDL_Texture* t = make_page(r_, p.w, p.h);
        if (!t) throw AssetError(std::string("cannot make a sprite texture: ") + SDL_GetError());
        pages_.push_back(t);
    }
}

// Records where every frame goes, uploads the white block, and sets the
// workers decoding; sheets reach their pages later (see make_ready).
void SdlRenderer::place_sprites(const SpriteBank& bank, const std::string& dir, const PackResult& pack,
                                const std::vector<std::vector<FrameRect>>& parts) {
    // Turns a packed place into texture coordinates plus the part's position inside its full
    // frame. A part 100 wide at x = 1 on a 4096 page spans 1/4096 to 101/4096. The frame position
    // lets drawing put a trimmed part back where it belongs.
    auto ref_of = [&](std::size_t item, const FrameRect& part) {
        const PackPlace& pl = pack.places[item];
        const PackPage& pg = pack.pages[static_cast<std::size_t>(pl.page)];
        const float pw = static_cast<float>(pg.w), ph = static_cast<float>(pg.h);
        return FrameRef{pages_[static_cast<std::size_t>(pl.page)],
                        static_cast<float>(pl.x) / pw,
                        static_cast<float>(pl.y) / ph,
                        static_cast<float>(pl.x + part.w) / pw,
                        static_cast<float>(pl.y + part.h) / ph,
                        double(part.x),
                        double(part.y),
                        double(part.x + part.w),
                        double(part.y + part.h)};
    };
    // A part alone on its page has no neighbour to bleed in, so it needs no border.
    auto gutter_of = [&](std::size_t item) { return pack.places[item].alone ? 0 : kGutter; };
    std::vector<SheetJob> jobs;
    std::size_t item = 0;
    const auto& sprites = bank.all();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        std::vector<FrameRef> refs;
        Sheet sheet;
        if (!s.invisible) {
            SheetJob job{dir + "/" + s.name + ".png", s.width, s.height, s.columns, parts[i], {}};
            for (const FrameRect& part : parts[i]) {
                refs.push_back(ref_of(item, part));
                const int g = gutter_of(item);
                job.gutters.push_back(g);
                const PackPlace& pl = pack.places[item++];
                // The upload area includes the border on both sides: a 30x20 part at (5, 7) with
                // gutter 1 gives the rectangle (4, 6, 32, 22). The job gets the same gutter, so
                // the decoded pixels must have this size.
                sheet.targets.push_back(SDL_Rect{pl.x - g, pl.y - g, part.w + 2 * g, part.h + 2 * g});
            }
            // Taken before the push, so it is the new job's own index. Sprites without a job are
            // recognised by their empty targets, not by this number.
            sheet.job = jobs.size();
            jobs.push_back(std::move(job));
        }
        // Pushed for invisible sprites as well: the three tables run parallel and are indexed by
        // the sprite's place in the bank.
        frames_.push_back(std::move(refs));
        frame_names_.push_back(s.name);
        sheets_.push_back(std::move(sheet));
    }
    const PackPlace& pl = pack.places[item];
    // 16 pixels fill the 2x2 block with its border of 1 on each side, 4x4 in all.
    const std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    const SDL_Rect dst{pl.x - kGutter, pl.y - kGutter, 2 + 2 * kGutter, 2 + 2 * kGutter};
    SDL_UpdateTexture(pages_[static_cast<std::size_t>(pl.page)], &dst, white.data(), dst.w * 4);
    const FrameRef block = ref_of(item, FrameRect{0, 0, 2, 2});
    // All four corners collapse to the block's centre, so filtering mixes only white with white.
    const float cu = (block.u0 + block.u1) / 2, cv = (block.v0 + block.v1) / 2;
    white_ = FrameRef{block.texture, cu, cv, cu, cv};
    start_decoding(std::move(jobs));
}

// Jobs exist only for visible sprites, so job and sprite numbers differ; this builds the way back
// from a finished job to its sprite.
void SdlRenderer::start_decoding(std::vector<SheetJob> jobs) {
    sprite_of_job_.assign(jobs.size(), 0);
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (!sheets_[i].targets.empty()) sprite_of_job_[sheets_[i].job] = i;
    const std::vector<std::size_t> order = largest_first(jobs);
    // Gives 1 to 3 workers and leaves a core for the drawing thread: 8 cores clamp to 4, less 1 is
    // 3. An unknown count is reported as 0 and gives 1.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
    decoder_.start(std::move(jobs), order, workers, kMaxDecodingBytes);
}

// ---------------------------------------------------------------- sheets reaching their pages

void SdlRenderer::upload_frame(std::size_t sprite, std::size_t frame, const std::vector<std::uint32_t>& pixels) {
    // Pixels are 32-bit and tightly packed, border included, so a row is dst.w * 4 bytes. The
    // sprite's frames must not have been cleared by a failed accept.
    const Sheet& sh = sheets_[sprite];
    const SDL_Rect& dst = sh.targets[frame];
    SDL_UpdateTexture(frames_[sprite][frame].texture, &dst, pixels.data(), dst.w * 4);
}

// A sheet that failed draws as nothing and is handed on as an error, which
// the window stops on before it shows the frame.
bool SdlRenderer::accept(std::size_t sprite, DecodedSheet& d) {
    Sheet& sh = sheets_[sprite];
    // Set on failure too, so that a broken sheet is not asked for again each time its sprite is
    // drawn; its cleared frames make frame_ref return null instead.
    sh.ready = true;
    if (d.error.empty() && d.frames.size() == sh.targets.size()) return true;
    errors_.push_back(d.error.empty() ? frame_names_[sprite] + ": sprite sheet has the wrong number of frames"
                                      : d.error);
    frames_[sprite].clear();
    return false;
}

void SdlRenderer::make_ready(std::size_t sprite) {
    if (partial_.active && partial_.sprite == sprite) {
        finish_partial(static_cast<std::size_t>(-1));
        return;
    }
    // Takes this sprite's own job whatever its turn, and uploads all its frames here without a
    // byte budget, because the caller is about to draw one.
    DecodedSheet d = decoder_.take(sheets_[sprite].job);
    if (!accept(sprite, d)) return;
    for (std::size_t f = 0; f < d.frames.size(); ++f) upload_frame(sprite, f, d.frames[f]);
}

// Uploads the waiting frames of the partly sent sheet until `budget` bytes
// are spent; returns the bytes sent.
std::size_t SdlRenderer::finish_partial(std::size_t budget) {
    std::size_t sent = 0;
    auto& frames = partial_.sheet.frames;
    // The budget is tested before each frame, so the last one may overshoot: with 6 MiB to spend
    // and frames of 4 MiB, two go and 8 MiB is returned. Any budget above zero therefore makes
    // progress.
    while (partial_.next < frames.size() && sent < budget) {
        upload_frame(partial_.sprite, partial_.next, frames[partial_.next]);
        sent += frames[partial_.next].size() * sizeof(std::uint32_t);
        // Frees the decoded pixels as soon as they are on the page instead of when the whole sheet
        // is done.
        frames[partial_.next] = {};
        ++partial_.next;
    }
    if (partial_.next == frames.size()) partial_ = Partial{};
    return sent;
}

// Sends finished sheets until the budget is spent or none is waiting. A sheet too large for one
// call stays in partial_ and goes on from its next frame at the following call.
void SdlRenderer::upload_some(std::size_t budget) {
    std::size_t sent = 0;
    while (sent < budget) {
        if (!partial_.active) {
            std::size_t job = 0;
            if (!decoder_.take_finished(job, partial_.sheet)) return;
            partial_.sprite = sprite_of_job_[job];
            partial_.next = 0;
            partial_.active = accept(partial_.sprite, partial_.sheet);
            // A refused sheet costs no budget; its error is recorded and the next finished sheet
            // is tried.
            if (!partial_.active) continue;
        }
        // The loop condition keeps sent below budget, so this unsigned subtraction cannot wrap.
        sent += finish_partial(budget - sent);
    }
}

// Empties the list as it hands it over, so each error is reported once.
std::vector<std::string> SdlRenderer::take_errors() { return std::exchange(errors_, {}); }

// ---------------------------------------------------------------- frame and spaces

// The window's size in output pixels. SDL answers with the size of the bound
// target, so it is asked only while the window's own back buffer is bound.
void SdlRenderer::measure_window() {
    int w = 0, h = 0;
    // Falls back to 1x1, so later code always has a positive size to work with.
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w < 1 || h < 1) w = h = 1;
    if (w == frame_w_ && h == frame_h_) return;
    frame_w_ = w, frame_h_ = h;
    layout_port();
}

// The kept copy follows the window's size, so a screenshot has the window's pixels.
void SdlRenderer::ensure_kept_frame() {
    if (kept_frame_ && kept_w_ == frame_w_ && kept_h_ == frame_h_) return;
    if (kept_frame_) SDL_DestroyTexture(kept_frame_);
    kept_frame_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frame_w_, frame_h_);
    // The copy must replace the window's pixels, not be blended with them through its own alpha.
    if (kept_frame_) SDL_SetTextureBlendMode(kept_frame_, SDL_BLENDMODE_NONE);
    kept_w_ = frame_w_, kept_h_ = frame_h_;
}

// Frames go straight to the window's back buffer; only when frames are kept
// for screenshots do they go to an off-screen copy first.
void SdlRenderer::bind_frame_target() {
    SDL_SetRenderTarget(r_, nullptr);
    measure_window();
    if (!keep_frames_) return;
    ensure_kept_frame();
    // If the copy could not be made this binds null, which is the window again; show and
    // save_frame make the same test, so the frame is still seen.
    SDL_SetRenderTarget(r_, kept_frame_);
}

// The largest scale at which the whole port fits, centred on whole pixels. A 640x360 port in
// 1920x1200 gives min(3, 3.33) = 3, x = 0 and y = (1200 - 1080) / 2 = 60.
SdlRenderer::Letterbox SdlRenderer::fit(int out_w, int out_h) const {
    Letterbox box;
    if (out_w < 1 || out_h < 1) return box;
    box.scale = std::min(static_cast<double>(out_w) / port_w_, static_cast<double>(out_h) / port_h_);
    box.x = std::floor((out_w - std::round(port_w_ * box.scale)) / 2);
    box.y = std::floor((out_h - std::round(port_h_ * box.scale)) / 2);
    return box;
}

void SdlRenderer::layout_port() {
    // Before the first frame is bound the window has not been measured; measure_window calls this
    // again once it has.
    if (frame_w_ < 1 || frame_h_ < 1) return;
    const Letterbox box = fit(frame_w_, frame_h_);
    scale_ = box.scale, off_x_ = box.x, off_y_ = box.y;
}

// At least 1 each way, since fit divides by both. The current transform is not rebuilt here: the
// next set_screen_space or set_world_view picks up the new scale.
void SdlRenderer::set_port(int w, int h) {
    port_w_ = std::max(1, w), port_h_ = std::max(1, h);
    layout_port();
}

void SdlRenderer::begin_frame(Color clear) {
    // Vertices left over from earlier must reach the target they were meant for, before another is
    // bound.
    flush();
    stats_ = RenderStats{};
    bind_frame_target();
    SDL_RenderSetClipRect(r_, nullptr);
    // The whole target turns black and only the port is then filled with the room's colour, so the
    // black left over forms the bars. The clip rectangle keeps later drawing off them.
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_Rect port{static_cast<int>(off_x_), static_cast<int>(off_y_), static_cast<int>(std::round(port_w_ * scale_)),
                  static_cast<int>(std::round(port_h_ * scale_))};
    SDL_RenderSetClipRect(r_, &port);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(r_, &port);
    set_screen_space();
    frame_drawn_ = true;
    presented_ = false;
}

// Maps a world rectangle onto the port. With scale 3, a port 640 wide and a view 320 wide at vx =
// 100, sx is 6 and world x = 100 lands on off_x_. Batched vertices are already in target pixels,
// so a change of view needs no flush. An empty or non-finite view falls back to port coordinates.
void SdlRenderer::set_world_view(double vx, double vy, double vw, double vh) {
    if (!finite({vx, vy, vw, vh}) || vw <= 0 || vh <= 0) return set_screen_space();
    xf_.sx = scale_ * port_w_ / vw;
    xf_.sy = scale_ * port_h_ / vh;
    xf_.tx = off_x_ - vx * xf_.sx;
    xf_.ty = off_y_ - vy * xf_.sy;
    xf_.vx = vx, xf_.vy = vy, xf_.vw = vw, xf_.vh = vh;
}

void SdlRenderer::set_screen_space() {
    xf_ = Transform{scale_, scale_, off_x_, off_y_, 0, 0, double(port_w_), double(port_h_)};
}

void SdlRenderer::show() {
    // Must come before the target changes, so that the last batch lands in the kept copy, and
    // before the stats are saved, so that it is counted.
    flush();
    last_stats_ = stats_;
    if (keep_frames_ && kept_frame_) {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_RenderCopy(r_, kept_frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(r_);
    presented_ = true;
    // Done once the frame is out, so the copying does not delay the picture just drawn.
    upload_some(kUploadPerFrame);
}

// After it is shown, the window's back buffer holds nothing defined: a frame
// can be read back from the window only before that, or from the kept copy.
bool SdlRenderer::save_frame(const std::string& path, std::string& error) {
    if (!frame_drawn_) {
        error = "no frame was drawn to save";
        return false;
    }
    flush();
    // Null stands for the window's back buffer, used only while the frame has not been shown.
    SDL_Texture* source = nullptr;
    if (keep_frames_ && kept_frame_) {
        source = kept_frame_;
    } else if (presented_) {
        error = "the last frame was shown and frames are not kept";
        return false;
    }
    // Put back afterwards, so a frame can be saved halfway through and drawing can go on.
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, source);
    std::string png;
    const bool encoded = encode_bound_target(png);
    SDL_SetRenderTarget(r_, previous);
    if (!encoded) {
        error = std::string("cannot read back the frame: ") + SDL_GetError();
        return false;
    }
    // Encoded in memory first, so that every write of the file is checked.
    return write_file(path, png, error);
}

// Reads whichever target is bound; frame_w_ by frame_h_ fits both the window and the kept copy.
// The 24-bit format leaves alpha out of the picture. Each step runs only if the one before it
// succeeded.
bool SdlRenderer::encode_bound_target(std::string& png) {
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, frame_w_, frame_h_, 24, SDL_PIXELFORMAT_RGB24));
    return shot && SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
           encode_png(shot.get(), png);
}

// The reverse of the letterbox. In a 960x600 window with 1920x1200 output and a 640x360 port,
// (480, 300) becomes output (960, 600), then (960 / 3, (600 - 60) / 3) = (320, 180). A point on
// the bars gives a position outside the port; it is not clamped.
void SdlRenderer::window_to_port(double wx, double wy, int window_w, int window_h, double& px, double& py) const {
    int out_w = 0, out_h = 0;
    // While a frame is being drawn into its kept copy, SDL would give the copy's size.
    if (SDL_GetRenderTarget(r_)) out_w = frame_w_, out_h = frame_h_;
    else if (SDL_GetRendererOutputSize(r_, &out_w, &out_h) != 0) out_w = out_h = 0;
    if (out_w < 1 || out_h < 1) out_w = window_w, out_h = window_h;
    // Window coordinates differ from output pixels on high-density displays.
    const double ox = window_w > 0 ? wx * out_w / window_w : wx;
    const double oy = window_h > 0 ? wy * out_h / window_h : wy;
    const Letterbox box = fit(out_w, out_h);
    px = (ox - box.x) / box.scale;
    py = (oy - box.y) / box.scale;
}

// ---------------------------------------------------------------- the batch

SDL_FPoint SdlRenderer::to_target(Point p) const {
    // Narrowed to float only here; callers have checked the size of the result with on_target.
    return SDL_FPoint{static_cast<float>(p.x * xf_.sx + xf_.tx), static_cast<float>(p.y * xf_.sy + xf_.ty)};
}

// How many drawing units one target pixel covers horizontally, used to keep thin shapes at least a
// pixel wide. The floor avoids a division by zero.
double SdlRenderer::units_per_pixel() const { return 1.0 / std::max(1e-9, std::fabs(xf_.sx)); }

// A batch has a single texture, so a different one sends what is waiting. Call it before adding
// vertices, and before taking their base index, since the flush empties the lists.
void SdlRenderer::use_texture(SDL_Texture* t) {
    if (t != batch_texture_ && !verts_.empty()) flush();
    batch_texture_ = t;
}

// Draws into the target and clip rectangle bound at this moment, so anything that changes either
// must flush first.
void SdlRenderer::flush() {
    if (verts_.empty()) return;
    SDL_RenderGeometry(r_, batch_texture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.batches;
    verts_.clear();
    indices_.clear();
}

// Tests only that the coordinates are small enough to convert, not that the points can be seen.
bool SdlRenderer::on_target(const Point* pts, int n) const {
    for (int i = 0; i < n; ++i) {
        const double x = pts[i].x * xf_.sx + xf_.tx, y = pts[i].y * xf_.sy + xf_.ty;
        if (!(std::fabs(x) <= kMaxTargetCoord && std::fabs(y) <= kMaxTargetCoord)) return false;  // NaN fails too
    }
    return true;
}

// Corners run top left, top right, bottom right, bottom left of the picture, matching the texture
// corners below. Rejected quads return before use_texture, so they do not break up the batch.
void SdlRenderer::push_quad(SDL_Texture* t, const Point corners[4], const FrameRef& uv, Color c, double alpha) {
    const std::uint8_t a = alpha_byte(alpha);
    if (a == 0 || !t || !on_target(corners, 4)) return;
    use_texture(t);
    const SDL_Color col{c.r, c.g, c.b, a};
    const SDL_FPoint tex[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
    ++stats_.quads;
    if (!fits_whole(corners)) return push_pieces(corners, tex, col);
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < 4; ++i) verts_.push_back(SDL_Vertex{to_target(corners[i]), col, tex[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Measured in target pixels after the transform. Opposite sides of a parallelogram are equal, so
// two sides are enough: a 64-pixel frame at 600 times its size is 38,400 across and goes to
// push_pieces.
bool SdlRenderer::fits_whole(const Point corners[4]) const {
    const double w = std::hypot((corners[1].x - corners[0].x) * xf_.sx, (corners[1].y - corners[0].y) * xf_.sy);
    const double h = std::hypot((corners[3].x - corners[0].x) * xf_.sx, (corners[3].y - corners[0].y) * xf_.sy);
    return w <= kMaxWholeQuad && h <= kMaxWholeQuad;
}

// A quad (a parallelogram: corner 2 is 1 + 3 - 0) far larger than the target,
// drawn as a grid of pieces of at most kMaxPiece pixels, only those that can
// touch the target. Every piece keeps the quad's own texture mapping.
void SdlRenderer::push_pieces(const Point corners[4], const SDL_FPoint tex[4], SDL_Color col) {
    const auto at = [&](const Point& p) { return Point{p.x * xf_.sx + xf_.tx, p.y * xf_.sy + xf_.ty}; };
    const Point o = at(corners[0]), p1 = at(corners[1]), p3 = at(corners[3]);
    const Point e1{p1.x - o.x, p1.y - o.y}, e2{p3.x - o.x, p3.y - o.y};
    // The signed area of the quad, and the divisor when solving for s and t below.
    const double det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::fabs(det) > 1e-9)) return;  // a quad without area draws nothing
    // The range of the quad's own coordinates (s along e1, t along e2) that the target covers.
    double s0 = 1, s1 = 0, t0 = 1, t1 = 0;
    const double margin = kMaxPiece;
    for (const Point q : {Point{-margin, -margin}, Point{frame_w_ + margin, -margin},
                          Point{frame_w_ + margin, frame_h_ + margin}, Point{-margin, frame_h_ + margin}}) {
        const double dx = q.x - o.x, dy = q.y - o.y;
        // Solves o + s * e1 + t * e2 = q. Both are linear in q, so their extremes over the
        // enlarged target lie at its four corners.
        const double s = (dx * e2.y - dy * e2.x) / det, t = (e1.x * dy - e1.y * dx) / det;
        s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
    // Cut to the quad itself. If the target lies wholly beyond one side, say every s is above 1,
    // both ends become 1 and the test below drops the quad.
    s0 = std::max(s0, 0.0), t0 = std::max(t0, 0.0), s1 = std::min(s1, 1.0), t1 = std::min(t1, 1.0);
    if (s0 >= s1 || t0 >= t1) return;
    // Counts pieces along the covered stretch only: a side of 100,000 pixels with a fifth of it
    // covered gives ceil(20000 / 8192) = 3.
    const int ns = static_cast<int>(std::ceil(std::hypot(e1.x, e1.y) * (s1 - s0) / kMaxPiece));
    const int nt = static_cast<int>(std::ceil(std::hypot(e2.x, e2.y) * (t1 - t0) / kMaxPiece));
    const auto vertex = [&](double s, double t) {
        const double u0 = tex[0].x, v0 = tex[0].y;
        const double u = u0 + (double(tex[1].x) - u0) * s, v = v0 + (double(tex[3].y) - v0) * t;
        return SDL_Vertex{{static_cast<float>(o.x + e1.x * s + e2.x * t), static_cast<float>(o.y + e1.y * s + e2.y * t)},
                          col, {static_cast<float>(u), static_cast<float>(v)}};
    };
    for (int j = 0; j < nt; ++j)
        for (int i = 0; i < ns; ++i) {
            // One piece's end and the next one's start come from the same expression, so shared
            // edges have exactly equal coordinates.
            const double sa = s0 + (s1 - s0) * i / ns, sb = s0 + (s1 - s0) * (i + 1) / ns;
            const double ta = t0 + (t1 - t0) * j / nt, tb = t0 + (t1 - t0) * (j + 1) / nt;
            const int base = static_cast<int>(verts_.size());
            for (const auto& st : {std::pair{sa, ta}, std::pair{sb, ta}, std::pair{sb, tb}, std::pair{sa, tb}})
                verts_.push_back(vertex(st.first, st.second));
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
}

// The triangle indices count from the shape's own first point and are shifted by base. Every
// vertex samples the same white spot, so the vertex colour alone decides the result, and shapes
// can join a sprite batch on the same page.
void SdlRenderer::push_shape(const Point* pts, int n, const int* tris, int count, Color c, double alpha) {
    const std::uint8_t a = alpha_byte(alpha);
    if (a == 0 || !white_.texture || !on_target(pts, n)) return;
    use_texture(white_.texture);
    const SDL_Color col{c.r, c.g, c.b, a};
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) verts_.push_back(SDL_Vertex{to_target(pts[i]), col, {white_.u0, white_.v0}});
    for (int i = 0; i < count; ++i) indices_.push_back(base + tris[i]);
}

// Corners must follow one another round the outline, because the split runs along the diagonal
// from a to c.
void SdlRenderer::fill_quad(Point a, Point b, Point c, Point d, Color col, double alpha) {
    const Point pts[4] = {a, b, c, d};
    static constexpr int kTris[6] = {0, 1, 2, 0, 2, 3};
    push_shape(pts, 4, kTris, 6, col, alpha);
}

// ---------------------------------------------------------------- sprites

const SdlRenderer::FrameRef* SdlRenderer::frame_ref(const Sprite& s, int frame) {
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= frames_.size()) return nullptr;
    const auto i = static_cast<std::size_t>(s.index);
    // The index alone is not enough: a sprite of another bank could carry the same number, so the
    // name must match too. Empty frames mean an invisible sprite or a sheet that failed.
    if (frame_names_[i] != s.name || frames_[i].empty()) return nullptr;
    if (!sheets_[i].ready) make_ready(i);
    // Asked again because make_ready clears the frames when the sheet turns out to be broken.
    if (frames_[i].empty()) return nullptr;
    const int n = static_cast<int>(frames_[i].size());
    // Wraps both ways: with 4 frames, 5 gives 1 and -1 gives 3, where a plain remainder would stay
    // negative.
    const int f = ((frame % n) + n) % n;
    return &frames_[i][static_cast<std::size_t>(f)];
}

void SdlRenderer::sprite(const Sprite& s, int frame, double x, double y, double xscale, double yscale, double angle,
                         Color tint, double alpha) {
    const FrameRef* f = frame_ref(s, frame);
    if (!f || !finite({x, y, xscale, yscale, angle})) return;
    // Counterclockwise on screen, with y growing downward.
    const double c = dcos(angle), sn = dsin(angle);
    Point corners[4];
    // The corners of the visible part, in coordinates of the full frame, so the origin still
    // refers to the untrimmed picture.
    const double local[4][2] = {{f->left, f->top}, {f->right, f->top}, {f->right, f->bottom}, {f->left, f->bottom}};
    for (int i = 0; i < 4; ++i) {
        const double lx = (local[i][0] - s.xorigin) * xscale, ly = (local[i][1] - s.yorigin) * yscale;
        // Scaled about the origin first, then turned. At a quarter turn (c = 0, sn = 1) a point 10
        // to the right lands at (x, y - 10), above the origin.
        corners[i] = Point{x + lx * c + ly * sn, y - lx * sn + ly * c};
    }
    push_quad(f->texture, corners, *f, tint, alpha);
}

void SdlRenderer::sprite_stretched(const Sprite& s, int frame, double x, double y, double w, double h, Color tint,
                                   double alpha) {
    const FrameRef* f = frame_ref(s, frame);
    if (!f || !finite({x, y, w, h})) return;
    // Scales come from the full frame, so trimmed margins keep their share: a part starting at 10
    // in a frame 100 wide, stretched to 200, starts at x + 20. The sprite's origin plays no part;
    // x and y are the top left corner.
    const double sx = w / s.width, sy = h / s.height;
    const double l = x + f->left * sx, r = x + f->right * sx, t = y + f->top * sy, b = y + f->bottom * sy;
    const Point corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    push_quad(f->texture, corners, *f, tint, alpha);
}

void SdlRenderer::background(const Sprite& s, double x, double y, bool tile_x, bool tile_y, Color tint,
                             double alpha) {
    const FrameRef* f = frame_ref(s, 0);
    if (!f || !finite({x, y})) return;
    const double w = s.width, h = s.height;
    double x0 = x, y0 = y;
    long long nx = 1, ny = 1;
    if (tile_x) {
        // Steps back to the last tile edge at or before the view. With w = 64, x = 10 and a view
        // from 200 to 520, x0 is 10 + 2 * 64 = 138 and nx is ceil(382 / 64) = 6, reaching 522.
        x0 = x + std::floor((xf_.vx - x) / w) * w;
        nx = static_cast<long long>(std::ceil((xf_.vx + xf_.vw - x0) / w));
    }
    if (tile_y) {
        y0 = y + std::floor((xf_.vy - y) / h) * h;
        ny = static_cast<long long>(std::ceil((xf_.vy + xf_.vh - y0) / h));
    }
    if (nx < 1 || ny < 1) return;
    // Rows are given up before columns: 300 by 200 tiles becomes 300 by 66. Columns are cut only
    // when a single row is already too long.
    if (nx * ny > kMaxTiles) ny = std::max(1LL, kMaxTiles / nx), nx = std::min(nx, kMaxTiles);
    for (long long j = 0; j < ny; ++j)
        for (long long i = 0; i < nx; ++i) {
            const double tx = x0 + static_cast<double>(i) * w, ty = y0 + static_cast<double>(j) * h;
            const Point corners[4] = {{tx + f->left, ty + f->top},
                                      {tx + f->right, ty + f->top},
                                      {tx + f->right, ty + f->bottom},
                                      {tx + f->left, ty + f->bottom}};
            push_quad(f->texture, corners, *f, tint, alpha);
        }
}

void SdlRenderer::triangle_strip(const Sprite& tex, int frame, const std::vector<Vertex>& v, Color c, double alpha) {
    const FrameRef* f = frame_ref(tex, frame);
    const std::uint8_t a = alpha_byte(alpha);
    if (!f || v.size() < 3 || a == 0) return;
    // All points are tested before any is added, so one bad point drops the whole strip and leaves
    // no partial vertices in the batch.
    for (const Vertex& p : v) {
        const Point at{p.x, p.y};
        if (!finite({p.u, p.v}) || !on_target(&at, 1)) return;
    }
    use_texture(f->texture);
    const SDL_Color col{c.r, c.g, c.b, a};
    const int base = static_cast<int>(verts_.size());
    // Strip coordinates span the whole frame; the page holds only its visible
    // part (sprites drawn as strips are kept whole by the art tool).
    const double w = tex.width, h = tex.height;
    const double u0 = f->u0, v0 = f->v0;
    // Texture distance per frame pixel. In a frame 100 wide whose part spans 10 to 90, u = 0.5 is
    // pixel 50, which is 40 of 80 and so halfway from u0 to u1.
    const double pu = (double(f->u1) - u0) / (f->right - f->left), pv = (double(f->v1) - v0) / (f->bottom - f->top);
    for (const Vertex& p : v) {
        const SDL_FPoint uv{static_cast<float>(u0 + (p.u * w - f->left) * pu),
                            static_cast<float>(v0 + (p.v * h - f->top) * pv)};
        verts_.push_back(SDL_Vertex{to_target({p.x, p.y}), col, uv});
    }
    // SDL draws separate triangles only: every three consecutive strip vertices.
    for (int i = 0; i + 2 < static_cast<int>(v.size()); ++i)
        for (int k = 0; k < 3; ++k) indices_.push_back(base + i + k);
}

// ---------------------------------------------------------------- shapes

void SdlRenderer::rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) {
    if (!finite({x1, y1, x2, y2})) return;
    const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // At least one unit and at least one pixel: at 3 pixels per unit the border is 1 unit, at a
    // quarter pixel per unit it is 4.
    const double th = std::max(1.0, units_per_pixel());
    // An outline whose borders would meet leaves no hole and is drawn filled.
    if (!outline || r - l <= 2 * th || b - t <= 2 * th) {
        fill_quad({l, t}, {r, t}, {r, b}, {l, b}, c, alpha);
        return;
    }
    fill_quad({l, t}, {r, t}, {r, t + th}, {l, t + th}, c, alpha);
    fill_quad({l, b - th}, {r, b - th}, {r, b}, {l, b}, c, alpha);
    // The side strips stop short of the top and bottom ones, so a translucent outline does not
    // blend its corners twice.
    fill_quad({l, t + th}, {l + th, t + th}, {l + th, b - th}, {l, b - th}, c, alpha);
    fill_quad({r - th, t + th}, {r, t + th}, {r, b - th}, {r - th, b - th}, c, alpha);
}

void SdlRenderer::circle(double x, double y, double r, Color c, double alpha, bool outline) {
    if (!finite({x, y, r}) || r <= 0) return;
    const double pixels = r / units_per_pixel();
    // About one segment per 3 pixels of rim: a radius of 50 pixels gives ceil(104.7) = 105.
    const int n = static_cast<int>(std::clamp(std::ceil(pixels * 2 * kPi / 3), 12.0, 180.0));  // clamped before the cast
    std::vector<Point> pts;
    std::vector<int> tris;
    auto rim = [&](double radius, int i) {
        const double a = 2 * kPi * i / n;
        return Point{x + radius * std::cos(a), y + radius * std::sin(a)};
    };
    if (!outline) {
        pts.push_back({x, y});
        for (int i = 0; i < n; ++i) pts.push_back(rim(r, i));
        // A fan round point 0; the remainder joins the last rim point back to the first.
        for (int i = 0; i < n; ++i) tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % n});
    } else {
        const double half = std::max(1.0, units_per_pixel()) / 2;
        for (int i = 0; i < n; ++i) {
            // Inner and outer points alternate, even and odd. The inner radius stops at 0, or a
            // tiny circle would turn inside out.
            pts.push_back(rim(std::max(0.0, r - half), i));
            pts.push_back(rim(r + half, i));
        }
        for (int i = 0; i < n; ++i) {
            const int a = 2 * i, b = 2 * ((i + 1) % n);
            tris.insert(tris.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    push_shape(pts.data(), static_cast<int>(pts.size()), tris.data(), static_cast<int>(tris.size()), c, alpha);
}

void SdlRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    if (!finite({x1, y1, x2, y2, width})) return;
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // A line without length has no direction, and the division below needs one.
    if (len <= 0) return;
    const double half = std::max(width, units_per_pixel()) / 2;
    // The normal, half a width long: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the quad
    // covers y from -2 to 2.
    const double nx = -dy / len * half, ny = dx / len * half;
    fill_quad({x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}, c, alpha);
}

// ---------------------------------------------------------------- text

const SdlRenderer::TextEntry* SdlRenderer::text_texture(const Font& f, const std::string& line) {
    // Built in a kept buffer: a line drawn before costs no allocation.
    std::string& key = text_key_;
    // The bytes of the font handle come first and have a fixed length, so two fonts never share an
    // entry for the same text.
    key.assign(reinterpret_cast<const char*>(&f.handle), sizeof f.handle);
    key += line;
    if (auto it = text_cache_.find(key); it != text_cache_.end()) {
        // Moves the entry to the front as most recently used. Splicing keeps list iterators valid,
        // so the one stored in the entry still holds.
        text_lru_.splice(text_lru_.begin(), text_lru_, it->second.lru);
        return &it->second;
    }
    // Rendered in white, so one cached texture serves every colour through the vertex colour. A
    // failure is not cached and is tried again at the next draw.
    SurfacePtr surface(TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(f.handle), line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surface.get());
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    // Drops the longest unused lines until both limits hold. It also ends when the list is empty,
    // so a single line above the byte limit is still kept, alone.
    while (!text_lru_.empty() && (text_cache_.size() >= kTextCacheSize || text_bytes_ + bytes > kTextCacheBytes)) {
        auto victim = text_cache_.find(text_lru_.back());
        // Waiting vertices may still use this texture, so they are drawn before it is destroyed.
        if (victim->second.texture == batch_texture_) flush();
        SDL_DestroyTexture(victim->second.texture);
        text_bytes_ -= static_cast<std::size_t>(victim->second.w) * static_cast<std::size_t>(victim->second.h) * 4;
        text_cache_.erase(victim);
        text_lru_.pop_back();
    }
    text_lru_.push_front(key);
    text_bytes_ += bytes;
    TextEntry& e = text_cache_[key];
    e = TextEntry{t, surface->w, surface->h, text_lru_.begin()};
    // Use the pointer at once: a later call may evict the entry.
    return &e;
}

void SdlRenderer::text(const Font& f, const TextLayout& layout, double x, double y, HAlign h, VAlign v, Color c,
                       double alpha, double angle) {
    if (!f.handle || layout.lines.empty() || !finite({x, y, angle})) return;
    const double top = v == VAlign::top ? 0 : v == VAlign::middle ? -layout.height / 2 : -layout.height;
    const double cs = dcos(angle), sn = dsin(angle);
    // Turns points about (x, y), so all the lines rotate together as one block.
    auto place = [&](double lx, double ly) { return Point{x + lx * cs + ly * sn, y - lx * sn + ly * cs}; };
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        // An empty line draws nothing but still takes its height, because positions come from the
        // line's index.
        if (line.text.empty()) continue;
        const TextEntry* e = text_texture(f, line.text);
        if (!e) continue;
        const double lx = h == HAlign::left ? 0 : h == HAlign::center ? -line.width / 2 : -line.width;
        const double ly = top + static_cast<double>(i) * layout.line_step;
        const Point corners[4] = {place(lx, ly), place(lx + e->w, ly), place(lx + e->w, ly + e->h),
                                  place(lx, ly + e->h)};
        push_quad(e->texture, corners, FrameRef{e->texture, 0, 0, 1, 1, 0, 0, 1, 1}, c, alpha);
    }
}

}  // namespace rt
