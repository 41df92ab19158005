/*
 * Builds fixture rooms as Tiled JSON, runs the game binary on them through the shell and reads
 * back what it left in its working directory. A Map collects objects and paths and turns them into
 * text, which Run::room writes to disk at once. The other Run setters store options or write
 * files, and go() turns them into one command line, waits for the process and fills a Result. Each
 * Run has a directory of its own, which stays until the test process exits, so a Result can still
 * open files there after its Run is gone.
 */
#include "support/scenario.h"

#include <sys/wait.h>

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scenario {

namespace fs = std::filesystem;

std::string binary() { return SS_BINARY; }

// Picks the type from the JSON value. Integers are tested before numbers in general, since
// is_number() holds for them too: 3 becomes "int" and 3.5 "float". Text counts as a color by its
// shape alone, seven characters starting with '#', as in "#ff8800"; anything unmatched stays
// "string".
nlohmann::json property(const std::string& name, const nlohmann::json& value) {
    std::string type = "string";
    if (value.is_boolean()) type = "bool";
    else if (value.is_number_integer()) type = "int";
    else if (value.is_number()) type = "float";
    else if (value.is_string() && value.get<std::string>().size() == 7 && value.get<std::string>()[0] == '#')
        type = "color";
    return {{"name", name}, {"type", type}, {"value", value}};
}

// Takes props either as a ready list of Tiled properties, stored as it is, or as an object, which
// is converted entry by entry through property().
Map& Map::add(const std::string& kind, double x, double y, nlohmann::json props) {
    MapObject o;
    o.kind = kind;
    o.x = x;
    o.y = y;
    if (props.is_object()) {  // {"name": value} shorthand
        nlohmann::json list = nlohmann::json::array();
        for (auto& [k, v] : props.items()) list.push_back(property(k, v));
        props = list;
    }
    o.properties = props;
    objects.push_back(o);
    return *this;
}

Map& Map::prop(const std::string& name, const nlohmann::json& value) {
    properties.push_back(property(name, value));
    return *this;
}

// Ids count up from 1 through the objects and on into the paths, so no two entries share one.
std::string Map::json_text() const {
    nlohmann::json objs = nlohmann::json::array();
    int id = 1;
    for (const auto& o : objects) {
        nlohmann::json j = {{"id", id++}, {"name", o.name},         {"type", o.kind},       {"x", o.x},
                            {"y", o.y},   {"rotation", o.rotation}, {"visible", o.visible}, {"point", true}};
        if (!o.properties.empty()) j["properties"] = o.properties;
        objs.push_back(j);
    }
    for (const auto& [name, pts] : paths) {
        nlohmann::json poly = nlohmann::json::array();
        // Tiled reads polyline points relative to their object. The object sits at 0, 0, so the
        // points are plain room coordinates.
        for (auto [px, py] : pts) poly.push_back({{"x", px}, {"y", py}});
        objs.push_back({{"id", id++}, {"name", name}, {"x", 0}, {"y", 0}, {"polyline", poly}});
    }
    // Tiled gives map sizes in tiles: 4096 by 2048 pixels becomes 64 by 32. The division drops any
    // remainder, hence the multiples of 64.
    nlohmann::json map = {{"width", width / 64},
                          {"height", height / 64},
                          {"tilewidth", 64},
                          {"tileheight", 64},
                          {"properties", properties},
                          {"type", "map"},
                          {"layers", {{{"type", "objectgroup"}, {"name", "instances"}, {"objects", objs}}}}};
    return map.dump(1);
}

namespace {

// Working directories of the runs of this test process, removed when it exits
// (kept for a look when SS_KEEP_SCENARIOS is set).
struct ScratchDirs {
    std::vector<std::string> dirs;
    ~ScratchDirs() {
        if (std::getenv("SS_KEEP_SCENARIOS")) return;
        // With an error_code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        for (const auto& d : dirs) fs::remove_all(d, ec);
    }
};
// Built on first use and destroyed at normal process exit, which is when the directories go.
ScratchDirs& scratch_dirs() {
    static ScratchDirs dirs;
    return dirs;
}

}  // namespace

// The process id keeps test processes running side by side apart, and the counter does so for runs
// within one. Anything left under the same name by an earlier process is cleared first, so no old
// trace or log can be read as new.
Run::Run() {
    static std::atomic<int> counter{0};
    fs::path base =
        fs::temp_directory_path() / ("ss_scenario_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(base);
    fs::create_directories(base / "rooms");
    dir_ = base.string();
    scratch_dirs().dirs.push_back(dir_);
    rooms_dir_ = (base / "rooms").string();
    args_ = {"--headless"};
}

Run& Run::room(const std::string& name, const Map& map) {
    std::ofstream(rooms_dir_ + "/" + name + ".tmj") << map.json_text();
    has_rooms_ = true;
    return *this;
}

// The comma runs both calls in order, adding the flag and then its value, and returns the second
// one's reference to this Run.
Run& Run::start(const std::string& room_name) { return arg("--room"), arg(room_name); }
Run& Run::input(const std::string& script) {
    script_ = script;
    return *this;
}
Run& Run::frames(long long n) { return arg("--frames"), arg(std::to_string(n)); }
Run& Run::trace_kinds(const std::string& kinds) { return arg("--trace-kinds"), arg(kinds); }
Run& Run::seed(unsigned long long s) { return arg("--seed"), arg(std::to_string(s)); }
Run& Run::file(const std::string& name, const std::string& contents) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << contents;
    return *this;
}
Run& Run::trace(Trace t) {
    trace_ = t;
    return *this;
}
Run& Run::arg(const std::string& a) {
    args_.push_back(a);
    return *this;
}

Run& Run::env(const std::string& name, const std::string& value) {
    env_.emplace_back(name, value);
    return *this;
}
Run& Run::unset_env(const std::string& name) {
    unset_.push_back(name);
    return *this;
}
Run& Run::without_save_dir_variable() {
    save_dir_variable_ = false;
    return *this;
}

namespace {
// Single-quotes a word for the shell. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
// A file that can't be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The -u options must come before the assignments, because env stops reading options at the first
// NAME=value. Pairs from env() follow the default save directory, so one of the same name wins.
std::string Run::shell_prefix() const {
    std::string cmd = "cd " + quote(dir_) + " && env ";
    cmd += save_dir_variable_ ? "SECONDSELF_SAVE_DIR=" + quote(dir_) : std::string("-u SECONDSELF_SAVE_DIR");
    for (const auto& name : unset_) cmd += " -u " + quote(name);
    for (const auto& [name, value] : env_) cmd += " " + name + "=" + quote(value);
    return cmd + " ";
}

Result Run::go() const {
    // A copy, so that calling go() again does not pile up flags.
    std::vector<std::string> args = args_;
    if (has_rooms_) args.insert(args.end(), {"--rooms", rooms_dir_});
    if (!script_.empty()) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(dir_ + "/input.txt") << script_;
        args.insert(args.end(), {"--input", dir_ + "/input.txt"});
    }
    if (trace_ != Trace::none) args.insert(args.end(), {"--trace", dir_ + "/trace.jsonl"});
    args.insert(args.end(), {"--log", dir_ + "/debug.log"});
    std::string cmd = shell_prefix() + quote(binary());
    for (const auto& a : args) cmd += " " + quote(a);
    // Relative names work here because the command has already changed into dir_.
    cmd += " > stdout.txt 2> stderr.txt";
    int status = std::system(cmd.c_str());
    Result r;
    r.dir = dir_;
    // Anything but a normal exit of the shell is reported as -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.stderr_text = slurp(dir_ + "/stderr.txt");
    std::string line;
    if (trace_ == Trace::parsed) {
        std::ifstream trace(dir_ + "/trace.jsonl");
        // A line that is not valid JSON makes parse throw, which ends go() without a Result.
        while (std::getline(trace, line))
            if (!line.empty()) r.frames.push_back(nlohmann::json::parse(line));
    }
    std::ifstream log(dir_ + "/debug.log");
    while (std::getline(log, line)) r.log.push_back(line);
    return r;
}

// Frame 1 is frames[0]. Without a parsed trace the list is empty, so any number throws.
const nlohmann::json& Result::frame(long long n) const {
    if (n < 1 || n > static_cast<long long>(frames.size()))
        throw std::out_of_range("no frame " + std::to_string(n) + " in a trace of " + std::to_string(frames.size()));
    return frames[static_cast<std::size_t>(n - 1)];
}

std::string Result::file(const std::string& name) const { return slurp(dir + "/" + name); }
bool Result::has_file(const std::string& name) const { return fs::exists(dir + "/" + name); }

}  // namespace scenario
