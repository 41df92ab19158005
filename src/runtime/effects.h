// Bursts drawn above everything: sparks, fireworks and explosions in three
// sizes and a colour. Cosmetic only: they draw from the visual random stream.
#pragma once
#include <string>
#include <vector>

#include "runtime/random.h"
#include "runtime/types.h"

namespace rt {

class Draw;

enum class EffectType { spark, firework, explosion };
enum class EffectSize { small, medium, large };

const char* effect_type_name(EffectType t);
const char* effect_size_name(EffectSize s);

struct EffectRecord {  // what the game asked for, for the trace
    EffectType type;
    EffectSize size;
    double x, y;
    Color color;
};

class Effects {
public:
    void create(EffectType type, EffectSize size, double x, double y, Color color);
    void update();  // once per frame
    // Through the facade, so that bursts outside the view are culled like everything else.
    void draw(Draw& d) const;
    void clear();
    void begin_frame() { created_.clear(); }
    const std::vector<EffectRecord>& created_this_frame() const { return created_; }
    std::size_t live_particles() const { return particles_.size(); }
    void set_seed(std::uint64_t s) { random_.reseed(s); }
    // Sparks and fireworks drawn sparse and dim (explosions stay as they
    // are). What the game asked for is recorded the same either way.
    void set_reduced_flashing(bool on) { reduced_flashing_ = on; }
    bool reduced_flashing() const { return reduced_flashing_; }
    const Random& random() const { return random_; }

private:
    struct Particle {
        double x, y, vx, vy, size, grow, life, max_life, gravity;
        Color color;
        bool ring;
        bool dim = false;  // reduced flashing: no white core, a share of the light
    };
    void burst(const EffectRecord& e, bool shown);
    // With reduced flashing, whether this burst is one of the few drawn.
    bool drawn_when_reduced(EffectType type);
    std::vector<Particle> particles_;
    std::vector<EffectRecord> created_;
    Random random_{7};
    bool reduced_flashing_ = false;
    unsigned flashes_skipped_ = 0;
};

}  // namespace rt
