/*
 * Picks the folder for saved files and builds paths in it. choose_save_dir makes and tests a
 * folder but does not store it: set_save_dir must be given the result before save_path uses it.
 * Until then save_path returns bare file names, which resolve against the working directory.
 */
#include "runtime/save_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace rt {

namespace fs = std::filesystem;

namespace {

std::string& chosen_dir() {
    static std::string dir;
    return dir;
}

std::string from_environment() {
    const char* v = std::getenv(kSaveDirVariable);
    // An unset variable and an empty one count the same: no folder named.
    return v ? v : "";
}

// Creating a file is the only sure test: permissions, read-only mounts and
// full disks all show up here rather than at the first save.
void prove_writable(const std::string& dir) {
    // mkstemp replaces the X's in this very buffer, so the string must be writable, and unlink
    // below then gets the real name.
    std::string probe = (fs::path(dir) / ".write-test-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        throw SaveDirError(dir + ": the save folder cannot be written (" + std::strerror(errno) +
                           "); the game does not start without a place to keep progress");
    close(fd);
    unlink(probe.c_str());
}

void make_folder(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw SaveDirError(dir + ": the save folder cannot be made (" +
                           (ec ? ec.message() : std::string("something else has that name")) +
                           "); the game does not start without a place to keep progress");
}

}  // namespace

std::string save_path(const std::string& file_name) {
    const std::string& dir = chosen_dir();
    return dir.empty() ? file_name : (fs::path(dir) / file_name).string();
}

const std::string& save_dir() { return chosen_dir(); }

void set_save_dir(const std::string& dir) { chosen_dir() = dir; }

bool save_dir_named(const std::string& option) { return !option.empty() || !from_environment().empty(); }

std::string choose_save_dir(const std::string& option, const std::function<std::string()>& per_user_folder) {
    // The option wins over the environment. per_user_folder is called when both are empty, so its
    // work is skipped otherwise.
    std::string dir = !option.empty() ? option : from_environment();
    if (dir.empty()) dir = per_user_folder();
    make_folder(dir);
    prove_writable(dir);
    return dir;
}

}  // namespace rt
