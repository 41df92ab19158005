// Seeded random damage to the save files, read and saved by the game's own
// routines: nothing crashes, every value read is one the game can use, every
// report names the file, and a save keeps every key the damaged file held.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "progress/save_files.h"
#include "progress_world.h"
#include "runtime/save_dir.h"
#include "support/mutator.h"

namespace {

using progress_test::Entries;
using progress_test::entries_of;

// The seed mixes comments, spaces around the equals sign, a quoted value and a foreign section, so
// that the mutations start from varied syntax.
const std::string kStars =
    "; my stars\n[stars]\nworld1_level7a=1\nworld1_level9 = 1\nworld2_level4=\"1\"\n# more later\n[other]\nk=v\n";
// Starts with a UTF-8 byte order mark and uses CRLF line ends. The bracket also ends the last hex
// escape, which would swallow any hex digit that followed it.
const std::string kUnlocked = "\xEF\xBB\xBF[unlocked]\r\nworld1_level2=1\r\nworld1_level5=1\r\nworld1_level5a=1\r\n";

// No output at all passes. A failed ASSERT leaves only this function, so the test itself must look
// for fatal failures.
void check_reports(const std::string& err, const std::string& file) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) ASSERT_EQ(line.rfind("secondself: " + file, 0), 0u) << line;
}

void check_save(progress_test::ProgressWorld& pw, const std::string& file, const std::string& text) {
    pw.write(file, text);
    testing::internal::CaptureStderr();
    game::read_unlocked_levels(pw.world());
    const int stars = game::read_stars(pw.world());
    const double star = game::read_star(pw.world());
    // Parsed from the text in memory, because the save below rewrites the file.
    const rt::IniFile before = rt::IniFile::parse(text, file);
    const bool saved =
        game::update_save_file(rt::save_path(file), [](rt::IniFile& ini) { ini.write_string("fuzz", "written", "1"); });
    const std::string err = testing::internal::GetCapturedStderr();
    check_reports(err, rt::save_path(file));
    const game::Globals& g = pw.globals();
    for (double flag : {g.W1L1, g.W1L2, g.W1L3, g.W1L4, g.W1L5, g.W1L6, g.W1L7, g.W1L8, g.W1L9})
        ASSERT_TRUE(std::isfinite(flag));
    ASSERT_GE(stars, 0);
    ASSERT_LE(stars, 7);
    ASSERT_TRUE(star == 0 || star == 1) << star;
    ASSERT_TRUE(saved) << err;
    const rt::IniFile after = rt::IniFile::open(file);
    ASSERT_TRUE(after.problems().empty()) << after.problems().front();
    Entries want = entries_of(before);
    // The save's own key is the only difference allowed between the old and new contents.
    want[{"fuzz", "written"}] = "1";
    ASSERT_EQ(entries_of(after), want);
    // If parsing found problems, the damaged text must survive byte for byte in the backup.
    if (!before.problems().empty()) {
        ASSERT_EQ(pw.read(file + ".bak"), text);
    }
    for (const auto& e : std::filesystem::directory_iterator(pw.dir()))
        ASSERT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(FuzzSaveFiles, DamagedSavesReadAsUsableValuesAndLoseNoKeyWhenSaved) {
    fuzz::Mutator mutator(fuzz::seed(0x5a7e5));
    progress_test::ProgressWorld pw(game::world1_level9);
    const int cases = fuzz::cases(600);
    for (int i = 0; i < cases; ++i) {
        const bool stars = i % 2 == 0;
        const std::string file = stars ? game::kStarsFile : game::kUnlockedFile;
        // Of ten cases, five mutate the stars, four mutate the unlocks and one writes garbage as
        // the unlock file.
        const std::string text = i % 10 == 9 ? mutator.garbage() : mutator.mutate(stars ? kStars : kUnlocked);
        SCOPED_TRACE("case " + std::to_string(i));
        check_save(pw, file, text);
        // Stops at the first bad case, since an ASSERT in the helper does not end this loop.
        if (HasFatalFailure()) return;
        std::filesystem::remove(pw.dir() / file);
        // A backup left behind could pass for the next case's own.
        std::filesystem::remove(pw.dir() / (file + ".bak"));
    }
}

}  // namespace
