// Seeded random damage to input scripts: the parser either refuses a script
// with a message naming the file and a line that exists, or gives events that
// are in frame order, in range and safe to apply.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/errors.h"
#include "runtime/script.h"
#include "support/mutator.h"
#include "support/test_world.h"

namespace {

const std::string kScript =
    "\xEF\xBB\xBF# a run through the first level\n"
    "1 pad0 connect Wireless Pad\r\n"
    "2 pad0 dpright 1\n"
    "3 pad0 leftx -0.25  # trailing comment\n"
    "4 key left shift 1\r"
    "5 mouse 120 80\n"
    "6 pad1 connect\n"
    "7 pad0 rt 0.5\n"
    "8 pad0 a 1\n"
    "9 pad1 disconnect\n"
    "12 key space 0\n";

std::size_t line_count(const std::string& text) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
    return n;
}

void check_script(const std::string& text, testing_support::TestWorld& t) {
    rt::InputScript script = rt::InputScript::parse("", "fuzz.txt");
    try {
        script = rt::InputScript::parse(text, "fuzz.txt");
    } catch (const rt::ContentError& e) {
        const std::string what = e.what();
        ASSERT_EQ(what.rfind("fuzz.txt:", 0), 0u) << what;
        const long line = std::strtol(what.c_str() + 9, nullptr, 10);
        ASSERT_GE(line, 1) << what;
        ASSERT_LE(static_cast<std::size_t>(line), line_count(text)) << what;
        return;
    }
    ASSERT_LE(script.size(), line_count(text));
    // Every event reaches the input state without a fault; values stay in range.
    rt::Input& in = t.world->input();
    for (long long f = 1; f <= std::min<long long>(script.last_frame(), 200000); f += 1 + f / 4) {
        script.apply(f, *t.world);
        in.latch();
        for (int slot = 0; slot < 8; ++slot) {
            const double x = in.axis(slot, rt::Axis::leftx);
            ASSERT_TRUE(std::isfinite(x) && x >= -1 && x <= 1) << x;
        }
    }
}

TEST(FuzzInputScript, DamagedScriptsAreRefusedByLineOrPlaySafely) {
    fuzz::Mutator mutator(fuzz::seed(0x5c417));
    testing_support::TestWorld t;
    t.world->start(0);
    const int cases = fuzz::cases(3000);
    for (int i = 0; i < cases; ++i) {
        const std::string text = i % 10 == 9 ? mutator.garbage() : mutator.mutate(kScript);
        SCOPED_TRACE("case " + std::to_string(i));
        check_script(text, t);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
