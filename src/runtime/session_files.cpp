/*
 * Stores the save files a run began with in a folder named after the recording, and later lays
 * them out in a throwaway folder for a replay. Both directions go through copy_existing with the
 * caller's list of names. The seed, room and level pack travel separately: keep_session_saves
 * writes them to session.ini after the copies, and read_session_start reads them back without
 * touching the copies.
 */
#include "runtime/session_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/ini.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "session";

// The copies are saves too: each appears whole, and a link planted in the
// saves folder is replaced, never written through.
void copy_existing(const fs::path& from_dir, const fs::path& to_dir, const std::vector<std::string>& files) {
    // Only listed names are touched: another file already in to_dir is neither replaced nor
    // removed.
    for (const std::string& name : files) {
        std::error_code ec;
        const fs::path to = to_dir / name;
        // With an error_code this answers false instead of throwing, so a source folder that does
        // not exist counts as one without saves.
        if (!fs::is_regular_file(from_dir / name, ec)) {
            fs::remove(to, ec);  // not in the session's saves: no copy of an earlier session stays
            continue;
        }
        std::string error;
        if (!copy_file_replacing((from_dir / name).string(), to.string(), error))
            throw ContentError(to.string() + ": cannot keep a copy of the save file: " + error);
    }
}

}  // namespace

std::string session_saves_folder(const std::string& recording) { return recording + ".saves"; }

void keep_session_saves(const std::string& recording, const std::string& save_dir,
                        const std::vector<std::string>& files, const SessionStart& start) {
    const fs::path folder = session_saves_folder(recording);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false for a folder that already exists, so the outcome is
    // judged by whether the folder is there now.
    if (!fs::is_directory(folder, ec))
        throw ContentError(folder.string() + ": cannot make the folder for the session's save files");
    // An empty save_dir means the working directory. A copy that fails throws here, before
    // session.ini is written.
    copy_existing(save_dir.empty() ? fs::path(".") : fs::path(save_dir), folder, files);
    IniFile session = IniFile::parse("", (folder / kSessionFile).string());
    session.write_string(kSection, "seed", std::to_string(start.seed));
    session.write_string(kSection, "room", start.room);
    session.write_string(kSection, "rooms", start.rooms);
    if (!session.save()) throw ContentError(session.path() + ": cannot write: " + std::strerror(errno));
}

SessionStart read_session_start(const std::string& recording) {
    const fs::path file = fs::path(session_saves_folder(recording)) / kSessionFile;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw ContentError(file.string() + ": missing: a replay needs the save files its recording began with");
    const IniFile session = IniFile::open(file.string());
    if (!session.problems().empty()) throw ContentError(session.problems().front());
    SessionStart start;
    const std::string seed = session.read_string(kSection, "seed", "1");
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // seed.
    errno = 0;
    start.seed = std::strtoull(seed.c_str(), &end, 10);
    // end stops at the first character that is not a digit, so "12x" is refused. The minus needs
    // its own test because strtoull accepts it: "-1" would become 18446744073709551615 without an
    // error.
    if (seed.empty() || *end != '\0' || errno == ERANGE || seed[0] == '-')
        throw ContentError(file.string() + ": seed is not a whole number: '" + seed + "'");
    start.room = session.read_string(kSection, "room", "");
    start.rooms = session.read_string(kSection, "rooms", "");
    return start;
}

ReplaySaves::ReplaySaves(const std::string& recording, const std::vector<std::string>& files) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so they must come last and the string must be
    // writable.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/secondself-replay-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw ContentError(pattern + ": cannot make a temporary save folder: " + std::strerror(errno));
    folder_ = pattern;
    // The destructor does not run when a constructor throws, so a failed copy has to remove the
    // new folder here.
    try {
        copy_existing(session_saves_folder(recording), folder_, files);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        throw;
    }
}

ReplaySaves::~ReplaySaves() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

}  // namespace rt
