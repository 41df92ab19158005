// The renderer's sprite pages: packing the sheets' visible frames into
// texture pages, decoding the sheets on worker threads, and streaming the
// decoded frames onto their pages a few megabytes per shown frame. With the
// rooms' sheet lists, only the sheets of the room at hand and of the rooms
// entered from it are on pages: sheets drawn in the same rooms share pages,
// so that a page is made and given back whole.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <thread>
#include <utility>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/room.h"
#include "runtime/room_sheets.h"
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
    white_ = spare_white();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : text_cache_) SDL_DestroyTexture(entry.texture);
    destroy_pages();
    if (white_texture_) SDL_DestroyTexture(white_texture_);
    if (kept_frame_) SDL_DestroyTexture(kept_frame_);
}

SdlRenderer::FrameRef SdlRenderer::spare_white() const {
    return FrameRef{white_texture_, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1};
}

void SdlRenderer::destroy_pages() {
    decoder_.stop();
    for (std::size_t g = 0; g < groups_.size(); ++g) give_back(g);
    groups_.clear();
    frames_.clear();
    frame_names_.clear();
    sheets_.clear();
    partial_ = Partial{};
    jobs_.clear();
    room_next_.clear();
    atlas_bytes_ = 0;
    white_ = spare_white();
}

int SdlRenderer::largest_page() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r_, &info);
    int page_size = kPageSize;
    if (info.max_texture_width > 0) page_size = std::min(page_size, info.max_texture_width);
    if (info.max_texture_height > 0) page_size = std::min(page_size, info.max_texture_height);
    return page_size;
}

int SdlRenderer::atlas_pages() const {
    int n = 0;
    for (const Group& g : groups_)
        for (SDL_Texture* t : g.pages) n += t != nullptr;
    for (const Sheet& sh : sheets_) n += static_cast<int>(sh.own_pages.size());
    return n;
}

void SdlRenderer::load_sprites(const SpriteBank& bank, const std::string& dir, double world_scale,
                               const RoomSheets* lists, const std::vector<std::string>& room_names) {
    flush();
    destroy_pages();
    measure_window();
    shrink_ = shrink_for(world_scale * scale_);
    page_size_ = largest_page();
    const auto& sprites = bank.all();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        Sheet sheet;
        sheet.shrink = shrink_;
        if (!s.invisible) {
            const std::string path = dir + "/" + s.name + ".png";
            if (s.width > page_size_ || s.height > page_size_)
                throw AssetError(path + ": frames of " + size_text(s.width, s.height) +
                                 " pixels are larger than the largest texture the renderer can hold (" +
                                 std::to_string(page_size_) + ")");
            check_sheet(s, path);
            std::vector<FrameRect> parts = visible_parts(s, path);
            std::vector<int> gutters(parts.size(), kGutter);
            sheet.job = jobs_.size();
            sheet.drawable = true;
            jobs_.push_back(SheetJob{path, s.width, s.height, s.columns, std::move(parts), std::move(gutters), shrink_});
        }
        frames_.emplace_back();
        frame_names_.push_back(s.name);
        sheets_.push_back(std::move(sheet));
    }
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
    decoder_.start(sheets_.size(), workers, kMaxDecodingBytes);
    if (lists && !lists->empty()) {
        group_by_rooms(*lists, room_names);
        return;
    }
    // Without lists every sheet is kept, on as few pages as they fit.
    Group all;
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].drawable) all.sheets.push_back(i), sheets_[i].group = 0;
    all.wanted = all.now = true;
    groups_.push_back(std::move(all));
    place_group(0, false);
    ask_for_wanted({0});
}

// Sheets drawn in exactly the same rooms go on the same pages; a sheet no
// room lists gets pages of its own, made only if it is drawn.
void SdlRenderer::group_by_rooms(const RoomSheets& lists, const std::vector<std::string>& room_names) {
    std::map<std::string, int> room_index;
    for (std::size_t r = 0; r < room_names.size(); ++r) room_index[room_names[r]] = static_cast<int>(r);
    std::map<std::string, std::size_t> sprite_index;
    for (std::size_t i = 0; i < sheets_.size(); ++i) sprite_index[frame_names_[i]] = i;
    std::vector<std::vector<int>> rooms_of(sheets_.size());
    std::vector<int> room_shrink(sheets_.size(), 0);
    room_next_.assign(room_names.size(), {});
    room_listed_.assign(room_names.size(), false);
    for (const auto& [name, list] : lists.rooms) {
        const auto room = room_index.find(name);
        if (room == room_index.end()) continue;
        room_listed_[static_cast<std::size_t>(room->second)] = true;
        for (const std::string& n : list.next)
            if (const auto next = room_index.find(n); next != room_index.end())
                room_next_[static_cast<std::size_t>(room->second)].push_back(next->second);
        for (const auto& [sheet, scale] : list.sheets) {
            const auto at = sprite_index.find(sheet);
            if (at == sprite_index.end() || !sheets_[at->second].drawable) continue;
            rooms_of[at->second].push_back(room->second);
            const int need = shrink_for(scale * scale_);
            int& kept = room_shrink[at->second];
            kept = kept == 0 ? need : std::min(kept, need);
        }
    }
    std::map<std::vector<int>, std::size_t> group_of_rooms;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        Sheet& sh = sheets_[i];
        if (!sh.drawable) continue;
        if (room_shrink[i] > 0) sh.room_shrink = room_shrink[i];
        std::sort(rooms_of[i].begin(), rooms_of[i].end());
        auto found = rooms_of[i].empty() ? group_of_rooms.end() : group_of_rooms.find(rooms_of[i]);
        if (found == group_of_rooms.end()) {
            Group g;
            g.rooms = rooms_of[i];
            if (!rooms_of[i].empty()) group_of_rooms[rooms_of[i]] = groups_.size();
            groups_.push_back(std::move(g));
            found = group_of_rooms.end();
            sh.group = groups_.size() - 1;
        } else {
            sh.group = found->second;
        }
        groups_[sh.group].sheets.push_back(i);
    }
}

// The current room's sheets first, then those of the rooms entered from it;
// every other sheet gives its pages back. A room without a list keeps what
// is there, and whatever it draws besides is loaded when drawn.
void SdlRenderer::keep_room_sheets(int room, const std::vector<int>& ahead) {
    if (room < 0 || static_cast<std::size_t>(room) >= room_next_.size() || !room_listed_[static_cast<std::size_t>(room)])
        return;
    std::vector<int> rooms{room};
    for (int n : room_next_[static_cast<std::size_t>(room)]) rooms.push_back(n);
    rooms.insert(rooms.end(), ahead.begin(), ahead.end());
    auto drawn_in = [](const Group& g, int r) { return std::binary_search(g.rooms.begin(), g.rooms.end(), r); };
    std::vector<std::size_t> first, later;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        const bool now = drawn_in(group, room);
        group.now = now;
        group.wanted = now || std::any_of(rooms.begin() + 1, rooms.end(), [&](int r) { return drawn_in(group, r); });
        if (group.wanted) (now ? first : later).push_back(g);
    }
    flush();
    // A group loaded for a draw outside the lists is kept at the usual size:
    // placed again at the size its rooms show it.
    for (std::size_t g = 0; g < groups_.size(); ++g)
        if (groups_[g].placed && (!groups_[g].wanted || !groups_[g].for_rooms)) give_back(g);
    for (std::size_t g : first) place_group(g, true);
    for (std::size_t g : later) place_group(g, true);
    // Shapes take their white from a page the room draws anyway: a page
    // drawn from cannot be written without waiting for the frame that draws
    // it, and the next rooms' pages are still being written.
    white_ = spare_white();
    for (std::size_t g : first)
        if (groups_[g].white.texture) white_ = groups_[g].white;
    first.insert(first.end(), later.begin(), later.end());
    ask_for_wanted(first);
}

// The workers decode the groups' sheets that are not on their pages yet,
// the groups in the order given, large sheets first within a group.
void SdlRenderer::ask_for_wanted(const std::vector<std::size_t>& groups) {
    std::vector<std::pair<std::size_t, SheetJob>> wanted;
    for (std::size_t g : groups) {
        std::vector<SheetJob> jobs;
        std::vector<std::size_t> sprites;
        for (std::size_t i : groups_[g].sheets)
            if (!sheets_[i].ready && !(partial_.active && partial_.sprite == i))
                jobs.push_back(sheets_[i].placed), sprites.push_back(i);
        for (std::size_t k : largest_first(jobs)) wanted.emplace_back(sprites[k], std::move(jobs[k]));
    }
    decoder_.request(std::move(wanted));
}

// Where every frame of the group's sheets goes on the group's pages; the
// pages themselves are made when their first sheet arrives. `for_rooms`:
// at the size the rooms that draw them show them, else at the usual size.
void SdlRenderer::place_group(std::size_t g, bool for_rooms) {
    Group& group = groups_[g];
    if (group.placed) return;
    group.for_rooms = for_rooms;
    std::vector<PackItem> items;
    for (std::size_t i : group.sheets) {
        Sheet& sh = sheets_[i];
        sh.shrink = for_rooms && sh.room_shrink > 0 ? sh.room_shrink : shrink_;
        for (const FrameRect& part : jobs_[sh.job].parts)
            items.push_back({shrunk_size(part.w, sh.shrink), shrunk_size(part.h, sh.shrink)});
    }
    items.push_back({2, 2});  // a white block: shapes share the sprites' texture
    const PackResult pack = shelf_pack(items, page_size_, kGutter);
    group.sizes = pack.pages;
    group.pages.assign(pack.pages.size(), nullptr);
    std::size_t item = 0;
    for (std::size_t i : group.sheets) {
        Sheet& sh = sheets_[i];
        sh.placed = jobs_[sh.job];
        sh.placed.shrink = sh.shrink;
        sh.page_of.clear(), sh.at.clear(), sh.targets.clear();
        for (std::size_t f = 0; f < sh.placed.parts.size(); ++f, ++item) {
            const PackPlace& pl = pack.places[item];
            const int gutter = pl.alone ? 0 : kGutter;
            sh.placed.gutters[f] = gutter;
            sh.page_of.push_back(pl.page);
            sh.at.push_back(SDL_Rect{pl.x, pl.y, items[item].w, items[item].h});
            sh.targets.push_back(SDL_Rect{pl.x - gutter, pl.y - gutter, items[item].w + 2 * gutter,
                                          items[item].h + 2 * gutter});
        }
    }
    group.white_page = pack.places[item].page;
    group.white_at = SDL_Rect{pack.places[item].x, pack.places[item].y, 2, 2};
    group.placed = true;
}

SDL_Texture* SdlRenderer::group_page(std::size_t g, int page) {
    Group& group = groups_[g];
    const auto p = static_cast<std::size_t>(page);
    if (group.pages[p]) return group.pages[p];
    const PackPage& size = group.sizes[p];
    SDL_Texture* t = make_page(r_, size.w, size.h);
    if (!t) {
        errors_.push_back(std::string("cannot make a sprite texture: ") + SDL_GetError());
        return nullptr;
    }
    group.pages[p] = t;
    atlas_bytes_ += std::size_t(size.w) * std::size_t(size.h) * 4;
    if (page == group.white_page) {
        const std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
        const SDL_Rect& at = group.white_at;
        const SDL_Rect dst{at.x - kGutter, at.y - kGutter, 2 + 2 * kGutter, 2 + 2 * kGutter};
        SDL_UpdateTexture(t, &dst, white.data(), dst.w * 4);
        const FrameRef block = page_ref(t, at, FrameRect{0, 0, 2, 2}, 1);
        const float cu = (block.u0 + block.u1) / 2, cv = (block.v0 + block.v1) / 2;
        group.white = FrameRef{t, cu, cv, cu, cv};
        if (group.now) white_ = group.white;
    }
    return t;
}

// The group's sheets leave its pages, and the pages are destroyed.
void SdlRenderer::give_back(std::size_t g) {
    Group& group = groups_[g];
    for (std::size_t i : group.sheets) {
        Sheet& sh = sheets_[i];
        if (partial_.active && partial_.sprite == i) partial_ = Partial{};
        drop_own_pages(sh);
        frames_[i].clear();
        sh.ready = false;
    }
    for (std::size_t p = 0; p < group.pages.size(); ++p) {
        if (!group.pages[p]) continue;
        if (white_.texture == group.pages[p]) white_ = spare_white();
        SDL_DestroyTexture(group.pages[p]);
        atlas_bytes_ -= std::min(atlas_bytes_, std::size_t(group.sizes[p].w) * std::size_t(group.sizes[p].h) * 4);
    }
    group.pages.clear();
    group.white = FrameRef{};
    group.placed = false;
}

void SdlRenderer::drop_own_pages(Sheet& sh) {
    for (SDL_Texture* t : sh.own_pages) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        atlas_bytes_ -= std::min(atlas_bytes_, std::size_t(w) * std::size_t(h) * 4);
        SDL_DestroyTexture(t);
    }
    sh.own_pages.clear();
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

bool SdlRenderer::sheet_on_page(const Sprite& s) const {
    const auto i = static_cast<std::size_t>(s.index);
    return s.index >= 0 && i < sheets_.size() && frame_names_[i] == s.name && sheets_[i].ready &&
           !frames_[i].empty();
}

int SdlRenderer::sprite_shrink(const Sprite& s) const {
    const auto i = static_cast<std::size_t>(s.index);
    return s.index >= 0 && i < sheets_.size() && frame_names_[i] == s.name ? sheets_[i].shrink : 1;
}

// ---------------------------------------------------------------- sheets made sharper

// Decodes the sheet again at the larger size on the spot, so that the draw
// that needs it is never blurred by a copy too small. It gets pages of its
// own, only as large as the sheet (the driver holds every page whole,
// however little of it is written); its place on its group's pages stays
// unused until the group gives its pages back.
void SdlRenderer::sharpen(std::size_t sprite, int shrink) {
    Sheet& sh = sheets_[sprite];
    ++sheets_sharpened_;
    if (partial_.active && partial_.sprite == sprite) partial_ = Partial{};
    flush();
    drop_own_pages(sh);
    SheetJob job = sh.placed;
    job.shrink = shrink;
    std::vector<PackItem> items;
    for (const FrameRect& part : job.parts) items.push_back({shrunk_size(part.w, shrink), shrunk_size(part.h, shrink)});
    const PackResult pack = shelf_pack(items, page_size_, kGutter);
    for (const PackPage& p : pack.pages) {
        SDL_Texture* t = make_page(r_, p.w, p.h);
        if (!t) {
            errors_.push_back(std::string("cannot make a sprite texture: ") + SDL_GetError());
            frames_[sprite].clear();
            return;
        }
        sh.own_pages.push_back(t);
        atlas_bytes_ += std::size_t(p.w) * std::size_t(p.h) * 4;
    }
    std::vector<FrameRef> refs;
    std::vector<SDL_Rect> targets;
    for (std::size_t f = 0; f < job.parts.size(); ++f) {
        const PackPlace& pl = pack.places[f];
        const int g = pl.alone ? 0 : kGutter;
        const SDL_Rect at{pl.x, pl.y, items[f].w, items[f].h};
        refs.push_back(page_ref(sh.own_pages[static_cast<std::size_t>(pl.page)], at, job.parts[f], shrink));
        job.gutters[f] = g;
        targets.push_back(SDL_Rect{at.x - g, at.y - g, at.w + 2 * g, at.h + 2 * g});
    }
    DecodedSheet d = decode_sheet(job);
    sh.shrink = shrink;
    if (!d.error.empty() || d.frames.size() != targets.size()) {
        errors_.push_back(d.error.empty() ? frame_names_[sprite] + ": sprite sheet has the wrong number of frames"
                                          : d.error);
        frames_[sprite].clear();
        return;
    }
    frames_[sprite] = std::move(refs);
    for (std::size_t f = 0; f < d.frames.size(); ++f) {
        const SDL_Rect& dst = targets[f];
        SDL_UpdateTexture(frames_[sprite][f].texture, &dst, d.frames[f].data(), dst.w * 4);
        note_opacity(frames_[sprite][f], d.frames[f], dst.w);
    }
}

// ---------------------------------------------------------------- sheets reaching their pages

void SdlRenderer::upload_frame(std::size_t sprite, std::size_t frame, const std::vector<std::uint32_t>& pixels) {
    const Sheet& sh = sheets_[sprite];
    const SDL_Rect& dst = sh.targets[frame];
    SDL_UpdateTexture(frames_[sprite][frame].texture, &dst, pixels.data(), dst.w * 4);
    note_opacity(frames_[sprite][frame], pixels, dst.w);
}

// Whether the frame's kept pixels are wholly opaque, and from which row down
// they are: such parts are drawn without blending.
void SdlRenderer::note_opacity(FrameRef& f, const std::vector<std::uint32_t>& pixels, int w) {
    f.opaque_from = opaque_from_row(pixels, w);
    f.opaque = f.opaque_from == 0;
}

// The sheet's frames get their places on its group's pages (made now if
// they are not yet). A sheet that failed draws as nothing and is handed on
// as an error, which the window stops on before it shows the frame.
bool SdlRenderer::accept(std::size_t sprite, DecodedSheet& d) {
    Sheet& sh = sheets_[sprite];
    sh.ready = true;
    frames_[sprite].clear();
    if (!d.error.empty() || d.frames.size() != sh.targets.size()) {
        errors_.push_back(d.error.empty() ? frame_names_[sprite] + ": sprite sheet has the wrong number of frames"
                                          : d.error);
        return false;
    }
    const std::vector<FrameRect>& parts = sh.placed.parts;
    for (std::size_t f = 0; f < parts.size(); ++f) {
        SDL_Texture* page = group_page(sh.group, sh.page_of[f]);
        if (!page) {
            frames_[sprite].clear();
            return false;
        }
        frames_[sprite].push_back(page_ref(page, sh.at[f], parts[f], sh.shrink));
    }
    return true;
}

// A sheet drawn before it is on its page: awaited when the workers have it
// in hand, decoded on the spot otherwise. Counted, as either means a frame
// that may come late: a sheet that no list gave the room, or one the workers
// had not reached.
void SdlRenderer::make_ready(std::size_t sprite) {
    Sheet& sh = sheets_[sprite];
    Group& group = groups_[sh.group];
    if (!group.wanted) ++sheets_missed_;
    place_group(sh.group, false);
    if (partial_.active && partial_.sprite == sprite) {
        finish_partial(static_cast<std::size_t>(-1));
        return;
    }
    bool waited = false;
    DecodedSheet d = decoder_.take(sprite, &sh.placed, &waited);
    if (group.wanted && waited) ++sheets_awaited_;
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
    if (partial_.next == frames.size()) {
        sheets_[partial_.sprite].ready = true;
        partial_ = Partial{};
    }
    return sent;
}

void SdlRenderer::upload_some() {
    const std::size_t budget = kUploadPerFrame;
    std::size_t sent = 0;
    while (sent < budget) {
        if (!partial_.active) {
            std::size_t sprite = 0;
            if (!decoder_.take_finished(sprite, partial_.sheet)) return;
            Sheet& sh = sheets_[sprite];
            if (sh.ready || !groups_[sh.group].placed) continue;
            partial_.sprite = sprite;
            partial_.next = 0;
            partial_.active = accept(sprite, partial_.sheet);
            if (!partial_.active) continue;
            sh.ready = false;  // until its last frame is on the page
        }
        sent += finish_partial(budget - sent);
    }
}

std::vector<std::string> SdlRenderer::take_errors() { return std::exchange(errors_, {}); }

}  // namespace rt
