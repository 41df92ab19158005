// The prompts' face is drawing only: which device was used last, and which
// family a pad belongs to, never changes how a run plays.
#include <gtest/gtest.h>

#include <string>

#include "support/levels.h"

namespace {

// The solution of a level with its pad announced as `pad_name`, and, when
// asked, a tap of a key that plays no part every 25 frames, so that the
// prompts keep switching between the keyboard and the pad.
scenario::Result play(const std::string& pad_name, bool tap_keys) {
    std::string script = levels::solution("world1_level1");
    const std::string plain = "1 pad0 connect\n";
    EXPECT_NE(script.find(plain), std::string::npos);
    script.replace(script.find(plain), plain.size(), "1 pad0 connect " + pad_name + "\n");
    if (tap_keys)
        for (int f = 5; f < 900; f += 25)
            script += std::to_string(f) + " key z 1\n" + std::to_string(f + 1) + " key z 0\n";
    return scenario::Run().start("world1_level1").input(script).frames(900).go();
}

TEST(PromptChoice, NeitherThePadFamilyNorTheLastDeviceChangesTheRun) {
    const auto base = play("Xbox Wireless Controller", false);
    ASSERT_EQ(base.exit_code, 0) << base.stderr_text;
    ASSERT_NE(levels::frame_after_leaving(base, "world1_level1"), 0) << "the solution must get through";
    for (const auto& [name, taps] :
         {std::pair{"PS5 Controller", false}, std::pair{"Nintendo Switch Pro Controller", true},
          std::pair{"Xbox Wireless Controller", true}}) {
        const auto other = play(name, taps);
        ASSERT_EQ(other.frames.size(), base.frames.size()) << name;
        for (std::size_t i = 0; i < base.frames.size(); ++i) {
            const auto& a = base.frames[i];
            auto b = other.frames[i];
            b["globals"]["gamepaddesc"] = a["globals"]["gamepaddesc"];  // the name itself is shown, so it differs
            for (const char* part : {"room", "globals", "player", "clone1", "sounds", "effects"})
                ASSERT_EQ(a[part], b[part])
                    << name << (taps ? " with taps" : "") << ", frame " << i + 1 << ": " << part;
        }
    }
}

}  // namespace
