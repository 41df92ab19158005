// The game in its window with a real mix: the sound device opens while the
// game starts and the sound joins it once ready; a device that cannot be
// opened leaves the game silent with one message; and nothing of the sound
// ever changes what the game does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scenario.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Played {
    int status = -1;
    std::string err, trace;
};

// Into the main screen, which starts the music, for a second and a half of
// paced frames, under the audio driver given.
Played play(const std::string& audio_env) {
    scenario::Run run;
    const std::string cmd = run.shell_prefix() + "SDL_VIDEODRIVER=offscreen " + audio_env +
                            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 timeout -k 5 60 '" + scenario::binary() +
                            "' --room Main_Screen --frames 45 --trace trace.jsonl 2> err.txt";
    Played p;
    const int status = std::system(cmd.c_str());
    p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p.err = slurp(run.dir() + "/err.txt");
    p.trace = slurp(run.dir() + "/trace.jsonl");
    return p;
}

TEST(SoundStartSdl, TheMusicJoinsTheGameAndNoDeviceMeansSilenceWithOneMessage) {
    scenario::Run files;  // a folder for the recording of the mix
    const std::string recording = files.dir() + "/mix.raw";
    const Played heard = play("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording + "'");
    ASSERT_EQ(heard.status, 0) << heard.err;
    EXPECT_EQ(count_of(heard.err, "no sound device"), 0u) << heard.err;
    const std::string mix = slurp(recording);
    ASSERT_GT(mix.size(), 44100u / 10) << "the device played for a while";
    std::size_t sounding = 0;  // silence is all zero bytes, in floating point and in integers alike
    for (char c : mix) sounding += c != 0;
    EXPECT_GT(sounding, mix.size() / 10) << "the music is heard once the sound joined";

    const Played silent = play("SDL_AUDIODRIVER=no_such_sound_card");
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(count_of(silent.err, "no sound device"), 1u) << silent.err;
    ASSERT_FALSE(heard.trace.empty());
    EXPECT_TRUE(heard.trace == silent.trace) << "the sound changed what the game did";
}

}  // namespace
