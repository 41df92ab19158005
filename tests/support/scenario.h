// Scenario tests drive the real game binary headless: fixture rooms and an
// input script in a fresh working directory, then the trace, the log and the
// files the game left behind are read back.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

// A Tiled map built in code, for fixture rooms.
struct MapObject {
    std::string kind;
    double x = 0, y = 0;
    nlohmann::json properties = nlohmann::json::array();  // Tiled property objects
    double rotation = 0;
    bool visible = true;
    std::string name;
};

struct Map {
    int width = 4096, height = 2048;  // pixels (multiples of 64)
    nlohmann::json properties = nlohmann::json::array();
    std::vector<MapObject> objects;
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> paths;
    Map& add(const std::string& kind, double x, double y, nlohmann::json props = nlohmann::json::array());
    Map& prop(const std::string& name, const nlohmann::json& value);
    std::string json_text() const;
};

// A Tiled property of the right type for the value.
nlohmann::json property(const std::string& name, const nlohmann::json& value);

struct Result {
    int exit_code = -1;
    std::vector<nlohmann::json> frames;  // the trace, one object per frame
    std::vector<std::string> log;        // the debug log's lines
    std::string stderr_text;
    std::string dir;                                 // the working directory the game ran in
    const nlohmann::json& frame(long long n) const;  // 1-based frame number
    const nlohmann::json& last() const { return frames.back(); }
    std::string file(const std::string& name) const;  // contents of a file the game wrote, "" if none
    bool has_file(const std::string& name) const;
};

// What becomes of the trace of a run: read back into Result::frames, left
// unread in the working directory as trace.jsonl, or not written at all.
enum class Trace { parsed, raw, none };

class Run {
public:
    Run();
    Run& room(const std::string& name, const Map& map);  // a fixture room under --rooms
    Run& start(const std::string& room_name);            // --room
    Run& input(const std::string& script);               // --input, script text
    Run& frames(long long n);
    Run& trace_kinds(const std::string& kinds);
    Run& seed(unsigned long long s);
    Run& file(const std::string& name, const std::string& contents);  // pre-seed the working directory
    Run& arg(const std::string& a);
    Run& trace(Trace t);
    // The game's environment: by default SECONDSELF_SAVE_DIR names the run's
    // own directory, so that no run ever writes into the real home folder.
    Run& env(const std::string& name, const std::string& value);
    Run& without_save_dir_variable();
    Run& unset_env(const std::string& name);
    Result go() const;
    // "cd DIR && <environment> " for tests that start the binary by hand.
    std::string shell_prefix() const;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string rooms_dir_;
    std::vector<std::string> args_;
    bool has_rooms_ = false;
    Trace trace_ = Trace::parsed;
    bool save_dir_variable_ = true;
    std::vector<std::pair<std::string, std::string>> env_;
    std::vector<std::string> unset_;
    std::string script_;
};

// The binary under test.
std::string binary();

}  // namespace scenario
