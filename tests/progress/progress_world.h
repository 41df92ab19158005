// The real game in-process, for the progress routines: the game's own rooms,
// kinds and globals, run in a fresh working directory of its own so that save
// files never leak from one test into another.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/app.h"
#include "runtime/ini.h"
#include "runtime/save_dir.h"
#include "runtime/world.h"
#include "shell/globals.h"
#include "shell/rooms.h"

namespace progress_test {

// Every key of a store with its value, to compare two stores' contents.
using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Values are copied, so the result can outlive the store.
inline Entries entries_of(const rt::IniFile& ini) {
    Entries out;
    for (const std::string& section : ini.section_names())
        for (const std::string& key : ini.key_names(section))
            out[{section, key}] = std::string(*ini.find(section, key));
    return out;
}

// Loaded once, on the first call, and shared by all worlds of the process. It is never deleted, so
// the reference stays valid until exit.
inline rt::Assets& game_assets() {
    static rt::Assets* assets = [] {
        auto* a = new rt::Assets;
        rt::load_assets(*a, game::definition(), SS_ASSET_DIR, "", false);
        return a;
    }();
    return *assets;
}

// The working directory and the save directory belong to the whole process, so only one of these
// may live at a time.
class ProgressWorld {
public:
    explicit ProgressWorld(int room) : previous_(std::filesystem::current_path()) {
        static int counter = 0;
        // The process id separates test programs running side by side, and the counter separates
        // the worlds within one.
        dir_ = std::filesystem::temp_directory_path() /
               ("ss_progress_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        // Both directories must be set before the world is created and started, so that it already
        // finds them in place.
        rt::set_save_dir(dir_.string());
        world_ = std::make_unique<rt::World>(game_assets(), game::definition().make_hooks(), 1);
        world_->log().set_quiet(true);
        world_->start(room);
    }
    ~ProgressWorld() {
        // The world goes first, while its directory still exists. The old working directory is
        // restored before the removal, and the error code keeps a failed removal from throwing out
        // of a destructor.
        world_.reset();
        rt::set_save_dir("");
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ProgressWorld(const ProgressWorld&) = delete;
    ProgressWorld& operator=(const ProgressWorld&) = delete;

    rt::World& world() { return *world_; }
    game::Globals& globals() { return game::globals(*world_); }
    const std::filesystem::path& dir() const { return dir_; }

    void go_to(int room) {
        world_->goto_room(room);
        // Carries out the room change at once, without running a frame.
        world_->apply_requests();
    }
    void frame() { world_->run_frame(); }

    void write(const std::string& name, const std::string& contents) const {
        // Binary mode keeps line ends and damaged bytes as given. The temporary stream closes at
        // the end of the statement, so the game can read the full contents right away.
        std::ofstream(dir_ / name, std::ios::binary) << contents;
    }
    // A missing file also reads as an empty string; exists() tells the two apart.
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::World> world_;
};

}  // namespace progress_test
