#pragma once
// The synthesiser's building blocks: seeded noise, oscillators, envelopes,
// filters, a delay and a small reverb. Everything works in double precision and
// is fully deterministic so that every build writes the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio.hpp"

namespace sfx {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// SplitMix64: tiny, fast and good enough for audio noise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t nextU64();
    double uniform();  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square };

// Saw and square edges are smoothed with PolyBLEP so that sweeps up into the
// kilohertz range do not fold back as audible aliasing.
class Oscillator {
public:
    explicit Oscillator(Wave wave, double pulseWidth = 0.5, double phase = 0.0)
        : wave_(wave), width_(pulseWidth), phase_(phase) {}
    double next(double frequency);

private:
    Wave wave_;
    double width_;
    double phase_;
};

double midiToHz(double midi);
// Exponential glide from `from` to `to` over `duration` seconds, then holds `to`.
double glide(double from, double to, double t, double duration);

struct Adsr {
    double attack;
    double decay;
    double sustain;
    double release;
    // Gain at time t of a note whose key is held for `gate` seconds.
    double gain(double t, double gate) const;
};

// Attack ramp followed by exponential decay; the usual percussive shape.
double strike(double t, double attack, double timeConstant);

class OnePole {
public:
    explicit OnePole(double cutoff) { setCutoff(cutoff); }
    void setCutoff(double cutoff);
    double lowpass(double x) {
        y_ += a_ * (x - y_);
        return y_;
    }
    double highpass(double x) { return x - lowpass(x); }

private:
    double a_ = 0.0;
    double y_ = 0.0;
};

class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    Biquad(Type type, double cutoff, double q) : type_(type) { set(cutoff, q); }
    void set(double cutoff, double q);
    double process(double x);

private:
    Type type_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

class DcBlocker {
public:
    double process(double x);

private:
    double x1_ = 0.0;
    double y1_ = 0.0;
};

// Freeverb-style room: parallel damped combs into series allpasses, with the
// right channel's delays offset for width.
class Reverb {
public:
    Reverb(double roomSize, double damping);
    void process(double in, double& outLeft, double& outRight);

private:
    struct Comb {
        std::vector<double> buffer;
        std::size_t index = 0;
        double store = 0.0;
        double tick(double in, double feedback, double damping);
    };
    struct Allpass {
        std::vector<double> buffer;
        std::size_t index = 0;
        double tick(double in);
    };
    struct Side {
        std::array<Comb, 8> combs;
        std::array<Allpass, 4> allpasses;
        double tick(double in, double feedback, double damping);
    };
    Side left_;
    Side right_;
    double feedback_;
    double damping_;
};

// Renders `seconds` of mono sound by asking `voice(t)` for each sample.
template <typename Voice>
Samples synthesise(double seconds, Voice voice) {
    Samples out(framesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / kSampleRate);
    return out;
}

// Adds `voice` into `mix` starting at `offset` seconds; the mix grows as needed.
void mixInto(Samples& mix, const Samples& voice, double offset, double gain);
void fadeIn(Samples& samples, double seconds);
void fadeOut(Samples& samples, double seconds);
void removeDc(Samples& samples);
// Scales so that the loudest sample is `peak`; lets parts be balanced before mixing.
void scaleToPeak(Samples& samples, double peak);
// Cleans up a finished mono effect: no DC, no click at either end.
Audio finishEffect(Samples samples, double fadeOutSeconds);
// Runs the mono signal through a reverb and returns dry plus `wet` times the room.
Samples withReverb(const Samples& dry, double wet, double roomSize, double damping);

}  // namespace sfx
