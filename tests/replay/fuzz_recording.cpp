// Seeded random damage to recording and save files: the parser and the
// recording reader must never crash, never load a non-finite value, and a
// store read from a damaged file must survive its own save unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "support/mutator.h"

namespace {

std::string sample_recording() {
    std::string text;
    for (const auto name : replay::kChannelNames) {
        text += "[";
        text += name;
        text += "]\n";
        for (int k = 1; k <= 60; ++k) {
            const double v = name == "leftstickvalue" ? std::sin(k * 0.1) : (k % 7 == 0 ? 1 : 0);
            text += std::to_string(k) + "=" + rt::format_real(v) + "\n";
        }
    }
    return text;
}

const std::string kSaveFile =
    "\xEF\xBB\xBF; progress\r\n[unlocked]\r\nworld1_level1 = 1\r\nworld1_level2 = \"0\"\r\n"
    "[stars]\r\nworld1_level7a=1\r\n";

using fuzz::Mutator;

void check_store(const std::string& text) {
    const auto ini = rt::IniFile::parse(text, "fuzz.ini");
    ASSERT_LE(ini.problems().size(), rt::IniFile::kMaxProblems + 1);

    for (const auto name : replay::kChannelNames) {
        rt::NumberMap map;
        replay::load_input(ini, name, map);
        ASSERT_TRUE(map.has(1));
        // Contiguous from 1, and never more keys than the section holds.
        ASSERT_EQ(map.size(), static_cast<std::size_t>(map.max_key()));
        ASSERT_LE(map.size(), ini.key_count(name) + 1);
        for (long k = 1; k <= map.max_key(); ++k) ASSERT_TRUE(std::isfinite(map.get_or(k, 0)));
    }

    // Saving what was read loses nothing: the text read back is a fixed point.
    const std::string saved = ini.serialize();
    const auto again = rt::IniFile::parse(saved);
    ASSERT_TRUE(again.problems().empty()) << again.problems().front();
    ASSERT_EQ(again.serialize(), saved);
    for (const auto& section : ini.section_names()) {
        const auto keys = ini.key_names(section);
        ASSERT_EQ(again.key_names(section), keys);
        for (const auto& key : keys) ASSERT_EQ(again.find(section, key), ini.find(section, key));
    }
}

TEST(FuzzRecording, DamagedFilesNeverCrashOrLoadNonFiniteValues) {
    Mutator mutator(fuzz::seed(0x5eed5e1f));
    const std::string seeds[] = {sample_recording(), kSaveFile};
    const int cases = fuzz::cases(3000);
    for (int i = 0; i < cases; ++i) {
        std::string text;
        if (i % 10 == 9) {
            text = mutator.garbage();
        } else {
            text = mutator.mutate(seeds[mutator.below(std::size(seeds))]);
        }
        SCOPED_TRACE("case " + std::to_string(i));
        check_store(text);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
