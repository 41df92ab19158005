// Live reload (--watch): while a room is played in the window, a change to
// its file on disk restarts the room from the new file, the hero back at its
// start. A file that no longer loads leaves the room as it was running; its
// error goes to the log and stays on screen until the file loads again.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/app.h"

namespace rt {

class RoomWatch {
public:
    explicit RoomWatch(const GameDefinition& game) : game_(game) {}
    // Between two frames: looks at the current room's file now and then;
    // true when the room was started again from a changed file.
    bool between_frames(World& world, Assets& assets);
    // The error of the last reload that failed, in screen space; nothing when it loaded.
    void draw(Renderer& r, const FontBank& fonts, const Font& font) const;
    const std::string& error() const { return error_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp& o) const { return time == o.time && size == o.size; }
    };
    static Stamp stamp_of(const std::string& file);
    bool reload(World& world, Assets& assets);

    const GameDefinition& game_;
    std::string file_;  // the file looked at, the current room's
    Stamp stamp_;
    std::string error_;
    long long frames_ = 0;
};

}  // namespace rt
