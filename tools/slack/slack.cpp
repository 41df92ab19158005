/*
 * Finds how far each input of a committed solution can shift in time before the run leaves its
 * room differently. The committed script is played once to get the intended departure; then each
 * input before it is searched in both directions, one frame further at a time. Forked workers draw
 * these searches from a counter in shared memory and write their results beside it, and the parent
 * builds the report once they have ended. Runs leave their traces in the current save folder, so a
 * folder has to be cleared and selected before each replay.
 */
#include "slack/slack.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/kind.h"
#include "runtime/save_dir.h"
#include "runtime/script.h"
#include "runtime/state_check.h"
#include "runtime/trace.h"
#include "runtime/world.h"
#include "shell/rooms.h"

namespace slack {

namespace fs = std::filesystem;

// ---- the script ----

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    // Without a '#', find gives npos and substr takes the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The control a line sets and the value it sets it to; false for a line that
// presses nothing (a comment, a gamepad plugged in or pulled, the mouse, the
// end of a session).
bool change_of(const std::vector<std::string>& w, Change& c) {
    if (w.size() < 4) return false;
    const std::string& device = w[1];
    if (device == "key") {
        c.control = "key";
        // All words between device and value name the control: "40 key left shift 1" gives the
        // control "key left shift" with the value "1" at frame 40.
        for (std::size_t i = 2; i + 1 < w.size(); ++i) c.control += " " + w[i];
    } else if (device.rfind("pad", 0) == 0 && w.size() == 4) {
        // The device stays part of the name, so the same button on two pads counts as two controls
        // and moving one does not push the other.
        c.control = device + " " + w[2];
    } else {
        return false;
    }
    c.frame = std::stoll(w[0]);
    c.value = w.back();
    return true;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF file on the line; without this it would end up in the
        // rewritten script.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The line with its frame number replaced.
std::string with_frame(const std::string& line, long long frame) {
    // Indentation goes, but everything after the old number stays, a trailing comment included.
    // Lines that yield a change have at least four words, so a blank after the number is found.
    const std::size_t start = line.find_first_not_of(" \t");
    const std::size_t end = line.find_first_of(" \t", start);
    return std::to_string(frame) + line.substr(end);
}

}  // namespace

Script Script::parse(const std::string& text, const std::string& name) {
    rt::InputScript::parse(text, name);  // refused as the game refuses it
    Script s;
    s.lines_ = split_lines(text);
    for (std::size_t i = 0; i < s.lines_.size(); ++i) {
        Change c;
        // The sort below reorders the changes but not the lines, so each change needs this index
        // to find its line again.
        c.line = i;
        if (change_of(words_of(s.lines_[i]), c)) s.changes_.push_back(c);
    }
    // The game applies a frame's events in the order of their lines.
    std::stable_sort(s.changes_.begin(), s.changes_.end(),
                     [](const Change& a, const Change& b) { return a.frame < b.frame; });
    return s;
}

std::string Script::moved(std::size_t index, long long by) const { return moved(index, by, false); }

std::string Script::moved_with_the_rest(std::size_t index, long long by) const { return moved(index, by, true); }

// Shifts change `index` by `by` frames and returns the whole script as text. Changes of the same
// control that would be overtaken are pushed along by the same distance, so a press and its
// release keep their order. With a press at 10 and its release at 12, moving the press by +3 puts
// it at 13; that reaches the release, which goes to 15.
std::string Script::moved(std::size_t index, long long by, bool rest) const {
    std::vector<long long> frames;
    for (const Change& c : changes_) frames.push_back(c.frame);
    for (std::size_t j = index; j < frames.size(); ++j)
        if (j == index || rest) frames[j] += by;
    // Along the same control's changes, in the direction of the move: each one
    // the moved change reaches goes with it (later ones already do when the
    // rest moves too).
    const long long step = by > 0 ? 1 : -1;
    // The frame the pushed chain has got to. It advances with every change pushed, so one push can
    // lead to the next.
    long long reached = frames[index];
    for (long long j = static_cast<long long>(index) + step;
         j >= 0 && j < static_cast<long long>(frames.size()) && !(rest && step > 0); j += step) {
        const auto k = static_cast<std::size_t>(j);
        if (changes_[k].control != changes_[index].control) continue;
        // Landing on the same frame counts as reached, so the neighbour is pushed then too. The
        // first one out of reach ends the chain.
        if (step > 0 ? frames[k] > reached : frames[k] < reached) break;
        frames[k] += by;
        reached = frames[k];
    }
    // Frames count from 1. The empty text tells the search that the script has no room left at its
    // start, whether the chosen change or a pushed one ran into it.
    if (*std::min_element(frames.begin(), frames.end()) < 1) return "";
    std::vector<std::string> lines = lines_;
    // Lines keep their places in the file and only their numbers change, so a line may end up with
    // a later frame than the one below it.
    for (std::size_t i = 0; i < changes_.size(); ++i)
        lines[changes_[i].line] = with_frame(lines[changes_[i].line], frames[i]);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// ---- judging a way out ----

std::string way_out_differs(const Departure& intended, const Departure& run, bool stars) {
    // The checks run in this order because the other fields are filled in only when the run
    // leaves; a frame of 0 means that it did not. The first difference found is the one reported,
    // and an empty text means the ways out agree.
    if (run.frame == 0) return "never left the room";
    if (run.next != intended.next) return "went to " + run.next + " instead of " + intended.next;
    if (std::abs(run.exit_x - intended.exit_x) > kDoorReach)
        return "left at x " + std::to_string(run.exit_x) + " instead of near " + std::to_string(intended.exit_x);
    if (run.route != intended.route) return "set the route " + run.route + " instead of " + intended.route;
    if (run.recorded != intended.recorded) return run.recorded ? "recorded the run" : "did not record the run";
    if (!stars) return "";
    // Compared in one direction only: a run that takes extra stars still passes.
    for (const std::string& star : intended.stars)
        if (std::find(run.stars.begin(), run.stars.end(), star) == run.stars.end()) return "missed the star " + star;
    return "";
}

// ---- replaying in this process ----

namespace {

bool read_text(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The counted stars of a Stars.ini: its "ROOM=1" lines.
std::vector<std::string> stars_taken(const std::string& text) {
    std::vector<std::string> stars;
    for (const std::string& line : split_lines(text))
        if (line.size() > 2 && line.compare(line.size() - 2, 2, "=1") == 0) stars.push_back(line);
    return stars;
}

// The map route among the globals, as the trace writes them.
class RouteText : public rt::VarText {
public:
    explicit RouteText(rt::World& w) : VarText(w) {}
    void field(std::string_view name, const std::string& value) override {
        if (name == "next") next_ = value;
        if (name == "path") path_ = value;
        if (name == "pathreversed") reversed_ = value;
    }
    std::string route() const { return next_ + " " + path_ + " " + reversed_; }

private:
    std::string next_, path_, reversed_;
};

// A fresh save folder for each replay, as each level test gets a fresh
// working directory; an "a" level's gets its base level's recording.
class SaveFolder {
public:
    explicit SaveFolder(std::string dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
    // Has to run before each replay. A recording or Stars.ini left by the previous run would
    // otherwise be counted as this run's own.
    void clear(const std::string& base_name, const std::string& base_recording) const {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        if (!base_name.empty()) std::ofstream(dir_ + "/" + base_name + ".ini", std::ios::binary) << base_recording;
        rt::set_save_dir(dir_);
    }

private:
    std::string dir_;
};

struct Level {
    std::string room;
    int index = -1;
    std::string base;            // "" for none
    std::string base_recording;  // what the base level's committed run wrote
};

// Watches the frames as the trace would: the hero's place and the route on
// every frame, the check file's states every 150th.
class Watcher : public rt::FrameWatcher {
public:
    Watcher(const rt::KindInfo& hero, rt::CheckVerifier* verifier) : hero_(hero), verifier_(verifier) {}
    long long frame = 0;
    double hero_x = 0;
    std::string route, difference;
    bool frame_stepped(rt::World& w) override {
        // When there is no hero on a frame the last known x stays, so a departure is judged by
        // where the hero was last seen.
        if (rt::Instance* h = w.first(hero_)) hero_x = h->x;
        // The route is read only while a request is pending, and a later such frame overwrites it.
        // By the time the replay sees the new room, this holds the route from the last request.
        if (w.has_pending_request()) {
            RouteText text(w);
            w.hooks().visit_globals(text);
            route = text.route();
        }
        // Only the first difference is kept, and checking stops there.
        if (verifier_ && difference.empty()) difference = verifier_->after_frame(frame, w);
        return true;
    }

private:
    const rt::KindInfo& hero_;
    rt::CheckVerifier* verifier_;
};

class Replayer {
public:
    // Keeps references only, so the assets and the game definition must outlive it. Each play
    // builds its own World from them.
    Replayer(rt::Assets& assets, const rt::GameDefinition& game)
        : assets_(assets), game_(game), hero_(rt::KindRegistry::global().get(game.room_rules.hero)) {}

    // Runs `script` from the start-up into `level` as `--room` does, in a
    // save folder that `folder` has just emptied, until the run leaves the
    // room (unless `to_the_end`) or `frames` have run.
    Departure play(const Level& level, const rt::InputScript& script, long long frames,
                   rt::CheckVerifier* verifier = nullptr, bool to_the_end = false,
                   std::string* difference = nullptr) const {
        // Events are applied from a copy, which leaves the caller's script as it was.
        rt::InputScript events = script;
        rt::World w(assets_, game_.make_hooks(), verifier ? verifier->seed() : 1);
        w.log().set_quiet(true);
        w.hooks().prepare(w);
        w.start(0);
        // The jump is a request that apply_requests carries out, so the first counted frame
        // already runs in the level and not in the start-up room.
        w.goto_room(level.index);
        w.apply_requests();
        Watcher watch(hero_, verifier);
        Departure d;
        std::vector<rt::AsyncEvent> notices;
        while (!w.ended() && watch.frame < frames && (to_the_end || d.frame == 0)) {
            // Counted up before the events are applied, so the first frame is 1, and the script,
            // the watcher and the check file share one numbering.
            ++watch.frame;
            notices.clear();
            events.apply(watch.frame, w.input(), notices);
            for (auto& n : notices) w.queue_async(n);
            w.run_frame(&watch);
            // Only the first departure is recorded, even when the run goes on to the end for its
            // check file.
            if (d.frame == 0 && w.room_index() != level.index) depart(level, watch, w, d);
        }
        if (difference) *difference = watch.difference;
        return d;
    }

private:
    void depart(const Level& level, const Watcher& watch, rt::World& w, Departure& d) const {
        // The first frame after the one that left the room: leaving during frame 200 gives 201.
        // measure_room subtracts 1 again to report 200 frames.
        d.frame = watch.frame + 1;
        d.next = w.room_name();
        d.exit_x = watch.hero_x;
        d.route = watch.route;
        // The mere presence of the file counts as a recording, which holds only because the folder
        // was emptied before the run.
        d.recorded = fs::exists(rt::save_path(level.room + ".ini"));
        std::string stars;
        if (read_text(rt::save_path("Stars.ini"), stars)) d.stars = stars_taken(stars);
    }

    rt::Assets& assets_;
    const rt::GameDefinition& game_;
    const rt::KindInfo& hero_;
};

// A scratch folder that goes with the measurement.
class Scratch {
public:
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "secondself-slack-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        if (!mkdtemp(tmpl.data())) throw rt::OutputError(tmpl + ": cannot make a scratch folder");
        dir_ = tmpl;
    }
    ~Scratch() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string folder(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

std::string solution_text(const std::string& solutions, const std::string& room) {
    std::string text;
    const std::string path = solutions + "/" + room + ".txt";
    if (!read_text(path, text)) throw rt::ContentError(path + ": no solution script for " + room);
    return text;
}

// One search: change `change` moved one frame further at a time in direction
// `sign` until the run leaves another way, the reach is used up or the move
// would pass frame 1.
struct Search {
    std::size_t change = 0;
    int sign = 1;
    // The farthest shift that still passed; 0 when even one frame was too many.
    long long frames = 0;
    // Holds "start", "fails" or "reach". Both texts are plain arrays because a std::string could
    // keep its characters on a worker's own heap, where the parent cannot read them.
    char stop[8] = "";
    char why[120] = "";  // how the first run that fails left
    long long replays = 0;
};

// What the worker processes share: the next search to take, and the results.
struct Board {
    std::atomic<long long> next{0};
    std::atomic<int> failed{0};
    char error[512] = "";
    // Stays valid in the workers, since fork keeps the mapping at the same address.
    Search* searches = nullptr;  // as many as there are, right after the board
};

// Owns the memory that survives the split into processes. It must exist before the workers are
// forked, as they get at it by inheriting the mapping.
class SharedBoard {
public:
    // The board's own size is always included, so a room without inputs does not ask mmap for zero
    // bytes.
    explicit SharedBoard(std::size_t searches)
        : bytes_(sizeof(Board) + searches * sizeof(Search)),
          memory_(mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {
        if (memory_ == MAP_FAILED) throw rt::OutputError(std::string("cannot share memory: ") + std::strerror(errno));
        board_ = new (memory_) Board;
        board_->searches = new (board_ + 1) Search[searches];
    }
    ~SharedBoard() { munmap(memory_, bytes_); }
    SharedBoard(const SharedBoard&) = delete;
    SharedBoard& operator=(const SharedBoard&) = delete;
    Board& operator*() const { return *board_; }
    Board* operator->() const { return board_; }

private:
    std::size_t bytes_;
    void* memory_;
    Board* board_;
};

struct Measurement {
    const Replayer& replayer;
    const Level& level;
    const Script& script;
    const Departure& intended;
    long long reach;
    bool stars;
    bool with_the_rest;
};

void search(const Measurement& m, const SaveFolder& folder, Search& s) {
    // Leaves time for a run delayed by the full reach, plus five seconds at 30 frames each. An
    // intended departure at 201 with a reach of 30 allows 201 + 30 + 150 = 381 frames.
    const long long frames = m.intended.frame + m.reach + 150;
    // Stops at the first shift that fails, so the result is an unbroken range. A larger shift that
    // would happen to work again is not looked for.
    for (long long k = 1; k <= m.reach; ++k) {
        const std::string text =
            m.with_the_rest ? m.script.moved_with_the_rest(s.change, s.sign * k) : m.script.moved(s.change, s.sign * k);
        if (text.empty()) return void(std::strcpy(s.stop, "start"));
        folder.clear(m.level.base, m.level.base_recording);
        ++s.replays;
        const Departure d = m.replayer.play(m.level, rt::InputScript::parse(text, m.level.room), frames);
        const std::string differs = way_out_differs(m.intended, d, m.stars);
        if (!differs.empty()) {
            // Cut to fit the array when the reason is longer, and still terminated.
            std::snprintf(s.why, sizeof s.why, "%s", differs.c_str());
            return void(std::strcpy(s.stop, "fails"));
        }
        s.frames = k;
    }
    std::strcpy(s.stop, "reach");
}

// Each worker takes the next search until none is left.
void work(const Measurement& m, const SaveFolder& folder, Board& board, long long count) {
    // Taking the number and raising the counter is one atomic step, so no two workers get the same
    // search. A failure elsewhere is noticed between searches, not in the middle of one.
    for (long long i = board.next++; i < count && !board.failed; i = board.next++) search(m, folder, board.searches[i]);
}

// Runs all searches in `jobs` child processes and returns only after every one has been waited
// for, so the parent reads finished results. The script, assets and intended departure reach the
// children through fork; only the board carries anything back.
void run_workers(const Measurement& m, const Scratch& scratch, Board& board, long long count, int jobs) {
    std::vector<pid_t> workers;
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = fork();
        if (pid < 0) throw rt::OutputError(std::string("cannot start a worker: ") + std::strerror(errno));
        if (pid == 0) {
            int status = 0;
            try {
                // Each worker has its own save folder, since replays running at the same time
                // would otherwise clear each other's files.
                work(m, SaveFolder(scratch.folder("worker" + std::to_string(j))), board, count);
            } catch (const std::exception& e) {
                // exchange lets only the first worker that fails write the message, so two texts
                // cannot mix.
                if (!board.failed.exchange(1)) std::snprintf(board.error, sizeof board.error, "%s", e.what());
                status = 1;
            }
            // _exit skips the destructors of the objects copied by fork, so a child does not
            // delete the scratch folder the others still use, and it does not print output the
            // parent had buffered.
            _exit(status);
        }
        workers.push_back(pid);
    }
    bool crashed = false;
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A worker that caught an exception still exits normally with 1. Only one ended by a
        // signal counts as crashed here.
        crashed = crashed || !WIFEXITED(status);
    }
    if (board.failed) throw rt::ContentError(m.level.room + ": " + board.error);
    if (crashed) throw rt::OutputError(m.level.room + ": a worker replaying the moved scripts crashed");
}

// The committed run, checked against its check file where there is one.
Departure intended_run(const Replayer& replayer, const Level& level, const rt::InputScript& script,
                       const std::string& check, bool& checked) {
    std::optional<rt::CheckVerifier> verifier;
    if (fs::exists(check)) verifier = rt::CheckVerifier::load(check);
    checked = verifier.has_value();
    std::string difference;
    // As long as the check file, or as the level tests replay it: its last event and five seconds more.
    const long long frames = verifier ? verifier->frames() : script.last_frame() + 150;
    // With a check file the run goes on after leaving the room, so that the states after the
    // departure are compared as well.
    const Departure d = replayer.play(level, script, frames, verifier ? &*verifier : nullptr, checked, &difference);
    if (!difference.empty())
        throw rt::ContentError(check + ": the committed run parts from its check file: " + difference);
    if (d.frame == 0) throw rt::ContentError(level.room + ": the committed solution never leaves the room");
    return d;
}

int index_of(const rt::Assets& assets, const std::string& room) {
    for (const rt::RoomData& r : assets.rooms)
        if (r.name == room) return r.index;
    throw rt::ContentError(room + ": no such room");
}

// Works in stages that build on each other: the base level's recording where one is needed, the
// committed run, then the searches judged against it. All replays of the level start from the same
// recording.
Report measure_room(const Replayer& replayer, const rt::Assets& rooms, const std::string& room, const Options& o,
                    const Scratch& scratch) {
    Report r;
    r.room = room;
    r.with_the_rest = o.with_the_rest;
    r.base = base_level(room, o.solutions);
    Level level{room, index_of(rooms, room), r.base, ""};
    const SaveFolder folder(scratch.folder("intended"));
    if (!r.base.empty()) {
        Level base{r.base, index_of(rooms, r.base), "", ""};
        // Not passed on, because the report speaks only for the measured room. A base run that
        // parts from its check file still throws.
        bool checked = false;
        folder.clear("", "");
        intended_run(replayer, base, rt::InputScript::parse(solution_text(o.solutions, r.base), r.base),
                     o.solutions + "/" + r.base + ".check", checked);
        // Has to be read before the next clear, which deletes the file.
        if (!read_text(rt::save_path(r.base + ".ini"), level.base_recording))
            throw rt::ContentError(r.base + ": the committed solution left no recording for " + room);
    }
    const std::string text = solution_text(o.solutions, room);
    const Script script = Script::parse(text, o.solutions + "/" + room + ".txt");
    folder.clear(level.base, level.base_recording);
    const Departure intended = intended_run(replayer, level, rt::InputScript::parse(text, room),
                                            o.solutions + "/" + room + ".check", r.checked);
    r.frames = intended.frame - 1;

    std::vector<std::size_t> inputs;
    // Inputs from the departure on cannot affect the way out: with a departure at 201, a change at
    // frame 200 is measured and one at 201 is not.
    for (std::size_t i = 0; i < script.changes().size(); ++i)
        if (script.changes()[i].frame < intended.frame) inputs.push_back(i);
    // Two searches per input: slot 2 * i moves input i earlier and slot 2 * i + 1 moves it later.
    // The loop that collects the results relies on the same layout.
    SharedBoard board(inputs.size() * 2);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        for (int side = 0; side < 2; ++side) {
            Search& s = board->searches[2 * i + side];
            s.change = inputs[i];
            s.sign = side == 0 ? -1 : 1;
        }
    const Measurement m{replayer, level, script, intended, o.reach, o.stars, o.with_the_rest};
    // At least one worker is needed; with none, the untouched searches would read as windows that
    // allow no shift.
    run_workers(m, scratch, *board, static_cast<long long>(inputs.size() * 2), std::max(1, o.jobs));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Search& earlier = board->searches[2 * i];
        const Search& later = board->searches[2 * i + 1];
        r.windows.push_back({script.changes()[inputs[i]], earlier.frames, later.frames, earlier.stop, later.stop,
                             earlier.why, later.why});
        r.replays += earlier.replays + later.replays;
    }
    return r;
}

}  // namespace

// "world1_level3a" gives "world1_level3" if that level has a script. Without one, the room is
// measured like any other, starting with an empty save folder.
std::string base_level(const std::string& room, const std::string& solutions) {
    if (room.size() < 2 || room.back() != 'a') return "";
    const std::string base = room.substr(0, room.size() - 1);
    return fs::exists(solutions + "/" + base + ".txt") ? base : "";
}

int Report::at_most(long long width) const {
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [&](const Window& w) { return w.size() <= width; }));
}

// Halving a window adds one bit. A window as wide as kTimingSpread or wider adds 0, so easy inputs
// do not offset hard ones.
double Report::timing_bits() const {
    double bits = 0;
    for (const Window& w : windows) bits += std::max(0.0, std::log2(kTimingSpread / static_cast<double>(w.size())));
    return bits;
}

std::vector<Report> measure(const std::vector<std::string>& rooms, const Options& options) {
    const rt::GameDefinition& game = game::definition();
    rt::Assets assets;
    rt::load_assets(assets, game, rt::find_asset_dir(), options.rooms, false);
    // Assets are loaded once for all rooms and before any fork, so workers inherit them instead of
    // loading them again.
    const Replayer replayer(assets, game);
    const Scratch scratch;
    std::vector<Report> reports;
    for (const std::string& room : rooms) reports.push_back(measure_room(replayer, assets, room, options, scratch));
    // The scratch folder is removed on return, so the process must not go on using a save folder
    // inside it.
    rt::set_save_dir("");
    return reports;
}

namespace {

// "fails: missed the star world2_level1", or "reach".
std::string stop_text(const std::string& stop, const std::string& why) {
    return why.empty() ? stop : stop + ": " + why;
}

std::string input_text(const Window& w) {
    char text[400];
    // The stored line index counts from 0, and the 1 added makes it match an editor's line number.
    // Text beyond the buffer is cut off.
    std::snprintf(text, sizeof text, "line %zu, frame %lld, %s %s: window %lld; %lld earlier (%s), %lld later (%s)",
                  w.change.line + 1, w.change.frame, w.change.control.c_str(), w.change.value.c_str(), w.size(),
                  w.earlier, stop_text(w.earlier_stop, w.earlier_why).c_str(), w.later,
                  stop_text(w.later_stop, w.later_why).c_str());
    return text;
}

}  // namespace

std::string describe(const Report& r, bool every_input) {
    std::ostringstream out;
    char head[256];
    // The game runs at 30 frames a second, so 200 frames print as 6.7 s.
    std::snprintf(head, sizeof head, "%s: %lld frames (%.1f s)%s%s, %zu inputs moved %s, %lld replays, %s\n",
                  r.room.c_str(), r.frames, static_cast<double>(r.frames) / 30.0, r.base.empty() ? "" : " after ",
                  r.base.c_str(), r.windows.size(), r.with_the_rest ? "with every later one" : "alone", r.replays,
                  r.checked ? "agrees with its check file" : "no check file");
    out << head;
    // Sorts a copy, so the report keeps its windows in script order. The stable sort keeps that
    // order among equally tight ones, and the full list is sorted in the same way.
    std::vector<Window> tight = r.windows;
    std::stable_sort(tight.begin(), tight.end(), [](const Window& a, const Window& b) { return a.size() < b.size(); });
    const std::size_t shown = every_input ? tight.size() : std::min<std::size_t>(3, tight.size());
    for (std::size_t i = 0; i < shown; ++i) out << "  " << input_text(tight[i]) << "\n";
    char tail[160];
    std::snprintf(tail, sizeof tail, "  windows of at most 2 frames: %d, at most 5 frames: %d; timing bits %.1f\n",
                  r.at_most(2), r.at_most(5), r.timing_bits());
    out << tail;
    return out.str();
}

}  // namespace slack
