// The end screen that opens the community page and closes the game, the
// progress reset lever and the loading splash, played headless. The system's
// browser opener is replaced by a stub first on PATH that records the
// arguments it was started with.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "progress/end_screen.h"
#include "runtime/ini.h"
#include "runtime/url.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Puts a stub `xdg-open` first on PATH for the games this test starts, and
// sets (or clears) the community page setting; both are restored afterwards.
class StubBrowser : public ::testing::Test {
protected:
    // The order matters: the stub is complete and executable before PATH leads to it, and the old
    // environment is remembered before it is changed, so that TearDown has the real values to put
    // back.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ss_browser_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        calls_ = (dir_ / "calls.txt").string();
        std::ofstream stub(dir_ / "xdg-open");
        // One line per call: the argument count, then each argument in brackets.
        // The line is made first and written whole, so that a test reading the
        // file while the stub runs never sees half of it.
        stub << "#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line [$a]\"; done\nprintf '%s\\n' \"$line\" >> '"
             << calls_ << "'\n";
        // Closing flushes the script and has to come before the first start, because Linux refuses
        // to execute a file that is still open for writing.
        stub.close();
        fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
        remember("PATH", old_path_, had_path_);
        remember(game::kCommunityUrlVariable, old_url_, had_url_);
        setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
        unsetenv(game::kCommunityUrlVariable);
    }
    void TearDown() override {
        restore("PATH", old_path_, had_path_);
        restore(game::kCommunityUrlVariable, old_url_, had_url_);
        fs::remove_all(dir_);
    }

    void set_url(const std::string& url) { setenv(game::kCommunityUrlVariable, url.c_str(), 1); }
    void clear_calls() const {
        std::error_code ignored;
        fs::remove(calls_, ignored);
    }

    // The opener is started from a detached process: wait a little for the calls to arrive.
    std::vector<std::string> calls(std::size_t expected) const {
        // Reads the whole file afresh on each of up to 200 tries, 10 ms apart. A file that does
        // not exist yet gives no lines. When time runs out, the lines found so far are returned
        // and the caller's comparison fails.
        std::vector<std::string> lines;
        for (int tries = 0; tries < 200; ++tries) {
            lines.clear();
            std::ifstream in(calls_);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (expected == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return lines;
    }

    // Plays a room that holds just the gamepad watcher and the end screen. The frame count is an
    // upper limit: a game that closes itself leaves fewer frames in the result, which is how the
    // tests see when it ended.
    static scenario::Result end_screen(const std::string& script, long long frames = 100) {
        scenario::Map m;
        m.add("gamepad", 0, 0);  // the watcher sets `pad` when a gamepad is plugged in
        m.add("end", 0, 0);
        return scenario::Run()
            .room("end_screen", m)
            .start("end_screen")
            .input(script)
            .frames(frames)
            .trace_kinds("end")
            .go();
    }

private:
    // A variable that is not set and one set to nothing are different states, so `had` is kept
    // beside the text. The text is copied because the pointer from getenv may stop being valid at
    // the next setenv.
    static void remember(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had) {
        if (had) setenv(name, value.c_str(), 1);
        else unsetenv(name);
    }
    fs::path dir_;
    std::string calls_;
    std::string old_path_, old_url_;
    bool had_path_ = false, had_url_ = false;
};

// Picks the log lines that begin with the prefix: rfind with position 0 can match at the start
// only. The game writes such a line for a refused address as well, so their number tells how often
// opening was tried and not how often it worked.
std::vector<std::string> page_lines(const scenario::Result& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.log)
        if (l.rfind("Community page:", 0) == 0) out.push_back(l);
    return out;
}

// ---------------------------------------------------------------- end screen

// Start counts too, but the pause overlay, which lives on from the first room,
// takes it first and suspends everything else.
TEST_F(StubBrowser, AnyKeyOrFaceButtonOpensThePageAndTheGameEnds31FramesLater) {
    struct Case {
        const char* name;
        std::string script;
        long long press;
    };
    const Case cases[] = {
        {"a key", "5 key q 1\n", 5},
        {"A", "1 pad0 connect\n3 pad0 a 1\n", 3},
        {"B", "1 pad0 connect\n4 pad0 b 1\n", 4},
        {"X", "1 pad0 connect\n2 pad0 x 1\n", 2},
        {"Y", "1 pad0 connect\n7 pad0 y 1\n", 7},
        {"Back", "1 pad0 connect\n3 pad0 back 1\n", 3},
    };
    for (const Case& c : cases) {
        auto r = end_screen(c.script);
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        // Frames count from 1 and the press's own frame is the first of the 31, so a press at
        // frame 5 ends the game after frame 35, which is 5 + 30. The ASSERT also guards the frame
        // lookups below.
        ASSERT_EQ(static_cast<long long>(r.frames.size()), c.press + 30) << c.name;
        EXPECT_EQ(r.frame(c.press - 1)["instances"]["end"][0]["endgame"], 0) << c.name;
        EXPECT_EQ(r.frame(c.press)["instances"]["end"][0]["endgame"], 1) << c.name;
        EXPECT_EQ(r.frame(c.press)["instances"]["end"][0]["timer"], 29) << c.name;
        EXPECT_EQ(page_lines(r),
                  std::vector<std::string>{"Community page: opening " + std::string(game::kDefaultCommunityUrl)})
            << c.name;
    }
    // The calls file is not cleared between the cases, so the one call of each of the six games
    // adds up here.
    EXPECT_EQ(calls(6).size(), 6u);
}

TEST_F(StubBrowser, OtherButtonsDoNothing) {
    // A result as long as the limit of 60 shows that none of these inputs began the countdown: the
    // first, at frame 3, would have ended the game after 33 frames.
    auto r = end_screen("1 pad0 connect\n3 pad0 lb 1\n4 pad0 rb 1\n5 pad0 dpup 1\n6 pad0 leftx 1\n7 pad0 rt 1\n", 60);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.frames.size(), 60u);
    EXPECT_TRUE(page_lines(r).empty());
    EXPECT_TRUE(calls(0).empty());
}

TEST_F(StubBrowser, EveryPressWithinTheLastFramesOpensThePageAgain) {
    set_url("https://community.example.net/second-self");
    auto r = end_screen("5 key a 1\n6 key a 0\n20 key a 1\n21 key a 0\n34 key a 1\n");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The later presses do not start the countdown again: counted from the press at frame 20, the
    // game would have run to frame 50.
    EXPECT_EQ(r.frames.size(), 35u);  // frames 5 to 35: 31 frames, the first press's own included
    EXPECT_EQ(page_lines(r).size(), 3u);
    EXPECT_EQ(calls(3), std::vector<std::string>(3, "1 [https://community.example.net/second-self]"));
}

TEST_F(StubBrowser, TheAddressSettingArrivesAsOneArgumentAndOnlyWebAddressesAreOpened) {
    struct Case {
        const char* name;
        const char* url;  // null: the setting is not set
        bool opened;
        std::string arrives;
    };
    // The shell case writes ${IFS} where a command would need a blank, since an address with a
    // blank is refused earlier and would not get as far as the opener.
    const Case cases[] = {
        {"default", nullptr, true, game::kDefaultCommunityUrl},
        {"query and fragment", "https://example.org/c?x=1&y=2#top", true, "https://example.org/c?x=1&y=2#top"},
        {"shell characters stay text", "http://example.org/a;touch${IFS}pwned;$(id)`id`'\"", true,
         "http://example.org/a;touch${IFS}pwned;$(id)`id`'\""},
        {"a file", "file:///etc/passwd", false, ""},
        {"script", "javascript:alert(1)", false, ""},
        {"an option for the opener", "--help", false, ""},
        {"a blank inside", "https://example.org/a b", false, ""},
        {"turned off", "", false, ""},
    };
    for (const Case& c : cases) {
        // The pointer is tested and not the text, so an empty setting is really set and only null
        // removes the variable.
        if (c.url) set_url(c.url);
        else unsetenv(game::kCommunityUrlVariable);
        clear_calls();
        auto r = end_screen("3 key space 1\n");
        ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.stderr_text;
        EXPECT_EQ(r.frames.size(), 33u) << c.name;  // the game ends either way
        std::vector<std::string> lines = page_lines(r);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].rfind(c.opened ? "Community page: opening " : "Community page: not opened", 0), 0u)
            << c.name << ": " << lines[0];
        // If a shell had evaluated the address, its touch command would have created this file in
        // the game's folder.
        EXPECT_FALSE(fs::exists(fs::path(r.dir) / "pwned")) << c.name;
        std::vector<std::string> got = calls(c.opened ? 1 : 0);
        if (c.opened) {
            ASSERT_EQ(got.size(), 1u) << c.name;
            EXPECT_EQ(got[0], "1 [" + c.arrives + "]") << c.name;
        } else {
            EXPECT_TRUE(got.empty()) << c.name;
        }
    }
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAndNoBlanks) {
    struct Case {
        std::string url;
        bool ok;
    };
    // The explicit length 22 is made of 20 characters up to the slash, the zero byte and the x;
    // without it the text would end at the zero byte and be a valid address. The long address has
    // 20 + 2100 = 2120 characters.
    const Case cases[] = {
        {"https://example.org", true},
        {"http://example.org/path?q=1", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"https://例え.jp/ページ", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http://?x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://example.org/\x7f", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"example.org", false},
        {" https://example.org", false},
        {"https://example.org/" + std::string(2100, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::is_web_address(c.url), c.ok) << c.url;
    EXPECT_FALSE(rt::open_url("file:///etc/passwd"));  // refused before anything is started
}

// The program installs the system's opener; the game's in-process tests run
// without one and open nothing.
TEST(WebAddress, OnlyAWebAddressReachesTheInstalledOpenerAndItsAnswerIsPassedOn) {
    static std::vector<std::string> handed;
    static bool answer = true;
    handed.clear();
    EXPECT_FALSE(rt::open_url("https://example.org/no-opener"));
    rt::set_web_opener([](const std::string& url) {
        handed.push_back(url);
        return answer;
    });
    EXPECT_TRUE(rt::open_url("https://example.org/a?b=1"));
    // This address is stopped by the check in open_url itself, so the opener does not see it and
    // it is missing from the final list, although the opener would have answered true.
    EXPECT_FALSE(rt::open_url("file:///etc/passwd"));
    answer = false;
    EXPECT_FALSE(rt::open_url("http://example.org/refused"));
    // The opener is global to the process and would otherwise stay in place for the tests that
    // follow.
    rt::set_web_opener(nullptr);
    EXPECT_FALSE(rt::open_url("https://example.org/no-opener"));
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/a?b=1", "http://example.org/refused"}));
}

// ---------------------------------------------------------------- the reset lever

const char* kUnlockedBefore =
    "[unlocked]\nworld1_level1=1\nworld1_level2=1\nworld1_level3=1\nworld1_level4=1\nworld1_level5=1\n"
    "world1_level5a=1\nworld1_level6=1\nworld1_level7=1\nworld1_level7a=1\nworld1_level8=1\nworld1_level9=1\n";
// Nine stars: the seven that count and two that do not, world1_level5a at the start and
// world1_level7 at the end. A reset that simply emptied the section, or cut it from one side,
// would show.
const char* kStarsBefore =
    "[stars]\nworld1_level5a=1\nworld1_level7a=1\nworld1_level9=1\nworld2_level1=1\nworld2_level2=1\n"
    "world2_level3a=1\nworld2_level4=1\nworld2_level5a=1\nworld1_level7=1\n";

std::vector<std::string> keys_of(const std::string& text, const std::string& section) {
    return rt::IniFile::parse(text).key_names(section);
}

void expect_progress_reset(const scenario::Result& r) {
    // Whole lists are compared, so a key erased too many shows as well as one too few. Of the
    // eleven unlocks in kUnlockedBefore, the two for world1_level3 and world1_level4 are expected
    // to remain.
    EXPECT_EQ(keys_of(r.file("LevelsUnlocked.ini"), "unlocked"),
              (std::vector<std::string>{"world1_level3", "world1_level4"}));
    // Stars that are not among the seven counted ones stay.
    EXPECT_EQ(keys_of(r.file("Stars.ini"), "stars"), (std::vector<std::string>{"world1_level5a", "world1_level7"}));
}

// The press at frame 3 throws the lever. Its picture goes up one step a frame, from 0 at frame 3
// to 6 at frame 9, and the next frame does the reset, sets powered and begins the way back: 5 at
// frame 10, 0 at frame 15. At frame 16 flip and powered are both cleared. The second press, at
// frame 6, falls into the movement and must change nothing in this course.
TEST(ResetLever, OneThrowErasesTheProgressAndTheLeverSpringsBack) {
    scenario::Map m;
    m.add("player", 1000, 500);
    m.add("ground_wall_solid", 0, 768, {{"image_xscale", 10}});
    m.add("leverreset", 1000, 768);
    auto r = scenario::Run()
                 .room("Main_Screen", m)
                 .start("Main_Screen")
                 .file("LevelsUnlocked.ini", kUnlockedBefore)
                 .file("Stars.ini", kStarsBefore)
                 .file("world1_level5.ini", "[leftbutton]\n1=0\n2=1\n")
                 .input("1 pad0 connect\n3 pad0 b 1\n4 pad0 b 0\n6 pad0 b 1\n7 pad0 b 0\n")
                 .frames(24)
                 .trace_kinds("leverreset")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Row {
        long long frame;
        double image, flip, powered;
    };
    const Row rows[] = {{3, 0, 1, 0},  {4, 1, 1, 0},  {9, 6, 1, 0}, {10, 5, 1, 1},  // the reset, then straight back
                        {15, 0, 1, 1}, {16, 0, 0, 0}, {24, 0, 0, 0}};
    for (const Row& row : rows) {
        const json& lever = r.frame(row.frame)["instances"]["leverreset"][0];
        EXPECT_EQ(lever["image_index"], row.image) << "frame " << row.frame;
        EXPECT_EQ(lever["flip"], row.flip) << "frame " << row.frame;
        EXPECT_EQ(lever["powered"], row.powered) << "frame " << row.frame;
    }
    expect_progress_reset(r);
    EXPECT_EQ(r.file("world1_level5.ini"), "[leftbutton]\n1=0\n2=1\n");  // recordings are not touched
    // The globals change only at their next read.
    EXPECT_EQ(r.frame(24)["globals"]["W1L2"], 1);
}

// The lever starts with flip already 1, so no press is needed. In the test above the reset came 7
// frames after the flip, so 20 frames take the game well past it.
TEST(ResetLever, WithoutSaveFilesItCreatesNone) {
    scenario::Map m;
    m.add("player", 1000, 500);
    m.add("ground_wall_solid", 0, 768, {{"image_xscale", 10}});
    m.add("leverreset", 1000, 768, {{"flip", 1}});
    auto r = scenario::Run().room("Main_Screen", m).start("Main_Screen").frames(20).go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_FALSE(r.has_file("LevelsUnlocked.ini"));
    EXPECT_FALSE(r.has_file("Stars.ini"));
}

TEST(ResetLever, DamagedSaveFilesAreResetToo) {
    // Several kinds of damage in one text: control bytes, an overlong line, a header without its
    // closing bracket and a zero byte. The last piece is given its length, 14 characters for the
    // key with its equals sign and 4 more, because it would otherwise end at the zero byte.
    const std::string junk_unlocked =
        std::string("\xEF\xBB\xBF[unlocked]\r\nworld1_level2 = 1\r\n\x01\x02garbage\r\n") + std::string(5000, '=') +
        "\r\n[unlocked\r\nworld1_level3=1\r\n" + std::string("world1_level9=\0\xff\r\n", 18);
    scenario::Map m;
    m.add("player", 1000, 500);
    m.add("ground_wall_solid", 0, 768, {{"image_xscale", 10}});
    m.add("leverreset", 1000, 768, {{"flip", 1}});
    auto r = scenario::Run()
                 .room("Main_Screen", m)
                 .start("Main_Screen")
                 .file("LevelsUnlocked.ini", junk_unlocked)
                 .file("Stars.ini", "[stars]\nworld2_level1=\"1\"\n[stars]\nworld2_level4=1\n;comment\n")
                 .frames(16)
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    rt::IniFile unlocked = rt::IniFile::parse(r.file("LevelsUnlocked.ini"));
    // world1_level2 stands in the readable part and has to be erased; world1_level9 stands under
    // the broken header and must not come back in the rewritten file.
    EXPECT_FALSE(unlocked.key_exists("unlocked", "world1_level2"));
    EXPECT_FALSE(unlocked.key_exists("unlocked", "world1_level9"));
    EXPECT_TRUE(keys_of(r.file("Stars.ini"), "stars").empty());
    // The lines the reader had to skip are kept aside, as at every save of a damaged file.
    EXPECT_EQ(r.file("LevelsUnlocked.ini.bak"), junk_unlocked);
    EXPECT_FALSE(r.has_file("Stars.ini.bak")) << "nothing in it was damaged";
}

TEST(ResetLever, ThePastSelfThrowsItWithAReplayedB) {
    std::string recording;
    for (const char* channel : {"leftbutton", "rightbutton", "upbutton", "downbutton", "abutton", "bbutton", "xbutton",
                                "righttrigger", "leftstickvalue"}) {
        recording += std::string("[") + channel + "]\n";
        for (int f = 1; f <= 6; ++f)
            recording += std::to_string(f) + "=" + (std::string(channel) == "bbutton" && f == 4 ? "1" : "0") + "\n";
    }
    // The room is an "a" room and replays the recording saved under its base room's name, hence
    // world1_level5.ini for world1_level5a.
    scenario::Map m;
    m.add("player", 1000, 500);  // swapped with the past self: the past self ends up at the lever
    m.add("clone1", 300, 768);
    m.add("ground_wall_solid", 0, 768, {{"image_xscale", 10}});
    m.add("leverreset", 1000, 768);
    auto r = scenario::Run()
                 .room("world1_level5a", m)
                 .start("world1_level5a")
                 .file("LevelsUnlocked.ini", kUnlockedBefore)
                 .file("Stars.ini", kStarsBefore)
                 .file("world1_level5.ini", recording)
                 .frames(14)
                 .trace_kinds("leverreset")
                 .go();
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // The replayed press of recorded frame 4 arrives at game frame 4. With the reset 7 frames
    // later, at frame 11, the 14 frames played are enough.
    EXPECT_EQ(r.frame(4)["instances"]["leverreset"][0]["flip"], 1);
    expect_progress_reset(r);
}

// ---------------------------------------------------------------- the loading splash

TEST(LoadingSplash, GoesOnLikeTheLogo16FramesAfterItsAnimation) {
    for (const char* kind : {"logo", "readdata"}) {
        scenario::Map m;
        m.add(kind, 640, 360);
        // One frame more than the last one looked at; the room must change exactly between frames
        // 60 and 61.
        auto r = scenario::Run().room("Initialize_Variables", m).start("Initialize_Variables").frames(62).go();
        ASSERT_EQ(r.exit_code, 0) << kind << ": " << r.stderr_text;
        EXPECT_EQ(r.frame(60)["room"], "Initialize_Variables") << kind;
        EXPECT_EQ(r.frame(61)["room"], "Main_Screen") << kind;
    }
}

}  // namespace
