// The renderer's sprite pages: packing every sheet's visible frames into
// texture pages, decoding the sheets on worker threads, and streaming the
// decoded frames onto their pages a few megabytes per shown frame.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <thread>
#include <utility>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/room.h"
#include "runtime/sdl_atlas.h"
#include "runtime/sdl_renderer.h"
#include "runtime/sdl_renderer_parts.h"
#include "runtime/sprite.h"

namespace rt {

namespace {

constexpr int kPageSize = 4096;
constexpr int kGutter = 1;
// Sheets being decoded and decoded sheets not yet uploaded: a sheet larger
// than this is decoded alone.
constexpr std::size_t kMaxDecodingBytes = 12u << 20;
constexpr std::size_t kUploadPerFrame = 6u << 20;  // a few milliseconds of copying

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The sheet's size from its header, checked against its manifest entry.
void check_sheet(const Sprite& s, const std::string& path) {
    int w = 0, h = 0;
    std::string error;
    if (!png_size(path, w, h, error)) throw AssetError(error);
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
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].peak_bytes() > jobs[b].peak_bytes(); });
    return order;
}

std::vector<FrameRect> visible_parts(const Sprite& s, const std::string& sheet_path) {
    std::vector<FrameRect> parts;
    std::string error;
    const std::string path = sheet_path.substr(0, sheet_path.size() - 4) + ".frames";
    if (!read_visible_parts(path, s.width, s.height, s.frames, parts, error)) throw AssetError(error);
    return parts;
}

}  // namespace

double usual_world_scale(const std::vector<RoomData>& rooms) {
    std::map<double, int> count;
    for (const RoomData& r : rooms)
        if (r.view.w > 0) ++count[r.view.port_w / r.view.w];
    if (count.empty()) return 1;
    return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// Pages are not cleared: every frame is uploaded with its gutter before it is
// first drawn, and filtering never reads past a gutter, so the rest of a page
// is never sampled. (The GL driver holds a page whole all the same.)
SDL_Texture* make_page(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, bool keep_frames) : r_(r), keep_frames_(keep_frames) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    white_texture_ = make_page(r_, 1, 1);
    if (white_texture_) {
        std::uint32_t white = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_texture_, nullptr, &white, 4);
    }
    white_ = FrameRef{white_texture_, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1};
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : text_cache_) SDL_DestroyTexture(entry.texture);
    destroy_pages();
    if (white_texture_) SDL_DestroyTexture(white_texture_);
    if (kept_frame_) SDL_DestroyTexture(kept_frame_);
}

void SdlRenderer::destroy_pages() {
    decoder_.stop();
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
    pages_.clear();
    frames_.clear();
    frame_names_.clear();
    sheets_.clear();
    partial_ = Partial{};
    jobs_.clear();
    atlas_bytes_ = 0;
    white_ = FrameRef{white_texture_, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1};
}

int SdlRenderer::largest_page() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r_, &info);
    int page_size = kPageSize;
    if (info.max_texture_width > 0) page_size = std::min(page_size, info.max_texture_width);
    if (info.max_texture_height > 0) page_size = std::min(page_size, info.max_texture_height);
    return page_size;
}

void SdlRenderer::load_sprites(const SpriteBank& bank, const std::string& dir, double world_scale) {
    flush();
    destroy_pages();
    measure_window();
    shrink_ = shrink_for(world_scale * scale_);
    const int page_size = largest_page();
    const auto& sprites = bank.all();
    std::vector<PackItem> items;
    std::vector<std::vector<FrameRect>> parts(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        if (s.invisible) continue;
        const std::string path = dir + "/" + s.name + ".png";
        if (s.width > page_size || s.height > page_size)
            throw AssetError(path + ": frames of " + size_text(s.width, s.height) +
                             " pixels are larger than the largest texture the renderer can hold (" +
                             std::to_string(page_size) + ")");
        check_sheet(s, path);
        parts[i] = visible_parts(s, path);
        for (const FrameRect& part : parts[i])
            items.push_back({shrunk_size(part.w, shrink_), shrunk_size(part.h, shrink_)});
    }
    items.push_back({2, 2});  // a white block: shapes share the sprites' texture
    const PackResult pack = shelf_pack(items, page_size, kGutter);
    try {
        make_pages(pack);
        place_sprites(bank, dir, pack, parts);
    } catch (...) {
        destroy_pages();
        throw;
    }
}

void SdlRenderer::make_pages(const PackResult& pack) {
    for (const PackPage& p : pack.pages) {
        SDL_Texture* t = make_page(r_, p.w, p.h);
        if (!t) throw AssetError(std::string("cannot make a sprite texture: ") + SDL_GetError());
        pages_.push_back(t);
    }
}

// `at`: where the part's kept pixels are on the page, gutter excluded.
SdlRenderer::FrameRef SdlRenderer::page_ref(SDL_Texture* page, const SDL_Rect& at, const FrameRect& part,
                                            int shrink) const {
    int pw = 1, ph = 1;
    SDL_QueryTexture(page, nullptr, nullptr, &pw, &ph);
    // A part whose size does not divide by the shrink ends inside its last
    // kept pixel, so the frame keeps its exact size on screen.
    const double kept_w = double(part.w) / shrink, kept_h = double(part.h) / shrink;
    return FrameRef{page,
                    static_cast<float>(at.x / double(pw)),
                    static_cast<float>(at.y / double(ph)),
                    static_cast<float>((at.x + kept_w) / pw),
                    static_cast<float>((at.y + kept_h) / ph),
                    double(part.x),
                    double(part.y),
                    double(part.x + part.w),
                    double(part.y + part.h)};
}

// Records where every frame goes, uploads the white block, and sets the
// workers decoding; sheets reach their pages later (see make_ready).
void SdlRenderer::place_sprites(const SpriteBank& bank, const std::string& dir, const PackResult& pack,
                                const std::vector<std::vector<FrameRect>>& parts) {
    auto page_of = [&](std::size_t item) { return pages_[static_cast<std::size_t>(pack.places[item].page)]; };
    auto gutter_of = [&](std::size_t item) { return pack.places[item].alone ? 0 : kGutter; };
    std::vector<SheetJob> jobs;
    std::size_t item = 0;
    const auto& sprites = bank.all();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        std::vector<FrameRef> refs;
        Sheet sheet;
        sheet.shrink = shrink_;
        if (!s.invisible) {
            SheetJob job{dir + "/" + s.name + ".png", s.width, s.height, s.columns, parts[i], {}, shrink_};
            for (const FrameRect& part : parts[i]) {
                const PackPlace& pl = pack.places[item];
                const SDL_Rect at{pl.x, pl.y, shrunk_size(part.w, shrink_), shrunk_size(part.h, shrink_)};
                refs.push_back(page_ref(page_of(item), at, part, shrink_));
                const int g = gutter_of(item++);
                job.gutters.push_back(g);
                sheet.targets.push_back(SDL_Rect{at.x - g, at.y - g, at.w + 2 * g, at.h + 2 * g});
                atlas_bytes_ += std::size_t(at.w + 2 * g) * std::size_t(at.h + 2 * g) * 4;
            }
            sheet.job = jobs.size();
            jobs.push_back(std::move(job));
        }
        frames_.push_back(std::move(refs));
        frame_names_.push_back(s.name);
        sheets_.push_back(std::move(sheet));
    }
    const PackPlace& pl = pack.places[item];
    const std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    const SDL_Rect dst{pl.x - kGutter, pl.y - kGutter, 2 + 2 * kGutter, 2 + 2 * kGutter};
    SDL_UpdateTexture(page_of(item), &dst, white.data(), dst.w * 4);
    const FrameRef block = page_ref(page_of(item), SDL_Rect{pl.x, pl.y, 2, 2}, FrameRect{0, 0, 2, 2}, 1);
    const float cu = (block.u0 + block.u1) / 2, cv = (block.v0 + block.v1) / 2;
    white_ = FrameRef{block.texture, cu, cv, cu, cv};
    jobs_ = jobs;
    start_decoding(std::move(jobs));
}

int SdlRenderer::sprite_shrink(const Sprite& s) const {
    const auto i = static_cast<std::size_t>(s.index);
    return s.index >= 0 && i < sheets_.size() && frame_names_[i] == s.name ? sheets_[i].shrink : 1;
}

// ---------------------------------------------------------------- sheets made sharper

// Decodes the sheet again at the larger size on the spot, so that the draw
// that needs it is never blurred by a copy too small. Its old place on the
// pages stays unused.
void SdlRenderer::sharpen(std::size_t sprite, int shrink) {
    Sheet& sh = sheets_[sprite];
    if (partial_.active && partial_.sprite == sprite) partial_ = Partial{};
    SheetJob job = jobs_[sh.job];
    job.shrink = shrink;
    std::vector<PackItem> items;
    for (const FrameRect& part : job.parts) items.push_back({shrunk_size(part.w, shrink), shrunk_size(part.h, shrink)});
    // Pages of its own, only as large as the sheet: the driver holds every
    // page whole, however little of it is written.
    const PackResult pack = shelf_pack(items, largest_page(), kGutter);
    const std::size_t first_page = pages_.size();
    make_pages(pack);
    std::vector<FrameRef> refs;
    std::vector<SDL_Rect> targets;
    for (std::size_t f = 0; f < job.parts.size(); ++f) {
        const PackPlace& pl = pack.places[f];
        const int g = pl.alone ? 0 : kGutter;
        const SDL_Rect at{pl.x, pl.y, items[f].w, items[f].h};
        refs.push_back(page_ref(pages_[first_page + static_cast<std::size_t>(pl.page)], at, job.parts[f], shrink));
        job.gutters[f] = g;
        targets.push_back(SDL_Rect{at.x - g, at.y - g, at.w + 2 * g, at.h + 2 * g});
        atlas_bytes_ += std::size_t(targets.back().w) * std::size_t(targets.back().h) * 4;
    }
    DecodedSheet d = decode_sheet(job);
    frames_[sprite] = std::move(refs);
    sh.targets = std::move(targets);
    sh.shrink = shrink;
    if (!accept(sprite, d)) return;
    for (std::size_t f = 0; f < d.frames.size(); ++f) upload_frame(sprite, f, d.frames[f]);
}

void SdlRenderer::start_decoding(std::vector<SheetJob> jobs) {
    sprite_of_job_.assign(jobs.size(), 0);
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (!sheets_[i].targets.empty()) sprite_of_job_[sheets_[i].job] = i;
    const std::vector<std::size_t> order = largest_first(jobs);
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
    decoder_.start(std::move(jobs), order, workers, kMaxDecodingBytes);
}

// ---------------------------------------------------------------- sheets reaching their pages

void SdlRenderer::upload_frame(std::size_t sprite, std::size_t frame, const std::vector<std::uint32_t>& pixels) {
    const Sheet& sh = sheets_[sprite];
    const SDL_Rect& dst = sh.targets[frame];
    SDL_UpdateTexture(frames_[sprite][frame].texture, &dst, pixels.data(), dst.w * 4);
    FrameRef& f = frames_[sprite][frame];
    f.opaque_from = opaque_from_row(pixels, dst.w);
    f.opaque = f.opaque_from == 0;
}

// A sheet that failed draws as nothing and is handed on as an error, which
// the window stops on before it shows the frame.
bool SdlRenderer::accept(std::size_t sprite, DecodedSheet& d) {
    Sheet& sh = sheets_[sprite];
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
    DecodedSheet d = decoder_.take(sheets_[sprite].job);
    if (!accept(sprite, d)) return;
    for (std::size_t f = 0; f < d.frames.size(); ++f) upload_frame(sprite, f, d.frames[f]);
}

// Uploads the waiting frames of the partly sent sheet until `budget` bytes
// are spent; returns the bytes sent.
std::size_t SdlRenderer::finish_partial(std::size_t budget) {
    std::size_t sent = 0;
    auto& frames = partial_.sheet.frames;
    while (partial_.next < frames.size() && sent < budget) {
        upload_frame(partial_.sprite, partial_.next, frames[partial_.next]);
        sent += frames[partial_.next].size() * sizeof(std::uint32_t);
        frames[partial_.next] = {};
        ++partial_.next;
    }
    if (partial_.next == frames.size()) partial_ = Partial{};
    return sent;
}

void SdlRenderer::upload_some() {
    const std::size_t budget = kUploadPerFrame;
    std::size_t sent = 0;
    while (sent < budget) {
        if (!partial_.active) {
            std::size_t job = 0;
            if (!decoder_.take_finished(job, partial_.sheet)) return;
            partial_.sprite = sprite_of_job_[job];
            partial_.next = 0;
            partial_.active = accept(partial_.sprite, partial_.sheet);
            if (!partial_.active) continue;
        }
        sent += finish_partial(budget - sent);
    }
}

std::vector<std::string> SdlRenderer::take_errors() { return std::exchange(errors_, {}); }

}  // namespace rt
