// Replays that check themselves. At the end of every kCheckInterval-th frame
// of a replay the simulation's state is taken: the room, the view, the
// globals, both random streams and every variable of every instance, each
// written as the trace writes it. Its digest goes to a check file together
// with the entries that changed since the previous check, so that a later run
// that parts from the file can be told where: the frame and the first
// differing variable. The format is described in the README ("Check files").
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rt {

class World;

inline constexpr long long kCheckInterval = 150;

struct StateField {
    std::string name;
    std::string value;  // as in the trace: 1.5, "text", "#RRGGBB", null
};

// One thing the state is made of: "room", "view", "globals", "random", or an
// instance under its id (its first fields are kind, sprite and active).
struct StateRecord {
    std::string key;
    std::vector<StateField> fields;
};

using SimState = std::vector<StateRecord>;

// Room, view, globals and random streams, then the instances in creation order.
SimState capture_state(World& w);
std::uint64_t state_digest(const SimState& s);

class CheckWriter {
public:
    CheckWriter(std::string path, std::uint64_t seed) : path_(std::move(path)), seed_(seed) {}
    void after_frame(long long frame, World& w);
    // Writes the file through a temporary file beside it; throws ContentError
    // when it cannot be written.
    void finish(long long frames_run) const;

private:
    std::string path_;
    std::uint64_t seed_;
    std::string body_;
    std::map<std::string, std::vector<StateField>> previous_;
};

class CheckVerifier {
public:
    // Throws ContentError "FILE:LINE: problem" for a file that is not a check file.
    static CheckVerifier load(const std::string& path);
    std::uint64_t seed() const { return seed_; }
    long long frames() const { return frames_; }
    // Empty while the run agrees with the file; else the first difference,
    // naming the frame and the variable.
    std::string after_frame(long long frame, World& w);
    // Empty when the run was as long as the file's; else what differs.
    std::string finish(long long frames_run) const;

private:
    struct Change {
        std::string key;
        bool removed = false;
        std::vector<StateField> fields;
    };
    struct Check {
        long long frame = 0;
        std::uint64_t digest = 0;
        std::vector<Change> changes;
    };
    std::string first_difference(const SimState& live) const;

    std::string path_;
    std::uint64_t seed_ = 1;
    long long frames_ = 0;
    std::vector<Check> checks_;
    std::size_t next_ = 0;
    std::map<std::string, std::vector<StateField>> expected_;
};

}  // namespace rt
