#include "runtime/room_watch.h"

#include <utility>

#include "runtime/errors.h"
#include "runtime/tiled_tiles.h"

namespace rt {

namespace {
// A look at the file's time and size costs a system call: a few times a second is enough.
constexpr long long kFramesBetweenLooks = 5;
}  // namespace

RoomWatch::Stamp RoomWatch::stamp_of(const std::string& file) {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(file, ec);
    s.size = ec ? 0 : std::filesystem::file_size(file, ec);
    return s;
}

bool RoomWatch::between_frames(World& world, Assets& assets) {
    if (frames_++ % kFramesBetweenLooks != 0) return false;
    const std::string& file = world.room_data().file;
    const Stamp now = stamp_of(file);
    if (file != file_) {  // another room: its file as it is now is the one playing
        file_ = file;
        stamp_ = now;
        error_.clear();
        return false;
    }
    if (now == stamp_) return false;
    stamp_ = now;
    return reload(world, assets);
}

bool RoomWatch::reload(World& world, Assets& assets) {
    const int index = world.room_index();
    RoomData fresh;
    try {
        // A fresh shelf: the tileset may have changed on disk too.
        TilesetShelf tilesets(assets.dir + "/tiled");
        fresh = load_tiled_room(file_, assets.sprites, game_.room_names, game_.kind_limits, nullptr, &tilesets);
    } catch (const ContentError& e) {
        error_ = e.what();
        world.log().line("watch: " + error_ + " (the room plays on as it was)");
        return false;
    }
    fresh.index = index;
    fresh.name = world.room_name();
    // The room's instances may point into the old room's paths until they are gone.
    const RoomData old = std::exchange(assets.rooms[static_cast<std::size_t>(index)], std::move(fresh));
    world.set_room_persistent(false);  // a persistent room would come back as it was left
    world.goto_room(index);
    world.apply_requests();
    error_.clear();
    world.log().line("watch: " + file_ + ": reloaded, the room starts again");
    return true;
}

void RoomWatch::draw(Renderer& r, const FontBank& fonts, const Font& font) const {
    if (error_.empty()) return;
    const TextLayout& layout =
        fonts.layout(font, "The room file does not load:#" + error_, -1, r.screen_width() - 64.0);
    const double margin = 16, pad = 10;
    r.set_screen_space();
    r.rect(margin, margin, margin + layout.width + 2 * pad, margin + layout.height + 2 * pad, Color::rgb(0x600000),
           0.85, false);
    r.text(font, layout, margin + pad, margin + pad, HAlign::left, VAlign::top, colors::white, 1, 0);
}

}  // namespace rt
