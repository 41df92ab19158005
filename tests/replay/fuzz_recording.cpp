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

// Bytes that matter to the INI grammar come up far more often than chance.
constexpr char kSpecial[] = {'[',  ']', '=', '\n', '\r', '"', ';', '#', ' ', '\t',
                             '\0', '+', '-', '.',  'e',  '0', '1', '9', 'n', 'i'};

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}

    std::string mutate(std::string text) {
        const int edits = 1 + static_cast<int>(below(8));
        for (int i = 0; i < edits; ++i) edit(text);
        return text;
    }

    std::string garbage() {
        std::string text(below(2048), '\0');
        for (char& c : text) c = random_byte();
        return text;
    }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }

private:
    char random_byte() {
        if (below(2) == 0) return kSpecial[below(sizeof kSpecial)];
        return static_cast<char>(below(256));
    }

    void edit(std::string& text) {
        const std::size_t at = below(text.size() + 1);
        switch (below(6)) {
            case 0:  // overwrite a byte
                if (at < text.size()) text[at] = random_byte();
                break;
            case 1:  // insert a few bytes
                for (std::size_t n = below(6) + 1; n > 0; --n)
                    text.insert(text.begin() + static_cast<long>(at), random_byte());
                break;
            case 2:  // cut a range
                text.erase(at, below(64));
                break;
            case 3: {  // duplicate a range somewhere else
                const std::string piece = text.substr(at, below(128));
                text.insert(below(text.size() + 1), piece);
                break;
            }
            case 4:  // a line that looks like a frame key
                text.insert(at, "\n" + std::to_string(static_cast<long long>(rng_() % 200000) - 5) +
                                    "=" + (below(2) ? "nan" : "0.5") + "\n");
                break;
            default:  // a long line
                text.insert(at, std::string(below(5000), static_cast<char>('a' + below(26))));
                break;
        }
    }

    std::mt19937_64 rng_;
};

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
    Mutator mutator(0x5eed5e1f);
    const std::string seeds[] = {sample_recording(), kSaveFile};
    for (int i = 0; i < 3000; ++i) {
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
