// A bounded soak: random input, gamepads coming and going, jumps between
// every room; the game must neither crash nor let its memory run away. The
// full run (a million frames) is `secondself --soak 1000000` under the
// sanitizer build, see the README.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "support/scenario.h"

namespace {

TEST(Soak, RandomPlayAcrossEveryRoomStaysUpAndBounded) {
    for (unsigned long long seed : {1ull, 2ull}) {
        scenario::Run run;  // for its fresh working directory: the soak is started by hand
        std::string cmd = run.shell_prefix() + "'" + scenario::binary() + "' --soak 12000 --seed " +
                          std::to_string(seed) + " 2>/dev/null";
        std::FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        int status = pclose(p);
        ASSERT_EQ(status, 0) << out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            out, m, std::regex(R"(soak: 12000 frames, (\d+) room jumps.*memory (\d+) kB at 10%, (\d+) kB at the end)")))
            << out;
        EXPECT_GE(std::stol(m[1]), 10);
        long early = std::stol(m[2]), late = std::stol(m[3]);
        EXPECT_LT(late, early + 64 * 1024) << out;  // no more than 64 MB of growth over the run
    }
}

}  // namespace
