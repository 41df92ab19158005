// The save folder: the one place where the game keeps the player's files
// (save files, recordings, settings). Everything that reads or writes one of
// them names it through save_path(), so the folder is chosen in one place.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace rt {

inline constexpr const char* kSaveDirVariable = "SECONDSELF_SAVE_DIR";

// NAME inside the save folder. Until a folder is chosen (tests and tools that
// run the game in-process), NAME in the working directory.
std::string save_path(const std::string& file_name);
const std::string& save_dir();
void set_save_dir(const std::string& dir);

// A save folder that cannot be made or written: the game must not start and
// lose the player's progress without a word.
class SaveDirError : public std::runtime_error {
public:
    explicit SaveDirError(const std::string& what) : std::runtime_error(what) {}
};

// The folder named by `option` (--save-dir), else by SECONDSELF_SAVE_DIR, else
// `per_user_folder()`, asked only then (the window backend's preference path:
// on Linux $XDG_DATA_HOME/app, else ~/.local/share/app). It is created when
// missing and a file is written to it and removed again; throws SaveDirError
// naming the folder when either fails.
std::string choose_save_dir(const std::string& option, const std::function<std::string()>& per_user_folder);

// True when the folder was named by the player (option or environment).
bool save_dir_named(const std::string& option);

}  // namespace rt
