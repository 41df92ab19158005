#pragma once
// Sample buffers and the 16-bit PCM WAV encoding the game loads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;

using Samples = std::vector<double>;

// One sound: mono when `right` is empty, otherwise a stereo pair of equal length.
struct Audio {
    Samples left;
    Samples right;

    bool stereo() const { return !right.empty(); }
    std::size_t frames() const { return left.size(); }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

std::size_t framesFor(double seconds);

double peakOf(const Audio& audio);
double peakDbfs(const Audio& audio);
// Scales the sound so that its loudest sample sits at `dbfs`; silence stays silent.
void normalisePeak(Audio& audio, double dbfs);

std::int16_t toPcm16(double sample);
std::vector<std::uint8_t> encodeWav(const Audio& audio);
// Writes through a temporary file so an interrupted build never leaves half a WAV.
void writeWavFile(const std::string& path, const Audio& audio);

}  // namespace sfx
