/*
 * Measures and scales sample buffers and turns them into 16-bit WAV bytes. Full scale is 1.0, and
 * the buffers may exceed it until toPcm16 clamps them. The encoder builds the whole file in
 * memory, a 44-byte header followed by the frames, through helpers that emit the low byte first
 * whatever the host's byte order. Writing to disk encodes first, so a bad buffer throws before a
 * file is opened.
 */
#include "audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sfx {

// Rounds to the nearest frame: 0.25 s gives 11025. The result is unsigned, so `seconds` must not
// be negative.
std::size_t framesFor(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

// A mono sound's empty right channel adds nothing, and an empty sound has peak 0.
double peakOf(const Audio& audio) {
    double peak = 0.0;
    for (const Samples* channel : {&audio.left, &audio.right})
        for (double s : *channel) peak = std::max(peak, std::fabs(s));
    return peak;
}

// A peak of 0.5 reads as about -6.02; silence gives minus infinity instead of a logarithm of zero.
double peakDbfs(const Audio& audio) {
    const double peak = peakOf(audio);
    return peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
}

// One gain serves both channels, which keeps the stereo balance. For -1 dB and a peak of 0.5 it is
// 0.891 / 0.5, about 1.78.
void normalisePeak(Audio& audio, double dbfs) {
    const double peak = peakOf(audio);
    if (peak <= 0.0) return;
    const double gain = std::pow(10.0, dbfs / 20.0) / peak;
    for (Samples* channel : {&audio.left, &audio.right})
        for (double& s : *channel) s *= gain;
}

// The clamp must precede the cast, since converting an out-of-range double is undefined. The range
// is symmetric, so -32768 is not produced.
std::int16_t toPcm16(double sample) {
    const double scaled = std::round(sample * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0));
}

namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putU16(out, v & 0xFFFFu);
    putU16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> encodeWav(const Audio& audio) {
    if (audio.stereo() && audio.right.size() != audio.left.size())
        throw std::invalid_argument("stereo channels differ in length");
    const std::uint32_t channels = audio.stereo() ? 2 : 1;
    const std::uint32_t blockAlign = channels * 2;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(audio.frames()) * blockAlign;

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the data.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);  // integer PCM
    putU16(out, channels);
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * blockAlign);
    putU16(out, blockAlign);
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    // Stereo samples are interleaved, left before right within each frame.
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        putU16(out, static_cast<std::uint16_t>(toPcm16(audio.left[i])));
        if (audio.stereo()) putU16(out, static_cast<std::uint16_t>(toPcm16(audio.right[i])));
    }
    return out;
}

void writeWavFile(const std::string& path, const Audio& audio) {
    const std::vector<std::uint8_t> bytes = encodeWav(audio);
    const std::string temporary = path + ".tmp";
    {
        // The stream lives only in this block, so it is closed before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error(temporary + ": cannot open for writing");
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error(temporary + ": write failed");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error(path + ": cannot replace with " + temporary);
}

}  // namespace sfx
