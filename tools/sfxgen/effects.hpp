#pragma once
// One function per sound effect. Each returns the raw sound; the generator
// normalises it afterwards.
#include "audio.hpp"

namespace sfx {

// The hero's own sounds.
Audio landThud();
Audio jumpBoing();
Audio jumpWhoosh();
Audio jumpSpring();
Audio jumpPip();
Audio jumpHop();
Audio stompSquish();
Audio stompBonk();
Audio stompSquelch();
Audio starJingle();
Audio deathWail();
Audio reviveChime();

// The world's sounds.
Audio doorCreak();
Audio keyJingle();
Audio leverClunk();
Audio cannonBoom();
Audio explosionBurst();
Audio barrierGrind();
Audio pauseBlip();
// The theme winding down like a record whose turntable lost power.
Audio recordStop(const Audio& theme);

}  // namespace sfx
