// The save files a recorded session began with, kept beside its recording in
// "<recording>.saves/", with how the session was started (seed, first room,
// level pack) in "session.ini" there; and the temporary save folder that a
// replay restores them into.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct SessionStart {
    std::uint64_t seed = 1;
    std::string room;   // empty: the game's own start
    std::string rooms;  // level pack folder, empty for none
};

inline constexpr const char* kSessionFile = "session.ini";
std::string session_saves_folder(const std::string& recording);

// Copies each of `files` that exists in `save_dir` into the recording's saves
// folder (made if missing), replacing copies of an earlier session, and writes
// session.ini. Throws ContentError naming the file that could not be written.
void keep_session_saves(const std::string& recording, const std::string& save_dir,
                        const std::vector<std::string>& files, const SessionStart& start);

// Throws ContentError when the recording has no readable saves folder.
SessionStart read_session_start(const std::string& recording);

// A fresh folder under the system's temporary folder holding the copies kept
// for the recording; removed with everything in it when this goes.
class ReplaySaves {
public:
    ReplaySaves(const std::string& recording, const std::vector<std::string>& files);
    ~ReplaySaves();
    ReplaySaves(const ReplaySaves&) = delete;
    ReplaySaves& operator=(const ReplaySaves&) = delete;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace rt
