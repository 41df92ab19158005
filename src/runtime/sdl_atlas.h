// Shelf packing of sprite frames into a few large texture pages, so that most
// sprites share one texture and the renderer can send them in one batch; and
// the decoding of sprite sheets that fills those pages.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rt {

struct PackItem {
    int w = 0, h = 0;
};

struct PackPlace {
    int page = 0;
    int x = 0, y = 0;    // the item's top-left corner on its page, inside its gutter
    bool alone = false;  // too big to share: the page is exactly the item, no gutter
};

struct PackPage {
    int w = 0, h = 0;
};

struct PackResult {
    std::vector<PackPlace> places;  // one per item, in item order
    std::vector<PackPage> pages;
};

// Each shared item gets `gutter` pixels of border on every side (for edge
// copies that keep filtering from reading a neighbour). Pages are at most
// page_size square and only as large as their content.
PackResult shelf_pack(const std::vector<PackItem>& items, int page_size, int gutter);

}  // namespace rt

// ---------------------------------------------------------------- filling the pages
//
// Decoding the sprite sheets is most of the start-up, so it happens on worker
// threads while the game runs; the renderer uploads finished sheets a little
// per frame, and a sheet needed for drawing before its turn is taken at once
// (awaited, or decoded on the spot), so nothing is ever drawn half-loaded.

namespace rt {

// The part of one frame that holds visible pixels, in the frame's pixels.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The visible part of every frame of a sheet, from the `<sheet>.frames` file
// the art tool writes beside it: one "x y w h" line per frame. False, with a
// message naming the file (and the line), when the file is missing or
// damaged or a part lies outside its frame.
bool read_visible_parts(const std::string& path, int frame_w, int frame_h, int frames, std::vector<FrameRect>& out,
                        std::string& error);

struct SheetJob {
    std::string path;
    int frame_w = 1, frame_h = 1, columns = 1;
    std::vector<FrameRect> parts;  // per frame: the part that goes on the page
    std::vector<int> gutters;      // per frame: the border of edge copies around it
    // The part is kept at 1/shrink of its size in each direction: a sprite
    // shown at half size needs no more pixels than that.
    int shrink = 1;
    // What decoding holds at its peak: one band of frames and the parts cut.
    std::size_t peak_bytes() const;
};

// The size on its page of a part `n` pixels long kept at 1/shrink.
inline int shrunk_size(int n, int shrink) { return (n + shrink - 1) / shrink; }

// Frames of one sheet, each with its gutter, row by row; or why it failed.
struct DecodedSheet {
    std::vector<std::vector<std::uint32_t>> frames;  // ARGB8888
    std::string error;
    std::size_t bytes() const;
};

// The pixel size of a PNG from its header alone; false with a message when the
// file is missing or is not a PNG.
bool png_size(const std::string& path, int& w, int& h, std::string& error);
// `cancel`, when given and set, stops the decoding between bands of frames
// (the result is then an error nobody reads).
DecodedSheet decode_sheet(const SheetJob& job, const std::atomic<bool>* cancel = nullptr);

// Sheets are decoded by key (the sprite they belong to), in the order last
// asked for.
class SheetDecoder {
public:
    SheetDecoder() = default;
    ~SheetDecoder() { stop(); }
    SheetDecoder(const SheetDecoder&) = delete;
    SheetDecoder& operator=(const SheetDecoder&) = delete;

    // Workers for sheets 0..keys-1, holding at most about max_bytes in sheets
    // being decoded and finished sheets that nobody has taken yet (a sheet
    // larger than that is decoded alone). Nothing is decoded until asked for.
    void start(std::size_t keys, int workers, std::size_t max_bytes);
    // Every job at once, decoded in `order`.
    void start(std::vector<SheetJob> jobs, const std::vector<std::size_t>& order, int workers, std::size_t max_bytes);
    // The sheets to decode now, first things first, in place of those asked
    // for before: a sheet no longer asked for is not decoded, or its finished
    // copy is let go. A sheet handed out before is decoded again when asked.
    void request(std::vector<std::pair<std::size_t, SheetJob>> jobs);
    void stop();
    // A finished sheet that is waiting, if any; never blocks on decoding.
    bool take_finished(std::size_t& index, DecodedSheet& out);
    // Sheet `index` now: awaited when it is being decoded, decoded on the spot
    // when it is only queued. When nobody asked for it (or it was handed out
    // already), `otherwise` is decoded on the spot, or nothing is returned.
    // `waited`: whether it was not finished yet.
    DecodedSheet take(std::size_t index, const SheetJob* otherwise = nullptr, bool* waited = nullptr);

private:
    enum class State { idle, queued, working, finished, taken };
    struct Entry {
        SheetJob job;
        State state = State::idle;
        DecodedSheet result;
    };
    void work();
    bool claim_next(std::size_t& index, std::unique_lock<std::mutex>& lock);
    DecodedSheet hand_out(std::size_t index);
    void drop_result(Entry& e);

    std::vector<Entry> entries_;
    std::vector<std::size_t> order_;  // keys asked for, first things first
    std::vector<bool> asked_;         // by key: in order_
    std::size_t held_bytes_ = 0, max_bytes_ = 0;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};  // set with stopping_, read by decoding outside the lock
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

}  // namespace rt
