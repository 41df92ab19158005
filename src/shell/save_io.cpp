/*
 * Carries each edit of a save file through one guarded sequence: check that the file can be read,
 * open it, let the callback edit it, back up a damaged original, then save. A failed check or
 * backup returns before the save could replace the file. Both update functions share this path,
 * and a false result comes with a line on standard error.
 */
#include "shell/save_io.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/files.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// True when the file is there but the reader had to give up on it as a
// whole; saving over it would replace the player's progress with nothing.
bool unreadable_as_a_whole(const std::string& name) {
    std::error_code ec;
    fs::file_status st = fs::status(name, ec);
    // Asking about a missing file may set ec too, so that one error counts as readable and a new
    // save can begin; another error, such as a refused folder, counts as unreadable.
    if (ec || !fs::exists(st)) return ec && ec != std::errc::no_such_file_or_directory;
    if (!fs::is_regular_file(st)) return true;
    std::uintmax_t size = fs::file_size(name, ec);
    if (ec || size > rt::IniFile::kMaxFileBytes) return true;
    // Status and size can succeed on a file the player may not read, so opening it is the last
    // test.
    return !std::ifstream(name, std::ios::binary).is_open();
}

}  // namespace

void report_save_problem(const std::string& message) { std::fprintf(stderr, "secondself: %s\n", message.c_str()); }

rt::IniFile open_save_file(const std::string& name) {
    rt::IniFile ini = rt::IniFile::open(name);
    for (const std::string& problem : ini.problems()) report_save_problem(problem);
    return ini;
}

bool update_save_file(const std::string& name, const std::function<void(rt::IniFile&)>& change) {
    return update_save_file_if_changed(name, [&](rt::IniFile& ini) {
        change(ini);
        return true;
    });
}

bool update_save_file_if_changed(const std::string& name, const std::function<bool(rt::IniFile&)>& change) {
    if (unreadable_as_a_whole(name)) {
        report_save_problem(name + ": cannot be read, so it is left as it is and this change is not saved");
        return false;
    }
    rt::IniFile ini = open_save_file(name);
    // Leaves before the backup and the save; whatever the callback did to ini is dropped with it.
    if (!change(ini)) return true;
    if (!ini.problems().empty()) {
        std::string why;
        if (!rt::copy_file_replacing(name, name + ".bak", why)) {
            report_save_problem(name + ": could not keep a copy of the damaged file (" + why + "); not saved");
            return false;
        }
        report_save_problem(name + ": the damaged file was copied to " + name + ".bak");
    }
    std::string why;
    if (!ini.save(why)) {
        report_save_problem(name + ": could not be saved (" + why + "); the previous file is unchanged");
        return false;
    }
    return true;
}

}  // namespace game
