#pragma once
// The voices of the theme. Each call renders one note, release tail included,
// as mono samples starting at the note's onset.
#include <cstdint>

#include "audio.hpp"
#include "dsp.hpp"

namespace sfx {

// Breathy, ocarina-like lead with vibrato that arrives only on held notes.
Samples leadNote(double hz, double gate, double velocity, std::uint64_t seed);
// Soft FM celesta that doubles the tune when it lifts.
Samples celestaNote(double hz);
// Two detuned, filtered saws; `phase` staggers the layers so they do not beat in step.
Samples padNote(double hz, double gate, double detuneCents, double phase);
Samples bassNote(double hz, double gate);
// Plucked string (Karplus-Strong) for the harp-like arpeggios.
Samples pluckNote(double hz, double ringSeconds, Rng& rng);

Samples kickDrum();
Samples snareDrum(Rng& rng);
Samples shakerHit(Rng& rng);

// Struck metal: a few inharmonic partials, the higher ones dying first.
Samples chimeNote(double hz, double seconds, double decay);

}  // namespace sfx
