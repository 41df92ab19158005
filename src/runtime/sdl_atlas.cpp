#include "runtime/sdl_atlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

namespace rt {

namespace {

struct Shelves {
    int page = -1;
    int x = 0, y = 0, shelf_h = 0;
    int used_w = 0;
};

}  // namespace

PackResult shelf_pack(const std::vector<PackItem>& items, int page_size, int gutter) {
    PackResult out;
    out.places.resize(items.size());
    // Tallest first keeps each shelf nearly full in height.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].h > items[b].h; });

    Shelves open;
    auto close_page = [&] {
        if (open.page < 0) return;
        out.pages[static_cast<std::size_t>(open.page)] = PackPage{open.used_w, open.y + open.shelf_h};
        open = Shelves{};
    };
    for (std::size_t i : order) {
        const int pw = std::max(1, items[i].w) + 2 * gutter;
        const int ph = std::max(1, items[i].h) + 2 * gutter;
        PackPlace& place = out.places[i];
        if (pw > page_size || ph > page_size) {
            place = PackPlace{static_cast<int>(out.pages.size()), 0, 0, true};
            out.pages.push_back(PackPage{std::max(1, items[i].w), std::max(1, items[i].h)});
            continue;
        }
        if (open.page >= 0 && open.x + pw > page_size) {  // next shelf
            open.y += open.shelf_h;
            open.x = 0;
            open.shelf_h = 0;
        }
        if (open.page >= 0 && open.y + ph > page_size) close_page();
        if (open.page < 0) {
            open.page = static_cast<int>(out.pages.size());
            out.pages.push_back(PackPage{});
        }
        place = PackPlace{open.page, open.x + gutter, open.y + gutter, false};
        open.x += pw;
        open.shelf_h = std::max(open.shelf_h, ph);
        open.used_w = std::max(open.used_w, open.x);
    }
    close_page();
    return out;
}

// ---------------------------------------------------------------- decoding

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// One frame of a sheet in ARGB8888 with its edge pixels copied outward into
// the gutter, so that linear filtering at the frame's border never picks up a
// neighbour. Converting frame by frame keeps a second copy of a whole sheet
// out of memory.
std::vector<std::uint32_t> frame_with_gutter(const SDL_Surface& sheet, int sx, int sy, int w, int h, int gutter) {
    const int bw = w + 2 * gutter, bh = h + 2 * gutter;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    const int bpp = sheet.format->BytesPerPixel;
    const auto* src = static_cast<const std::uint8_t*>(sheet.pixels) + static_cast<std::ptrdiff_t>(sy) * sheet.pitch +
                      static_cast<std::ptrdiff_t>(sx) * bpp;
    std::uint32_t* inner = out.data() + static_cast<std::size_t>(gutter) * static_cast<std::size_t>(bw) + gutter;
    if (SDL_ConvertPixels(w, h, sheet.format->format, src, sheet.pitch, SDL_PIXELFORMAT_ARGB8888, inner, bw * 4) != 0)
        return {};
    auto row = [&](int y) { return out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bw); };
    for (int y = gutter; y < gutter + h; ++y) {
        std::uint32_t* r = row(y);
        for (int x = 0; x < gutter; ++x) r[x] = r[gutter], r[bw - 1 - x] = r[gutter + w - 1];
    }
    for (int y = 0; y < gutter; ++y) {
        std::copy(row(gutter), row(gutter) + bw, row(y));
        std::copy(row(gutter + h - 1), row(gutter + h - 1) + bw, row(bh - 1 - y));
    }
    return out;
}

}  // namespace

std::size_t DecodedSheet::bytes() const {
    std::size_t n = 0;
    for (const auto& f : frames) n += f.size() * sizeof(std::uint32_t);
    return n;
}

bool png_size(const std::string& path, int& w, int& h, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = path + ": cannot load sprite sheet: the file cannot be opened";
        return false;
    }
    unsigned char head[24] = {};
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(head + 12, head + 16, "IHDR")) {
        error = path + ": cannot load sprite sheet: not a PNG image";
        return false;
    }
    const std::uint32_t pw = big_endian(head + 16), ph = big_endian(head + 20);
    if (pw == 0 || ph == 0 || pw > 1u << 20 || ph > 1u << 20) {
        error = path + ": cannot load sprite sheet: the PNG header gives an impossible size";
        return false;
    }
    w = static_cast<int>(pw), h = static_cast<int>(ph);
    return true;
}

DecodedSheet decode_sheet(const SheetJob& job) {
    DecodedSheet d;
    SurfacePtr raw(IMG_Load(job.path.c_str()));
    if (!raw) {
        d.error = job.path + ": cannot load sprite sheet: " + IMG_GetError();
        return d;
    }
    // Paletted and odd formats are converted whole; the usual RGBA ones frame by frame.
    SurfacePtr sheet(raw->format->BytesPerPixel >= 3 ? raw.release()
                                                     : SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    raw.reset();
    if (!sheet) {
        d.error = job.path + ": cannot convert sprite sheet: " + SDL_GetError();
        return d;
    }
    const int rows = (job.frames + job.columns - 1) / job.columns;
    if (sheet->w != job.columns * job.frame_w || sheet->h != rows * job.frame_h) {
        d.error = job.path + ": the image changed size after start-up";
        return d;
    }
    for (int f = 0; f < job.frames; ++f) {
        d.frames.push_back(frame_with_gutter(*sheet, (f % job.columns) * job.frame_w, (f / job.columns) * job.frame_h,
                                             job.frame_w, job.frame_h, job.gutters[static_cast<std::size_t>(f)]));
        if (d.frames.back().empty()) {
            d.frames.clear();
            d.error = job.path + ": cannot convert sprite sheet: " + SDL_GetError();
            return d;
        }
    }
    return d;
}

void SheetDecoder::start(std::vector<SheetJob> jobs, const std::vector<std::size_t>& order, int workers,
                         std::size_t max_waiting) {
    stop();
    jobs_ = std::move(jobs);
    order_ = order;
    state_.assign(jobs_.size(), State::queued);
    results_.assign(jobs_.size(), DecodedSheet{});
    cursor_ = waiting_bytes_ = 0;
    max_waiting_ = max_waiting;
    stopping_ = false;
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

void SheetDecoder::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
}

bool SheetDecoder::claim_next(std::size_t& index, std::unique_lock<std::mutex>& lock) {
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || waiting_bytes_ < max_waiting_; });
        if (stopping_) return false;
        while (cursor_ < order_.size() && state_[order_[cursor_]] != State::queued) ++cursor_;
        if (cursor_ == order_.size()) return false;
        index = order_[cursor_++];
        state_[index] = State::working;
        return true;
    }
}

void SheetDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t index = 0;
    while (claim_next(index, lock)) {
        lock.unlock();
        DecodedSheet d = decode_sheet(jobs_[index]);
        lock.lock();
        waiting_bytes_ += d.bytes();
        results_[index] = std::move(d);
        state_[index] = State::finished;
        changed_.notify_all();
    }
}

DecodedSheet SheetDecoder::hand_out(std::size_t index) {
    DecodedSheet d = std::move(results_[index]);
    results_[index] = DecodedSheet{};
    state_[index] = State::taken;
    waiting_bytes_ -= std::min(waiting_bytes_, d.bytes());
    changed_.notify_all();
    return d;
}

bool SheetDecoder::take_finished(std::size_t& index, DecodedSheet& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i : order_) {
        if (state_[i] != State::finished) continue;
        index = i;
        out = hand_out(i);
        return true;
    }
    return false;
}

DecodedSheet SheetDecoder::take(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index >= state_.size() || state_[index] == State::taken) return DecodedSheet{};
    if (state_[index] == State::queued) {
        state_[index] = State::taken;
        lock.unlock();
        return decode_sheet(jobs_[index]);
    }
    changed_.wait(lock, [&] { return state_[index] == State::finished; });
    return hand_out(index);
}

}  // namespace rt
