/*
 * Checks how a replay recording is written to an INI file, read back and bounded in size, along
 * with the number map that holds each channel in memory. Made-up runs fill nine channel maps, the
 * writer turns them into one section per channel, and the tests inspect the file either through
 * the INI parser or by loading it back. The position passed to the writer is one past the last
 * key, so a run with pos = n + 1 yields keys 1 to n. Tests that touch disk use the fixture's
 * temporary directory, while the others parse or serialize text in memory. Fallbacks such as -9 or
 * "?" lie outside what a channel holds, so an absent key can't pass for a stored value.
 */
#include "replay/recording.h"

#include "runtime/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Comparing bit patterns instead of doubles tells -0.0 from 0.0, which == treats as equal. The
// copy through memcpy avoids the undefined behaviour of reading a double through an integer
// pointer.
std::uint64_t bits_of(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Recording files live in the working directory, so each test gets its own.
class RecordingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can fail: TearDown runs even when the assertion below ends SetUp
        // early, and it needs this path to go back to.
        old_cwd_ = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "ss_rec_XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // tmpl holds the real directory name only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the directory before deleting it, so the process is never left with a removed
        // working directory. The error_code overload keeps a failed cleanup from throwing out of
        // TearDown.
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static void spill(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller reads it. Any earlier contents are replaced.
        std::ofstream(name, std::ios::binary) << text;
    }

private:
    fs::path old_cwd_;
    fs::path dir_;
};

// What frame f of a run puts in channel c: a distinct value per frame, with
// real stick values in the last channel.
double input_of(size_t channel, long frame) {
    if (channel == 8) return std::sin(static_cast<double>(frame) * 0.37);
    return ((frame * 7 + static_cast<long>(channel) * 3) % 5 == 0) ? 1.0 : 0.0;
}

// The hero's counter starts at 1 and rises before each frame's inputs are
// stored, so frame f lands under f + 1; leaving on frame n leaves pos = n + 1.
struct HeroRun {
    replay::Channels channels;
    long pos = 1;
    explicit HeroRun(long frames) {
        for (long frame = 1; frame <= frames; ++frame) {
            ++pos;
            if (frame == frames) break;  // the exit frame's inputs are never stored
            for (size_t c = 0; c < 9; ++c) channels.maps[c].set(pos, input_of(c, frame));
        }
    }
};

// Keys come in numeric order, "9" before "10", and are compared as a whole list, so a missing,
// extra or misplaced key in a section fails the test.
std::vector<std::string> keys_one_to(long n) {
    std::vector<std::string> keys;
    for (long k = 1; k <= n; ++k) keys.push_back(std::to_string(k));
    return keys;
}

TEST_F(RecordingFiles, ExitOnFrame300WritesKeys1To300) {
    // After 300 increments pos is 301. The maps hold keys 2 to 300 for frames 1 to 299; key 1 was
    // never set, so the writer has to supply it as "0".
    const HeroRun run(300);
    ASSERT_TRUE(replay::write_recording("world1_level5", run.channels, run.pos));
    const auto file = rt::IniFile::open("world1_level5.ini");
    EXPECT_EQ(file.section_names(),
              std::vector<std::string>(replay::kChannelNames.begin(), replay::kChannelNames.end()));
    for (size_t c = 0; c < 9; ++c) {
        const auto name = replay::kChannelNames[c];
        EXPECT_EQ(file.key_names(name), keys_one_to(300)) << name;
        EXPECT_EQ(file.read_string(name, "1", "?"), "0") << name;
        // Key 300 holds frame 299, one less than the key. Exact equality also demands that the
        // sine values survive the trip through text.
        EXPECT_EQ(file.read_real(name, "300", -9), input_of(c, 299)) << name;
        EXPECT_EQ(file.read_real(name, "2", -9), input_of(c, 1)) << name;
    }
}

TEST_F(RecordingFiles, ExitOnTheFirstFrameWritesOnlyKey1) {
    // The loop breaks before storing anything, so the maps are empty and the single key written
    // comes from pos alone.
    const HeroRun run(1);
    ASSERT_EQ(run.pos, 2);
    ASSERT_TRUE(replay::write_recording("Main_Screen", run.channels, run.pos));
    const auto file = rt::IniFile::open("Main_Screen.ini");
    for (const auto name : replay::kChannelNames) {
        EXPECT_EQ(file.key_names(name), keys_one_to(1)) << name;
        EXPECT_EQ(file.read_string(name, "1", "?"), "0") << name;
    }
}

TEST_F(RecordingFiles, AShorterRunLeavesNoKeysOfALongerOne) {
    // Both runs go to the same name, the longer one first. Keys 201 to 500 of the first write
    // would be replayed after the short run's end if the second write merely overwrote matching
    // keys.
    const HeroRun long_run(500), short_run(200);
    ASSERT_TRUE(replay::write_recording("world1_level7", long_run.channels, long_run.pos));
    ASSERT_TRUE(replay::write_recording("world1_level7", short_run.channels, short_run.pos));
    const auto file = rt::IniFile::open("world1_level7.ini");
    for (const auto name : replay::kChannelNames) EXPECT_EQ(file.key_names(name), keys_one_to(200));
    const auto loaded = replay::read_recording("world1_level7");
    for (size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(loaded.maps[c].size(), 200u);
        EXPECT_EQ(loaded.maps[c].get_or(200, -9), input_of(c, 199));
    }
}

TEST_F(RecordingFiles, WriteKeepsOtherSectionsOfTheFile) {
    // The old section has four keys and the new run has two (pos = 3), so a count of 2 shows the
    // channel's section was replaced, while [notes] has to survive untouched.
    spill("world2_level3.ini", "[notes]\nby_hand=1\n[leftbutton]\n1=0\n2=1\n3=1\n4=1\n");
    const HeroRun run(2);
    ASSERT_TRUE(replay::write_recording("world2_level3", run.channels, run.pos));
    const auto file = rt::IniFile::open("world2_level3.ini");
    EXPECT_EQ(file.read_string("notes", "by_hand", ""), "1");
    EXPECT_EQ(file.key_count("leftbutton"), 2u);
}

TEST_F(RecordingFiles, StickValuesComeBackBitForBit) {
    const double sticks[] = {-0.999969482421875, 0.2000000001, 1.0 / 3.0, -3.0518509475997192e-05, -0.0};
    replay::Channels channels;
    for (size_t i = 0; i < std::size(sticks); ++i) {
        channels.maps[8].set(static_cast<long>(i) + 2, sticks[i]);
    }
    // Five values sit under keys 2 to 6, so pos is 5 + 2 = 7, one past the last of them.
    ASSERT_TRUE(replay::write_recording("world2_level5", channels, std::size(sticks) + 2));
    const auto loaded = replay::read_recording("world2_level5");
    for (size_t i = 0; i < std::size(sticks); ++i) {
        EXPECT_EQ(bits_of(loaded.maps[8].get_or(static_cast<long>(i) + 2, 7)), bits_of(sticks[i]));
    }
}

TEST_F(RecordingFiles, AMissingFileOrSectionPressesEverythingOnFrame1Only) {
    const auto none = replay::read_recording("world1_level5");
    for (const auto& map : none.maps) {
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(map.get_or(1, -9), 1.0);
        EXPECT_FALSE(map.has(2));
    }
    spill("world1_level5.ini", "[abutton]\n1=0\n2=1\n");
    const auto partial = replay::read_recording("world1_level5");
    // The section that is present supplies its own key 1, so the default press gives way to the
    // stored 0. Channel 0 has no section in this file and keeps the default of a single pressed
    // frame.
    EXPECT_EQ(partial.maps[4].size(), 2u);
    EXPECT_EQ(partial.maps[4].get_or(1, -9), 0.0);
    EXPECT_EQ(partial.maps[0].size(), 1u);
    EXPECT_EQ(partial.maps[0].get_or(1, -9), 1.0);
}

TEST_F(RecordingFiles, AHandRemovedKeyEndsTheReplayThere) {
    const HeroRun run(100);
    ASSERT_TRUE(replay::write_recording("world1_level5", run.channels, run.pos));
    auto file = rt::IniFile::open("world1_level5.ini");
    // Keys 41 to 100 remain in the file, but loading counts up from 1 and stops at the first
    // absent key, leaving 39 entries. Key 39 holds frame 38.
    for (const auto name : replay::kChannelNames) file.delete_key(name, "40");
    ASSERT_TRUE(file.save());
    const auto loaded = replay::read_recording("world1_level5");
    for (size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(loaded.maps[c].size(), 39u);
        EXPECT_EQ(loaded.maps[c].max_key(), 39);
        EXPECT_FALSE(loaded.maps[c].has(41));
        EXPECT_EQ(loaded.maps[c].get_or(39, -9), input_of(c, 38));
    }
}

// The longest value a channel can hold: 17 digits, a sign and an exponent.
constexpr double kLongestStick = -1.2345678901234567e-100;

// A run whose every frame takes the most room in the file: all flags pressed,
// the stick at its longest text.
replay::Channels widest_run(long frames) {
    replay::Channels channels;
    // Key 1 is left unset, as in a real run, and is written as a one-character "0". With frames =
    // 1 the maps stay empty.
    for (long key = 2; key <= frames; ++key) {
        for (size_t c = 0; c < 8; ++c) channels.maps[c].set(key, 1);
        channels.maps[8].set(key, kLongestStick);
    }
    return channels;
}

std::string stored_text(const replay::Channels& channels, long pos) {
    rt::IniFile file;
    for (size_t c = 0; c < 9; ++c) replay::store_input(file, replay::kChannelNames[c], channels.maps[c], pos);
    // The size computed without building the text has to match the real text, since the limits are
    // about bytes in the file. EXPECT is used because ASSERT can't appear in a function that
    // returns a value.
    EXPECT_EQ(file.serialized_size(), file.serialize().size());
    return file.serialize();
}

TEST(RecordingSize, TheBoundIsTheSizeOfTheWidestRunAndNoRunExceedsIt) {
    // One sign, 17 digits, a decimal point and the five characters of "e-100" make 24. If the
    // formatter printed fewer, the widest run would no longer be the widest.
    ASSERT_EQ(rt::format_real(kLongestStick).size(), 24u);
    // The lengths straddle the points where keys gain a digit, such as 9 to 10 and 99 to 100,
    // because a bound that miscounts key widths goes wrong there first.
    for (const long frames : {1L, 2L, 9L, 10L, 11L, 99L, 100L, 101L, 1000L, 12345L}) {
        EXPECT_EQ(stored_text(widest_run(frames), frames + 1).size(), replay::recording_bytes_bound(frames)) << frames;
        replay::Channels ordinary;
        for (long key = 2; key <= frames; ++key)
            for (size_t c = 0; c < 9; ++c) ordinary.maps[c].set(key, input_of(c, key - 1));
        EXPECT_LE(stored_text(ordinary, frames + 1).size(), replay::recording_bytes_bound(frames)) << frames;
    }
    EXPECT_EQ(replay::kMaxRecordingBytes, replay::recording_bytes_bound(replay::kMaxRecordedFrames));
}

// At the real limits: the longest recording the game writes is read back in
// full; a longer run is cut to it with a note; a file that would outgrow it
// is not written; a file past it is refused with a message.
TEST_F(RecordingFiles, WhatTheGameWritesAtTheLimitItReadsBack) {
    constexpr long kMax = replay::kMaxRecordedFrames;
    const std::string path = "world1_level5.ini";
    replay::Channels run = widest_run(kMax);
    // The neighbouring double differs from every other stick value in the run, so finding it at
    // key kMax proves the last frame was read. Its text must also be 24 characters, or the exact
    // file size below would not hold.
    const double last_stick = std::nextafter(kLongestStick, 0.0);  // the last frame kept, told apart
    ASSERT_EQ(rt::format_real(last_stick).size(), 24u);
    run.maps[8].set(kMax, last_stick);
    std::string note;
    ASSERT_TRUE(replay::write_recording("world1_level5", run, kMax + 1, &note));
    EXPECT_EQ(note, "");
    EXPECT_EQ(fs::file_size(path), replay::kMaxRecordingBytes);
    std::vector<std::string> problems;
    auto loaded = replay::read_recording("world1_level5", &problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    for (size_t c = 0; c < 9; ++c) EXPECT_EQ(loaded.maps[c].size(), static_cast<size_t>(kMax)) << c;
    EXPECT_EQ(bits_of(loaded.maps[8].get_or(kMax, 0)), bits_of(last_stick));

    run.maps[0].set(kMax + 1, 1);  // one frame more than a recording keeps
    // With pos at kMax + 2 the run counts as kMax + 1 frames, so the write succeeds but drops the
    // last one and says so in the note.
    ASSERT_TRUE(replay::write_recording("world1_level5", run, kMax + 2, &note));
    EXPECT_EQ(note, path + ": the run lasted " + std::to_string(kMax + 1) + " frames; the recording keeps its first " +
                        std::to_string(kMax));
    EXPECT_EQ(fs::file_size(path), replay::kMaxRecordingBytes) << "the widest run of the longest kept length, no more";

    // A single extra byte is enough for refusal. The file is then ignored as a whole, not read up
    // to the limit, which leaves just the default key 1.
    std::ofstream(path, std::ios::app) << "\n";  // one byte past the limit
    problems.clear();
    loaded = replay::read_recording("world1_level5", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], path + ": is larger than " + std::to_string(replay::kMaxRecordingBytes) + " bytes, ignored");
    EXPECT_EQ(loaded.maps[0].size(), 1u) << "replayed as no recording at all";

    // A section added by hand, kept by the writer, would take the file past the limit.
    const std::string by_hand = "[notes]\nby_hand=1\n";
    spill(path, by_hand);
    note.clear();
    // Here pos is back at kMax + 1, so no frames are cut and size alone causes the refusal. The 18
    // bytes of by_hand plus one more put the total 19 bytes over the limit.
    EXPECT_FALSE(replay::write_recording("world1_level5", run, kMax + 1, &note));
    EXPECT_EQ(note, path + ": the recording would take " +
                        std::to_string(replay::kMaxRecordingBytes + by_hand.size() + 1) + " bytes, more than the " +
                        std::to_string(replay::kMaxRecordingBytes) + " a recording may hold; not saved");
    // Reading the raw bytes back shows that the size is judged before the existing file is
    // touched.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), by_hand) << "the file stays as it was";
}

struct BadRecording {
    const char* name;
    std::string section_text;    // the body of [leftbutton]
    std::vector<double> expect;  // the loaded map, keys 1..n
    // Says whether at least one message is expected; the number of messages is not compared.
    bool reports_problem;
};

TEST(RecordingBadFiles, LoadOnlyFiniteValuesAndStopAtTheFirstGap) {
    // An unreadable or non-finite value still takes up its frame as 0, so "2=abc" gives {0, 0, 1}
    // and a message. An absent key ends the recording silently: without key 3, key 4 is never
    // reached. Key 1 is the exception, defaulting to 1 when absent.
    const BadRecording cases[] = {
        {"junk value", "1=0\n2=abc\n3=1\n", {0, 0, 1}, true},
        {"nan and inf", "1=nan\n2=inf\n3=-inf\n4=1e999\n5=NaN\n", {0, 0, 0, 0, 0}, true},
        {"empty value", "1=\n2=1\n", {0, 1}, true},
        {"huge key after 1", "1=0.5\n99999999999=1\n", {0.5}, false},
        {"negative and zero keys", "0=1\n-1=1\n1=0\n2=1\n", {0, 1}, false},
        {"gap", "1=0\n2=1\n4=1\n", {0, 1}, false},
        {"key 1 missing", "2=0.25\n3=1\n", {1, 0.25, 1}, false},
        {"leading zeros are other keys", "1=0\n02=1\n", {0}, false},
        {"out of order keys", "3=1\n1=0\n2=0.5\n", {0, 0.5, 1}, false},
        {"spaces and quotes", "1 = \"0\"\n2 =  1  \n", {0, 1}, false},
        {"empty section", "", {1}, false},
    };
    for (const auto& c : cases) {
        const auto file = rt::IniFile::parse("[leftbutton]\n" + c.section_text, "bad.ini");
        rt::NumberMap map;
        std::vector<std::string> problems;
        replay::load_input(file, "leftbutton", map, &problems);
        ASSERT_EQ(map.size(), c.expect.size()) << c.name;
        // Together with the size check this proves the keys are exactly 1 to n with no holes,
        // since n distinct positive keys whose largest is n leave no room for a gap.
        ASSERT_EQ(map.max_key(), static_cast<long>(c.expect.size())) << c.name;
        for (size_t k = 0; k < c.expect.size(); ++k) {
            EXPECT_EQ(map.get_or(static_cast<long>(k) + 1, -9), c.expect[k]) << c.name << " key " << k + 1;
        }
        EXPECT_EQ(!problems.empty(), c.reports_problem) << c.name;
        for (const auto& p : problems) {
            EXPECT_EQ(p.rfind("bad.ini: [leftbutton] key ", 0), 0u) << p;
        }
    }
}

TEST(RecordingBadFiles, BinaryGarbageLoadsAsAMissingRecording) {
    std::string garbage;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps, so the fixed start value gives the same bytes on each run.
        // The top byte is taken because the low bits of such a generator repeat with short
        // periods.
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>(x >> 24);
    }
    const auto file = rt::IniFile::parse(garbage, "garbage.ini");
    for (const auto name : replay::kChannelNames) {
        rt::NumberMap map;
        replay::load_input(file, name, map);
        // Whatever the parser makes of the bytes, each channel ends up with at least key 1,
        // through the default if nothing else.
        ASSERT_GE(map.size(), 1u);
        for (long k = 1; k <= map.max_key(); ++k) EXPECT_TRUE(std::isfinite(map.get_or(k, 0)));
    }
}

TEST(RecordingBadFiles, ManyUnreadableValuesAreSummarised) {
    std::string text = "[xbutton]\n";
    for (int k = 1; k <= 100; ++k) text += std::to_string(k) + "=junk\n";
    const auto file = rt::IniFile::parse(text, "noisy.ini");
    rt::NumberMap map;
    std::vector<std::string> problems;
    replay::load_input(file, "xbutton", map, &problems);
    EXPECT_EQ(map.size(), 100u);
    // Eight messages for single keys and one closing summary: 8 + 92 = 100. This keeps a badly
    // damaged file from flooding the list, while all 100 frames still load.
    ASSERT_EQ(problems.size(), 9u);
    EXPECT_NE(problems.back().find("92 more"), std::string::npos) << problems.back();
}

TEST(RecordingStore, FramesWithoutAnEntryAreWrittenAsZero) {
    rt::NumberMap map;
    map.set(3, 1);
    map.set(5, 0.5);
    map.set(9, 1);  // beyond pos - 1: not written
    rt::IniFile file;
    // A leftover key beyond the new range, which storing has to remove and not just write around.
    file.write_string("abutton", "77", "stale");
    // With pos = 6, keys 1 to 5 are written. Keys 1, 2 and 4 have no entry and become 0, and the
    // map's key 9 is left out.
    replay::store_input(file, "abutton", map, 6);
    EXPECT_EQ(file.serialize(), "[abutton]\n1=0\n2=0\n3=1\n4=0\n5=0.5\n");
}

TEST(NumberMap, RefusesAbsurdKeysAndTracksPresence) {
    rt::NumberMap map;
    // Valid keys run from 1 to kMaxKey. A refused set returns false and stores nothing, so a huge
    // key from a file can't make the map grow.
    const long refused[] = {0, -1, rt::NumberMap::kMaxKey + 1, 99999999999L};
    for (const long key : refused) {
        EXPECT_FALSE(map.set(key, 1)) << key;
        EXPECT_FALSE(map.has(key)) << key;
        EXPECT_EQ(map.get_or(key, -3), -3) << key;
    }
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.set(5, 0.25));
    // Setting a key again replaces its value without adding an entry, so three successful sets
    // leave a size of 2.
    EXPECT_TRUE(map.set(5, 0.5));
    // A stored 0 counts as present: key 2 reads back as 0, whereas the unset key 3 below max_key
    // returns the fallback.
    EXPECT_TRUE(map.set(2, 0));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.max_key(), 5);
    EXPECT_FALSE(map.has(3));
    EXPECT_EQ(map.get_or(3, -3), -3);
    EXPECT_EQ(map.get_or(5, -3), 0.5);
    EXPECT_EQ(map.get_or(2, -3), 0.0);
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    // An empty map reports 0, so a loop from 1 to max_key does nothing.
    EXPECT_EQ(map.max_key(), 0);
    EXPECT_FALSE(map.has(5));
}

}  // namespace
