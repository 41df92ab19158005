/*
 * Packs sprite frames into texture pages and decodes the PNG sheets that fill them. Packing is
 * arithmetic on sizes; decoding cuts each frame's visible part out of a band of rows, shrinks it
 * if asked and surrounds it with copies of its edge pixels. SheetDecoder does this on worker
 * threads: request() queues sheets, workers claim them within a byte budget, and take_finished()
 * or take() hands the results over. While workers run, one mutex guards the entries, order and
 * byte count, and one condition variable signals changes to them. start() must come before
 * request(), which ignores keys beyond the number given there.
 */
#include "runtime/sdl_atlas.h"

#include "runtime/png_rows.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>

namespace rt {

namespace {

// The page being filled: page is -1 while none is open, x and y are the next free corner, shelf_h
// is the tallest item on the current shelf and used_w the widest shelf so far.
struct Shelves {
    int page = -1;
    int x = 0, y = 0, shelf_h = 0;
    int used_w = 0;
};

}  // namespace

// With pages of 64 and a gutter of 1, items 30x20, 30x10 and 10x10 take up 32x22, 32x12 and 12x12.
// The first two share a shelf, at x 1 and 33; the third would reach 76, so it starts a shelf at y
// 22 and is placed at (1, 23). The page closes at 64x34.
PackResult shelf_pack(const std::vector<PackItem>& items, int page_size, int gutter) {
    PackResult out;
    out.places.resize(items.size());
    // Tallest first keeps each shelf nearly full in height.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].h > items[b].h; });

    Shelves open;
    // The entry in out.pages is made when a page opens, which fixes its index, and gets its size
    // here once the content is known.
    auto close_page = [&] {
        if (open.page < 0) return;
        out.pages[static_cast<std::size_t>(open.page)] = PackPage{open.used_w, open.y + open.shelf_h};
        open = Shelves{};
    };
    for (std::size_t i : order) {
        const int pw = std::max(1, items[i].w) + 2 * gutter;
        const int ph = std::max(1, items[i].h) + 2 * gutter;
        PackPlace& place = out.places[i];
        // An item that cannot fit with its gutter gets a page of its own. The open page stays
        // open, so smaller items go on filling it.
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

std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A w x h part of an ARGB8888 band with its edge pixels copied outward into
// the gutter, so that linear filtering at the part's border never picks up a
// neighbour on the page.
std::vector<std::uint32_t> part_with_gutter(const std::uint32_t* src, std::size_t pitch, int w, int h, int gutter) {
    const int bw = w + 2 * gutter, bh = h + 2 * gutter;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    auto row = [&](int y) { return out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bw); };
    for (int y = 0; y < h; ++y) {
        // pitch is counted in pixels, not bytes. With a gutter of 1 the row "a b" becomes "a a b
        // b"; the part must be at least one pixel each way for from[0] and from[w - 1] to exist.
        const std::uint32_t* from = src + static_cast<std::size_t>(y) * pitch;
        std::uint32_t* r = row(gutter + y);
        std::copy(from, from + w, r + gutter);
        for (int x = 0; x < gutter; ++x) r[x] = from[0], r[bw - 1 - x] = from[w - 1];
    }
    // Whole rows are copied after their side gutters are filled, so the corners take the part's
    // corner pixels.
    for (int y = 0; y < gutter; ++y) {
        std::copy(row(gutter), row(gutter) + bw, row(y));
        std::copy(row(gutter + h - 1), row(gutter + h - 1) + bw, row(bh - 1 - y));
    }
    return out;
}

// Every shrink x shrink block of the part becomes one pixel: its colour
// weighted by coverage, so that transparent pixels (of any colour) do not
// darken the edges, and its alpha the block's mean. A block cut by the part's
// right or bottom edge averages the pixels it has.
std::vector<std::uint32_t> shrunk_part(const std::uint32_t* src, std::size_t pitch, int w, int h, int shrink) {
    // Rounding up still leaves every block starting inside the part, so n is at least 1 in the
    // division below.
    const int sw = shrunk_size(w, shrink), sh = shrunk_size(h, shrink);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    for (int by = 0; by < sh; ++by)
        for (int bx = 0; bx < sw; ++bx) {
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int y = by * shrink; y < std::min(h, (by + 1) * shrink); ++y)
                for (int x = bx * shrink; x < std::min(w, (bx + 1) * shrink); ++x) {
                    const std::uint32_t p = src[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)];
                    const std::uint64_t pa = p >> 24;
                    a += pa, r += pa * ((p >> 16) & 0xFF), g += pa * ((p >> 8) & 0xFF), b += pa * (p & 0xFF), ++n;
                }
            // A 2x2 block with one opaque red pixel and three clear ones has a = 255 and r =
            // 65025: red comes out as (65025 + 127) / 255 = 255 and alpha as (255 + 2) / 4 = 64. A
            // fully clear block gets colour 0 instead of a division by zero.
            const auto channel = [&](std::uint64_t sum) { return a ? (sum + a / 2) / a : 0; };
            const std::uint64_t alpha = (a + n / 2) / n;
            out[static_cast<std::size_t>(by) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(bx)] =
                static_cast<std::uint32_t>(alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b));
        }
    return out;
}

std::vector<std::uint32_t> page_part(const std::uint32_t* src, std::size_t pitch, int w, int h, int gutter,
                                     int shrink) {
    if (shrink <= 1) return part_with_gutter(src, pitch, w, h, gutter);
    const std::vector<std::uint32_t> small = shrunk_part(src, pitch, w, h, shrink);
    const int sw = shrunk_size(w, shrink);
    return part_with_gutter(small.data(), static_cast<std::size_t>(sw), sw, shrunk_size(h, shrink), gutter);
}

}  // namespace

bool read_visible_parts(const std::string& path, int frame_w, int frame_h, int frames, std::vector<FrameRect>& out,
                        std::string& error) {
    out.assign(static_cast<std::size_t>(std::max(0, frames)), FrameRect{0, 0, frame_w, frame_h});
    std::ifstream in(path);
    if (!in) {
        error = path + ": missing or unreadable; every drawn sheet needs its list of visible parts (artgen writes it)";
        return false;
    }
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& problem) {
        error = path + ": line " + std::to_string(number) + ": " + problem;
        return false;
    };
    for (FrameRect& r : out) {
        ++number;
        if (!std::getline(in, line)) return fail("the file ends before frame " + std::to_string(number));
        std::istringstream fields(line);
        std::string rest;
        if (!(fields >> r.x >> r.y >> r.w >> r.h) || (fields >> rest))
            return fail("expected four whole numbers \"x y w h\"");
        // Subtracting keeps large numbers in the file from overflowing, as r.x + r.w could. In a
        // frame 32 wide, x 30 with w 2 passes and w 3 is refused.
        if (r.x < 0 || r.y < 0 || r.w < 1 || r.h < 1 || r.w > frame_w - r.x || r.h > frame_h - r.y)
            return fail("the part lies outside its " + std::to_string(frame_w) + "x" + std::to_string(frame_h) +
                        " frame");
    }
    ++number;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) return fail("more lines than frames");
    return true;
}

// Parts are counted at full size even when shrink is above 1. The sum depends on the job alone, so
// work() can subtract exactly what claim_next() added.
std::size_t SheetJob::peak_bytes() const {
    const std::size_t frames = parts.size();
    std::size_t n =
        static_cast<std::size_t>(columns) * static_cast<std::size_t>(frame_w) * static_cast<std::size_t>(frame_h);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t g = 2 * static_cast<std::size_t>(gutters[f]);
        n += (static_cast<std::size_t>(parts[f].w) + g) * (static_cast<std::size_t>(parts[f].h) + g);
    }
    return n * sizeof(std::uint32_t);
}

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
    // A PNG begins with 8 signature bytes, then the IHDR chunk's 4-byte length and 4-byte name, so
    // width and height stand at bytes 16 and 20.
    unsigned char head[24] = {};
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(head + 12, head + 16, "IHDR")) {
        error = path + ": cannot load sprite sheet: not a PNG image";
        return false;
    }
    const std::uint32_t pw = big_endian(head + 16), ph = big_endian(head + 20);
    // The limit of 1048576 a side keeps the casts to int in range. w and h are written only on
    // success.
    if (pw == 0 || ph == 0 || pw > 1u << 20 || ph > 1u << 20) {
        error = path + ": cannot load sprite sheet: the PNG header gives an impossible size";
        return false;
    }
    w = static_cast<int>(pw), h = static_cast<int>(ph);
    return true;
}

// The sheet is read one band of frames at a time, so decoding holds one band
// besides the parts already cut.
DecodedSheet decode_sheet(const SheetJob& job, const std::atomic<bool>* cancel) {
    DecodedSheet d;
    auto failed = [&](const std::string& problem) {
        d.frames.clear();
        d.error = job.path + ": cannot load sprite sheet: " + problem;
        return d;
    };
    PngRows png(job.path);
    if (!png.ok()) return failed(png.error());
    const int frames = static_cast<int>(job.parts.size());
    // Rounded up for a last row that is not full: 10 frames in 4 columns make 3 rows.
    const int rows = (frames + job.columns - 1) / job.columns;
    if (png.width() != job.columns * job.frame_w || png.height() != rows * job.frame_h) {
        d.error = job.path + ": the image changed size after start-up";
        return d;
    }
    const auto pitch = static_cast<std::size_t>(png.width());
    std::vector<std::uint32_t> band(pitch * static_cast<std::size_t>(job.frame_h));
    for (int f = 0; f < frames; ++f) {
        if (f % job.columns == 0 && cancel && cancel->load(std::memory_order_relaxed)) return failed("cancelled");
        if (f % job.columns == 0)
            for (int y = 0; y < job.frame_h; ++y)
                if (!png.next(band.data() + static_cast<std::size_t>(y) * pitch))
                    return failed(png.error().empty() ? "the image ends early" : png.error());
        const FrameRect& part = job.parts[static_cast<std::size_t>(f)];
        // Frame 5 of a 4-column sheet with 32-pixel frames is in column 1, so a part at x 3 starts
        // at pixel 35 of its row. The band already holds this frame's row of frames, so only the
        // column matters.
        const std::uint32_t* corner = band.data() + static_cast<std::size_t>(part.y) * pitch +
                                      static_cast<std::size_t>((f % job.columns) * job.frame_w + part.x);
        d.frames.push_back(
            page_part(corner, pitch, part.w, part.h, job.gutters[static_cast<std::size_t>(f)], job.shrink));
    }
    return d;
}

void SheetDecoder::start(std::size_t keys, int workers, std::size_t max_bytes) {
    // The old workers are joined before the shared fields are reset without the lock; the new ones
    // start last, when everything they read is set.
    stop();
    entries_.assign(keys, Entry{});
    asked_.assign(keys, false);
    order_.clear();
    held_bytes_ = 0;
    max_bytes_ = max_bytes;
    stopping_ = false;
    cancel_ = false;
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

void SheetDecoder::start(std::vector<SheetJob> jobs, const std::vector<std::size_t>& order, int workers,
                         std::size_t max_bytes) {
    start(jobs.size(), workers, max_bytes);
    std::vector<std::pair<std::size_t, SheetJob>> wanted;
    for (std::size_t i : order) wanted.emplace_back(i, std::move(jobs[i]));
    request(std::move(wanted));
}

void SheetDecoder::stop() {
    {
        // Set under the lock so that a worker about to wait cannot miss it. The joins come after
        // the lock is released, since workers need it to finish.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        cancel_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
}

// The caller holds mutex_. The min keeps the unsigned count from wrapping below zero.
void SheetDecoder::drop_result(Entry& e) {
    held_bytes_ -= std::min(held_bytes_, e.result.bytes());
    e.result = DecodedSheet{};
}

// Sheets asked for before and not now are no longer decoded, and their
// finished copies are let go; sheets being decoded are finished all the same.
void SheetDecoder::request(std::vector<std::pair<std::size_t, SheetJob>> jobs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.assign(entries_.size(), false);
        for (const auto& [key, job] : jobs)
            if (key < entries_.size()) asked_[key] = true;
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            Entry& e = entries_[k];
            if (e.state == State::queued) e.state = State::idle;
            if (e.state == State::finished && !asked_[k]) {
                drop_result(e);
                e.state = State::idle;
            }
        }
        order_.clear();
        for (auto& [key, job] : jobs) {
            if (key >= entries_.size()) continue;
            Entry& e = entries_[key];
            // A sheet being decoded or already finished keeps its job and result, so asking again
            // does not decode it twice. A key repeated in the list keeps its first job.
            if (e.state == State::idle || e.state == State::taken) {
                e.job = std::move(job);
                e.state = State::queued;
            }
            order_.push_back(key);
        }
    }
    changed_.notify_all();
}

// Sheets are claimed in order, each once the bytes held would stay within
// the budget, so a large sheet waits until it can be decoded alone.
bool SheetDecoder::claim_next(std::size_t& index, std::unique_lock<std::mutex>& lock) {
    std::size_t next = order_.size();
    changed_.wait(lock, [&] {
        if (stopping_) return true;
        next = 0;
        while (next < order_.size() && entries_[order_[next]].state != State::queued) ++next;
        if (next == order_.size()) return false;
        // Only the first queued sheet is weighed, so the order holds even when a later one would
        // fit: with 60 of 100 bytes held, a sheet of 50 waits. With nothing held any sheet may go,
        // or one larger than the budget would never start.
        return held_bytes_ == 0 || held_bytes_ + entries_[order_[next]].job.peak_bytes() <= max_bytes_;
    });
    if (stopping_) return false;
    index = order_[next];
    entries_[index].state = State::working;
    held_bytes_ += entries_[index].job.peak_bytes();
    return true;
}

void SheetDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t index = 0;
    while (claim_next(index, lock)) {
        const SheetJob job = entries_[index].job;
        lock.unlock();
        DecodedSheet d = decode_sheet(job, &cancel_);
        lock.lock();
        Entry& e = entries_[index];
        // The reservation for the peak gives way to the size of the result. A failed sheet that is
        // still asked for also becomes finished, with no frames, and its error reaches the caller
        // that way.
        held_bytes_ -= std::min(held_bytes_, job.peak_bytes());
        // A sheet nobody asks for any more is let go at once: held, it would
        // count against the budget and stop the sheets asked for now.
        if (asked_[index]) {
            held_bytes_ += d.bytes();
            e.result = std::move(d);
            e.state = State::finished;
        } else {
            e.state = State::idle;
        }
        changed_.notify_all();
    }
}

// Called with mutex_ held. The freed bytes may let a waiting worker claim its sheet, hence the
// notify; the taken state lets a later request() queue this one again.
DecodedSheet SheetDecoder::hand_out(std::size_t index) {
    Entry& e = entries_[index];
    DecodedSheet d = std::move(e.result);
    e.result = DecodedSheet{};
    e.state = State::taken;
    held_bytes_ -= std::min(held_bytes_, d.bytes());
    changed_.notify_all();
    return d;
}

// Asked every frame: the list is the few dozen sheets of the rooms at hand.
bool SheetDecoder::take_finished(std::size_t& index, DecodedSheet& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i : order_) {
        if (entries_[i].state != State::finished) continue;
        index = i;
        out = hand_out(i);
        return true;
    }
    return false;
}

DecodedSheet SheetDecoder::take(std::size_t index, const SheetJob* otherwise, bool* waited) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (waited) *waited = false;
    if (index >= entries_.size()) return otherwise ? decode_sheet(*otherwise) : DecodedSheet{};
    Entry& e = entries_[index];
    if (e.state == State::idle || e.state == State::taken) {
        lock.unlock();
        return otherwise ? decode_sheet(*otherwise) : DecodedSheet{};
    }
    if (waited) *waited = e.state != State::finished;
    if (e.state == State::queued) {
        // Marked under the lock so that no worker claims the sheet too. This decoding is outside
        // the byte budget, and stop() does not cut it short.
        e.state = State::taken;
        const SheetJob job = e.job;
        lock.unlock();
        return decode_sheet(job);
    }
    changed_.wait(lock, [&] { return e.state == State::finished; });
    return hand_out(index);
}

}  // namespace rt
