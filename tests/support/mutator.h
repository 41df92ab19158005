// Seeded random damage to text files, for the fuzz tests of the readers of
// files from outside (recordings, saves, input scripts).
//
// The test command runs a few thousand cases in seconds. A longer run, with
// another seed:
//   SS_FUZZ_CASES=1000000 SS_FUZZ_SEED=7 build-asan/tests/secondself_tests --gtest_filter='Fuzz*'
#pragma once
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace fuzz {

// The number of cases: `usual` unless SS_FUZZ_CASES asks for more.
inline int cases(int usual) {
    const char* asked = std::getenv("SS_FUZZ_CASES");
    const long n = asked ? std::strtol(asked, nullptr, 10) : 0;
    return n > 0 && n < 2000000000 ? static_cast<int>(n) : usual;
}

// The seed: `usual` unless SS_FUZZ_SEED gives another.
inline std::uint64_t seed(std::uint64_t usual) {
    const char* asked = std::getenv("SS_FUZZ_SEED");
    return asked ? usual ^ std::strtoull(asked, nullptr, 10) : usual;
}

// Bytes that matter to the INI and input-script grammars come up far more
// often than chance.
constexpr char kSpecial[] = {'[', ']', '=', '\n', '\r', '"', ';', '#', ' ', '\t', '\0',   '+',    '-',   '.',
                             'e', '0', '1', '9',  'n',  'i', 'x', 'a', 'p', 'd',  '\xEF', '\xBB', '\xBF'};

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
            case 4:  // a line that looks like a frame key or a script event
                text.insert(at, "\n" + std::to_string(static_cast<long long>(rng_() % 200000) - 5) +
                                    (below(2) ? "=" : " pad0 a ") + (below(2) ? "nan" : "0.5") + "\n");
                break;
            default:  // a long line
                text.insert(at, std::string(below(5000), static_cast<char>('a' + below(26))));
                break;
        }
    }

    std::mt19937_64 rng_;
};

}  // namespace fuzz
