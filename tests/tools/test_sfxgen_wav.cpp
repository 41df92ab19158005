// The sound generator: its WAV encoding and the catalogue it renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sfxgen/audio.hpp"
#include "sfxgen/catalogue.hpp"
#include "sfxgen/dsp.hpp"
#include "sfxgen/loop_mixer.hpp"
#include "sfxgen/music.hpp"
#include "sfxgen/notes.hpp"
#include "support/scratch_dir.h"

namespace {

// WAV numbers are little-endian, lowest byte first. Each byte is widened to 32 unsigned bits
// before its shift, because the top one moved up by 24 could overflow a signed int. The caller
// must make sure that four bytes exist at the position.
std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The bytes are promoted to int for the shift, and the largest result, 65535, fits before it is
// cut back to 16 bits.
std::uint16_t readU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string readTag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// Goes through sfx::toPcm16, so checks can be made on whole sample values after rounding and
// clamping.
std::vector<std::int16_t> pcmOf(const sfx::Samples& samples) {
    std::vector<std::int16_t> pcm;
    for (double s : samples) pcm.push_back(sfx::toPcm16(s));
    return pcm;
}

// Renders each sound once for the whole suite; the theme alone takes a second.
// The tests that use it run in one process (see tests/CMakeLists.txt).
const std::map<std::string, sfx::Audio>& renderedSounds() {
    // The lambda runs on the first call, and later calls return the same map. Tests look sounds up
    // with at(), which throws for a name that is not in the catalogue.
    static const std::map<std::string, sfx::Audio> sounds = [] {
        std::map<std::string, sfx::Audio> out;
        for (const sfx::SoundEntry& entry : sfx::soundCatalogue()) out[entry.name] = sfx::renderSound(entry);
        return out;
    }();
    return sounds;
}

}  // namespace

// --- WAV encoding -----------------------------------------------------------

TEST(SfxgenWav, HeaderFieldsAgreeWithTheDataForMonoAndStereo) {
    struct Case {
        sfx::Audio audio;
        std::uint16_t channels;
        std::uint32_t dataBytes;
    };
    // Data bytes are samples times channels times two: 3 x 1 x 2 = 6 and 2 x 2 x 2 = 8. An empty
    // right channel means mono, and audio with no samples at all still gets a full header.
    const std::vector<Case> cases{
        {sfx::Audio{{0.0, 0.5, -0.5}, {}}, 1, 6},
        {sfx::Audio{{0.1, 0.2}, {0.3, 0.4}}, 2, 8},
        {sfx::Audio{{}, {}}, 1, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> b = sfx::encodeWav(c.audio);
        // Stops the test on a wrong size, since the readers below do not check their positions. 44
        // is the length of the header before the data.
        ASSERT_EQ(b.size(), 44u + c.dataBytes);
        EXPECT_EQ(readTag(b, 0), "RIFF");
        // The RIFF size leaves out the tag and the size field itself: 50 bytes in all give 42 for
        // the first case.
        EXPECT_EQ(readU32(b, 4), b.size() - 8);
        EXPECT_EQ(readTag(b, 8), "WAVE");
        EXPECT_EQ(readTag(b, 12), "fmt ");
        // The length of the plain PCM format block, followed by format code 1 for PCM.
        EXPECT_EQ(readU32(b, 16), 16u);
        EXPECT_EQ(readU16(b, 20), 1u);
        EXPECT_EQ(readU16(b, 22), c.channels);
        EXPECT_EQ(readU32(b, 24), 44100u);
        // Bytes per second, 176400 for stereo; next comes the size of one frame, 4 bytes for
        // stereo, and then the bits per sample.
        EXPECT_EQ(readU32(b, 28), 44100u * c.channels * 2);
        EXPECT_EQ(readU16(b, 32), c.channels * 2);
        EXPECT_EQ(readU16(b, 34), 16u);
        EXPECT_EQ(readTag(b, 36), "data");
        EXPECT_EQ(readU32(b, 40), c.dataBytes);
    }
}

TEST(SfxgenWav, StereoFramesAreInterleavedLeftFirst) {
    const std::vector<std::uint8_t> b = sfx::encodeWav(sfx::Audio{{0.25, -1.0}, {-0.25, 1.0}});
    // The order is left, right, left, right. 0.25 times 32767 is 8191.75, which rounds to 8192.
    const std::vector<std::int16_t> expected{8192, -8192, -32767, 32767};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(readU16(b, 44 + 2 * i)), expected[i]) << "sample " << i;
}

TEST(SfxgenWav, SamplesRoundAndClampSymmetrically) {
    // Both signs scale by 32767, so -1.0 gives -32767 and the lowest 16-bit value, -32768, is not
    // used. Halves round away from zero: 0.5 gives 16383.5 and so 16384, with its mirror image at
    // -0.5. Input beyond full scale is clamped instead of wrapping round.
    const std::vector<std::pair<double, std::int16_t>> cases{{0.0, 0},       {1.0, 32767},       {-1.0, -32767},
                                                             {1.7, 32767},   {-4.0, -32767},     {0.5, 16384},
                                                             {-0.5, -16384}, {1.0 / 32767.0, 1}, {0.4 / 32767.0, 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(sfx::toPcm16(in), out) << "input " << in;
}

TEST(SfxgenWav, RejectsStereoChannelsOfDifferentLengths) {
    EXPECT_THROW(sfx::encodeWav(sfx::Audio{{0.0, 0.0}, {0.0}}), std::invalid_argument);
}

TEST(SfxgenWav, WritesTheEncodedBytesAndNamesTheFileOnFailure) {
    const support::ScratchDir scratch("ss_sfxgen_test");
    const std::filesystem::path dir = scratch.dir;
    const std::string path = (dir / "tone.wav").string();
    const sfx::Audio audio{{0.0, 0.3, -0.3, 0.0}, {}};
    sfx::writeWavFile(path, audio);
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, sfx::encodeWav(audio));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Takes the scratch folder away early. The destructor of ScratchDir then finds nothing to
    // remove, which is no error for remove_all.
    std::filesystem::remove_all(dir);

    // None of these folders exists, so the file cannot be created; the message must carry the full
    // path.
    const std::string missing = (dir / "no" / "such" / "tone.wav").string();
    try {
        sfx::writeWavFile(missing, audio);
        ADD_FAILURE() << "writing into a missing folder should fail";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
}

TEST(SfxgenWav, NormalisingPutsThePeakAtTheTargetAndLeavesSilenceAlone) {
    // The peak is the -0.4 on the left, so it has to be found by magnitude. A level of -6 dBFS is
    // about 0.501, which makes the gain about 1.25.
    sfx::Audio audio{{0.1, -0.4, 0.2}, {0.05, 0.3, -0.1}};
    sfx::normalisePeak(audio, -6.0);
    EXPECT_NEAR(sfx::peakDbfs(audio), -6.0, 1e-9);
    // The ratio between two samples survives a plain gain, but would not survive clipping or
    // shaping of single samples.
    EXPECT_NEAR(audio.left[0] / audio.left[1], 0.1 / -0.4, 1e-12);
    // Silence has a peak of zero, from which no gain can be worked out, so the samples must come
    // back unchanged and not as NaN.
    sfx::Audio silence{{0.0, 0.0}, {}};
    sfx::normalisePeak(silence, -1.0);
    EXPECT_EQ(silence.left, (sfx::Samples{0.0, 0.0}));
}

// --- written music ----------------------------------------------------------

TEST(SfxgenNotes, NoteNamesMapToMidiNumbers) {
    // The octave number belongs to the written letter and changes at C. That is why Cb4 is 59, one
    // below C4, and B#3 is 60, the same key as C4.
    const std::vector<std::pair<const char*, int>> cases{{"A4", 69},  {"C4", 60},  {"C#4", 61}, {"Db4", 61},
                                                         {"Cb4", 59}, {"B#3", 60}, {"G#4", 68}, {"A0", 21},
                                                         {"E2", 40},  {"C9", 120}};
    for (const auto& [name, midi] : cases) EXPECT_EQ(sfx::noteToMidi(name), midi) << name;
    EXPECT_NEAR(sfx::midiToHz(sfx::noteToMidi("A4")), 440.0, 1e-9);
    // Nine semitones below A4: 440 times 2 to the power of -9/12.
    EXPECT_NEAR(sfx::midiToHz(sfx::noteToMidi("C4")), 261.6256, 1e-4);
}

TEST(SfxgenNotes, MalformedNoteNamesAreRejected) {
    // The valid form is a capital letter from A to G, perhaps an accidental, then a single octave
    // digit. "C10" has a digit too many, and "C", "C#" and "Bb" have no octave.
    for (const char* bad : {"", "H4", "C", "c4", "C#", "C10", "E#x", "4C", "Bb"})
        EXPECT_THROW(sfx::noteToMidi(bad), std::invalid_argument) << "'" << bad << "'";
}

TEST(SfxgenNotes, ChordSymbolsGiveRootAndIntervals) {
    struct Case {
        const char* symbol;
        int root;
        std::vector<int> intervals;
    };
    // The root is counted in semitones from C, without an octave, and the intervals in semitones
    // from the root. Cb wraps round to 11 instead of becoming -1. The plain 7 in G7 adds 10, while
    // maj7 adds 11.
    const std::vector<Case> cases{{"Am", 9, {0, 3, 7}},          {"F", 5, {0, 4, 7}},   {"Esus4", 4, {0, 5, 7}},
                                  {"Bbmaj7", 10, {0, 4, 7, 11}}, {"Cb", 11, {0, 4, 7}}, {"G7", 7, {0, 4, 7, 10}}};
    for (const Case& c : cases) {
        const sfx::Chord chord = sfx::parseChord(c.symbol);
        EXPECT_EQ(chord.root, c.root) << c.symbol;
        EXPECT_EQ(chord.intervals, c.intervals) << c.symbol;
    }
    // The whole symbol has to be understood: "Amin" is refused although it begins with the valid
    // "Am".
    for (const char* bad : {"", "Amin", "X", "C dim"})
        EXPECT_THROW(sfx::parseChord(bad), std::invalid_argument) << "'" << bad << "'";
}

TEST(SfxgenNotes, MelodyLinesTimeNotesAndSkipRests) {
    // The second argument is the length of a bar in steps. E5 takes steps 0 to 2, the rest takes
    // step 3 and C5 steps 4 to 7, which fills the bar; A4 then starts at step 8. The rest moves
    // the time on but leaves no event, hence three events from four entries.
    const auto events = sfx::parseMelody("E5:3 r:1 C5:4 | A4:8 |", 8);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].midi, 76);
    EXPECT_EQ(events[0].step, 0);
    EXPECT_EQ(events[0].length, 3);
    EXPECT_EQ(events[1].step, 4);
    EXPECT_EQ(events[2].midi, 69);
    EXPECT_EQ(events[2].step, 8);
    EXPECT_EQ(events[2].length, 8);
}

TEST(SfxgenNotes, MiscountedOrMalformedMelodiesAreRejected) {
    // Each line is paired with what the message must mention: the bar, counted from 1, when the
    // lengths do not add up to 8, or the offending text when an entry can't be read. In the last
    // line the missing space makes "|D5" the name of a note.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"E5:4 D5:4 | C5:3 |", "bar 2"},  // short second bar
        {"E5:4 D5:5 |", "bar 1"},         // long first bar
        {"E5:4 D5:3", "bar 1"},           // unfinished last bar
        {"E5 D5:4 |", "'E5'"},            // missing length
        {"E5:0 D5:8 |", "'E5:0'"},        // empty note
        {"E5:x4 |", "'E5:x4'"},           // bad length
        {"E5:4 |D5:4 |", "'|D5'"},        // bar line glued to a note
    };
    for (const auto& [line, mention] : cases) {
        try {
            sfx::parseMelody(line, 8);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(mention), std::string::npos) << line << " -> " << error.what();
        }
    }
}

TEST(SfxgenNotes, DrumGridsGiveAccentedAndSoftHits) {
    // Each character is one step, so the position in the string is the time: hits at 0, 3 and 5.
    // An x is an accented hit, an o a softer one, and a dot a silent step. A capital X is refused,
    // not taken for an x.
    const auto hits = sfx::parseHits("x..o.x");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].step, 0);
    EXPECT_EQ(hits[1].step, 3);
    EXPECT_EQ(hits[2].step, 5);
    EXPECT_GT(hits[0].velocity, hits[1].velocity);
    EXPECT_THROW(sfx::parseHits("x.X."), std::invalid_argument);
}

// --- the generated sounds ---------------------------------------------------

TEST(SfxgenCatalogue, MatchesTheSoundListTheGameLoads) {
    std::ifstream in(std::string(SS_SOURCE_DIR) + "/assets/sounds.json");
    ASSERT_TRUE(in) << "assets/sounds.json is missing";
    const nlohmann::json list = nlohmann::json::parse(in);
    const auto& entries = list.at("sounds");
    const auto& catalogue = sfx::soundCatalogue();
    // Both lists are then walked by one index, so the lengths must agree first. The order of the
    // sounds is compared as well as their contents.
    ASSERT_EQ(entries.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(entries[i].at("name").get<std::string>(), catalogue[i].name);
        EXPECT_EQ(entries[i].at("file").get<std::string>(), sfx::wavFileName(catalogue[i]));
        EXPECT_EQ(entries[i].at("loop").get<bool>(), catalogue[i].loop) << catalogue[i].name;
    }
}

TEST(SfxgenCatalogue, EverySoundHasItsLengthAndPeakAndNeverHitsFullScale) {
    struct Length {
        double min, max;
    };
    // The shortest and longest length allowed for each sound, in seconds. A sound added to the
    // catalogue needs a line here too, or the assertion below stops the test.
    const std::map<std::string, Length> lengths{
        {"sound_music", {32.0, 64.0}}, {"sound_record_stop", {1.3, 1.7}}, {"sound_land", {0.2, 0.3}},
        {"sound_jump1", {0.12, 0.28}}, {"sound_jump2", {0.12, 0.28}},     {"sound_jump3", {0.12, 0.28}},
        {"sound_jump4", {0.12, 0.28}}, {"sound_jump5", {0.12, 0.28}},     {"sound_stomp1", {0.2, 0.3}},
        {"sound_stomp2", {0.2, 0.3}},  {"sound_stomp3", {0.2, 0.3}},      {"sound_star", {0.8, 1.2}},
        {"sound_door", {0.5, 0.7}},    {"sound_key", {0.3, 0.8}},         {"sound_lever", {0.2, 0.5}},
        {"sound_cannon", {0.5, 0.7}},  {"sound_explosion", {0.3, 0.8}},   {"sound_death", {0.8, 1.6}},
        {"sound_revive", {0.5, 1.2}},  {"sound_pause", {0.05, 0.2}},      {"sound_barrier", {0.4, 0.6}}};
    for (const sfx::SoundEntry& entry : sfx::soundCatalogue()) {
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(lengths.count(entry.name), 1u) << "no expected length for this sound";
        const sfx::Audio& audio = renderedSounds().at(entry.name);
        EXPECT_GE(audio.seconds(), lengths.at(entry.name).min);
        EXPECT_LE(audio.seconds(), lengths.at(entry.name).max);
        // Measured in decibels on the unrounded samples; the loop below looks at the 16-bit values
        // instead.
        EXPECT_NEAR(sfx::peakDbfs(audio), sfx::kPeakDbfs, 0.01);
        // For a mono sound the right channel is empty, and any_of over nothing is false, so it
        // passes.
        for (const sfx::Samples* channel : {&audio.left, &audio.right}) {
            const auto pcm = pcmOf(*channel);
            const bool anyFull =
                std::any_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 32767 || s <= -32767; });
            EXPECT_FALSE(anyFull);
        }
    }
}

TEST(SfxgenCatalogue, EffectsStartAndEndInSilenceSoTheyNeverClick) {
    for (const sfx::SoundEntry& entry : sfx::soundCatalogue()) {
        // A loop has no silent ends to check; how its end meets its start is tested with the theme
        // below.
        if (entry.loop) continue;
        const sfx::Audio& audio = renderedSounds().at(entry.name);
        EXPECT_FALSE(audio.stereo()) << entry.name;
        // A thousandth of full scale is about 33 steps of a 16-bit sample.
        EXPECT_LT(std::fabs(audio.left.front()), 1e-3) << entry.name;
        EXPECT_LT(std::fabs(audio.left.back()), 1e-3) << entry.name;
    }
}

TEST(SfxgenCatalogue, TheFiveJumpsAndThreeStompsAreDifferentSounds) {
    // Compares two sounds sample by sample from their starts, over the length of the shorter one.
    // Dividing by both energies takes loudness out, so a quieter copy of the same wave still
    // scores 1 and an inverted one -1. The caller takes the absolute value, which counts an
    // inverted copy as the same sound.
    auto correlation = [](const sfx::Samples& a, const sfx::Samples& b) {
        const std::size_t n = std::min(a.size(), b.size());
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ab += a[i] * b[i];
            aa += a[i] * a[i];
            bb += b[i] * b[i];
        }
        return ab / std::sqrt(aa * bb);
    };
    for (const std::vector<std::string>& family :
         {std::vector<std::string>{"sound_jump1", "sound_jump2", "sound_jump3", "sound_jump4", "sound_jump5"},
          std::vector<std::string>{"sound_stomp1", "sound_stomp2", "sound_stomp3"}}) {
        // With j starting after i, each pair is compared once and no sound with itself: ten pairs
        // of jumps and three of stomps.
        for (std::size_t i = 0; i < family.size(); ++i)
            for (std::size_t j = i + 1; j < family.size(); ++j)
                EXPECT_LT(
                    std::fabs(correlation(renderedSounds().at(family[i]).left, renderedSounds().at(family[j]).left)),
                    0.5)
                    << family[i] << " vs " << family[j];
    }
}

// Every sound rendered again here gives the same bytes, and so did the
// generator's rendering in a process of its own: the build's sound files. The
// catalogue shares one rendering of the theme, so the file is its fresh one.
TEST(SfxgenCatalogue, RenderingTwiceGivesTheSameBytes) {
    for (const sfx::SoundEntry& entry : sfx::soundCatalogue()) {
        // The shared rendering is the reference that both the fresh one and the file are held
        // against.
        const std::vector<std::uint8_t> here = sfx::encodeWav(renderedSounds().at(entry.name));
        EXPECT_EQ(sfx::encodeWav(sfx::renderSound(entry)), here) << entry.name;
        // These files come from the build, so they must have been generated before this test runs.
        std::ifstream in(std::string(SS_ASSET_DIR) + "/sounds/" + sfx::wavFileName(entry), std::ios::binary);
        ASSERT_TRUE(in) << entry.name;
        const std::vector<std::uint8_t> built{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(built, here) << entry.name;
    }
}

// --- the music loop ---------------------------------------------------------

TEST(SfxgenLoopMixer, VoicesRunningPastTheEndWrapToTheStart) {
    sfx::LoopMixer mix(10);
    // The voice starts at frame 8 of 10 with gain 1, panned to the centre and with nothing sent to
    // the reverb. Its four samples therefore land on frames 8, 9, 0 and 1.
    mix.add({1.0, 2.0, 3.0, 4.0}, 8, 1.0, 0.0, 0.0);
    const sfx::Audio out = mix.finish(0.5, 0.5);
    // A centred voice reaches each side at the square root of one half, about 0.707, so that the
    // two sides together keep its power.
    const double centre = std::sqrt(0.5);
    // Frames 2 and 7 lie just outside the voice and must stay silent.
    const std::vector<std::pair<std::size_t, double>> expected{{8, 1.0}, {9, 2.0}, {0, 3.0},
                                                               {1, 4.0}, {2, 0.0}, {7, 0.0}};
    for (const auto& [frame, value] : expected) {
        EXPECT_NEAR(out.left[frame], centre * value, 1e-12) << "frame " << frame;
        EXPECT_NEAR(out.right[frame], centre * value, 1e-12) << "frame " << frame;
    }
}

TEST(SfxgenLoopMixer, PanningKeepsPowerConstant) {
    for (double pan : {-1.0, -0.35, 0.0, 0.6, 1.0}) {
        sfx::LoopMixer mix(4);
        mix.add({1.0}, 0, 0.8, pan, 0.0);
        const sfx::Audio out = mix.finish(0.5, 0.5);
        // The squares of both sides must add up to the square of the gain, 0.8 x 0.8 = 0.64,
        // wherever the voice is panned.
        EXPECT_NEAR(out.left[0] * out.left[0] + out.right[0] * out.right[0], 0.64, 1e-12) << "pan " << pan;
        // A positive pan must favour the right side. For the other values the bound of -1.0 asks
        // nothing of the sample.
        EXPECT_GE(out.right[0], pan > 0.0 ? out.left[0] : -1.0) << "pan " << pan;
    }
}

// A voice that straddles the seam, with a click at each end, must leave the
// room ringing at the top of the loop as a reverb that had been running
// through many repeats would. The loop is longer than the room takes to fade
// below a millionth, as the theme's is.
TEST(SfxgenLoopMixer, ReverbAtTheSeamIsInItsSteadyState) {
    // The loop has 220500 frames and the voice starts at 217500, so 3000 of its 4000 samples fit
    // before the seam and 1000 wrap.
    constexpr std::size_t kFrames = 5 * 44100, kStart = kFrames - 3000, kVoice = 4000;
    // Where the last sample of the voice lands after wrapping: 217500 + 3999 - 220500 = 999.
    constexpr std::size_t kWrappedClick = kStart + kVoice - 1 - kFrames;
    sfx::Samples voice(kVoice, 0.0);
    voice.front() = 1.0;
    voice.back() = -0.5;
    sfx::LoopMixer mix(kFrames);
    // The last argument sends the voice to the reverb at full level.
    mix.add(voice, kStart, 1.0, 0.0, 1.0);
    const sfx::Audio out = mix.finish(0.8, 0.4);

    // What the reverb is fed at each frame of the loop. It gets the clicks at full height, while
    // the dry voice is scaled by the centre pan.
    auto input = [&](std::size_t frame) { return frame == kStart ? 1.0 : frame == kWrappedClick ? -0.5 : 0.0; };
    // Must have the same two settings as the call to finish() above, or the comparison means
    // nothing.
    sfx::Reverb room(0.8, 0.4);
    double tailAtStart = 0.0;
    // Plays the loop four times through an ordinary reverb. The first three passes let the ringing
    // settle, and the fourth is compared with the mixer's output frame by frame.
    for (std::size_t i = 0; i < 4 * kFrames; ++i) {
        double l = 0.0, r = 0.0;
        room.process(input(i % kFrames), l, r);
        if (i < 3 * kFrames) continue;
        const std::size_t at = i - 3 * kFrames;
        // The reverb returns just the ringing in l and r, so the panned dry click is added here to
        // match the finished mix.
        const double dry = std::sqrt(0.5) * input(at);
        ASSERT_NEAR(out.left[at], dry + l, 1e-6) << "frame " << at;
        ASSERT_NEAR(out.right[at], dry + r, 1e-6) << "frame " << at;
        // Before the wrapped click nothing has sounded in this pass yet, so whatever is heard
        // there rang over from the end of the loop.
        if (at < kWrappedClick) tailAtStart = std::max(tailAtStart, std::fabs(l));
    }
    // Makes sure that there was ringing to compare: a silent reverb on both sides would agree as
    // well.
    EXPECT_GT(tailAtStart, 1e-4);
}

TEST(SfxgenTheme, IsAWholeNumberOfBarsInStereo) {
    const sfx::Audio& theme = renderedSounds().at("sound_music");
    ASSERT_TRUE(theme.stereo());
    // The length must match to the frame, so no ringing may be left hanging past the end of the
    // last bar.
    EXPECT_EQ(theme.frames(), sfx::themeLoopFrames());
    EXPECT_EQ(theme.right.size(), theme.left.size());
}

// Played as a loop, the last sample runs into the first; the jump there must
// look like any other moment of the music around it.
TEST(SfxgenTheme, LoopSeamIsNoSharperThanTheMusicAroundIt) {
    const sfx::Audio& theme = renderedSounds().at("sound_music");
    constexpr std::size_t kAround = 2000;
    for (const sfx::Samples* channel : {&theme.left, &theme.right}) {
        const sfx::Samples& x = *channel;
        // Lays the last 2000 samples in front of the first 2000, as they are heard when the loop
        // repeats. The seam is then the step from index 1999 to index 2000.
        sfx::Samples joined(x.end() - kAround, x.end());
        joined.insert(joined.end(), x.begin(), x.begin() + kAround);
        // The largest step between neighbouring samples on either side, leaving out the seam
        // itself, which would otherwise be compared with itself and pass every time.
        double largestElsewhere = 0.0;
        for (std::size_t i = 1; i < joined.size(); ++i)
            if (i != kAround) largestElsewhere = std::max(largestElsewhere, std::fabs(joined[i] - joined[i - 1]));
        EXPECT_LE(std::fabs(x.front() - x.back()), largestElsewhere);
        // A fixed limit on top of the relative one, so that a loud, sharp passage near the seam
        // cannot excuse a large jump.
        EXPECT_LT(std::fabs(x.front() - x.back()), 0.05);
    }
}
