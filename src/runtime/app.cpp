/*
 * Turns a command line into one session of the game and an exit status. run_app parses the options
 * and either does one of two jobs that need no session, exporting Tiled types or checking a level
 * pack, or settles the save folder and hands the options to a Session. The session opens assets,
 * world and platform, then alternates stepping a frame with presenting it until the game, a limit,
 * a signal or a failed check ends the loop, and completes its output files in finish. Optional
 * parts sit in members that stay empty unless asked for, so the steps test for them. Errors travel
 * as exceptions to run_app, which picks the status by their type.
 */
#include "runtime/app.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/recorder.h"
#include "runtime/room_check.h"
#include "runtime/room_sheets.h"
#include "runtime/room_watch.h"
#include "runtime/save_dir.h"
#include "runtime/script.h"
#include "runtime/sdl_backend.h"
#include "runtime/session_files.h"
#include "runtime/soak.h"
#include "runtime/state_check.h"
#include "runtime/theatre.h"
#include "runtime/tiled.h"
#include "runtime/tiled_types.h"
#include "runtime/trace.h"
#include "runtime/url.h"

namespace rt {

namespace fs = std::filesystem;

// The folder is sought from where the program lies, read from Linux's /proc link, and from the
// current folder when that link can't be read. A folder beside the program wins over the installed
// layout: for /usr/bin/secondself the second candidate resolves to /usr/share/secondself/assets.
std::string find_asset_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path() : exe.parent_path();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "secondself" / "assets"})
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate).string();
    throw AssetError((dir / "assets").string() + ": the game's assets folder is missing");
}

// The order matters: load_rooms is handed the sprites, and it runs after the kind registry is
// finalized. require_media affects the sounds alone; a headless session passes false for it.
void load_assets(Assets& assets, const GameDefinition& game, const std::string& asset_dir,
                 const std::string& rooms_override, bool require_media) {
    assets.dir = asset_dir;
    assets.sprites.load_manifests(asset_dir + "/sprites");
    assets.sounds.load(asset_dir + "/sounds.json", asset_dir + "/sounds", require_media);
    assets.fonts.load(asset_dir + "/fonts.json", asset_dir + "/fonts", make_ttf_metrics());
    KindRegistry::global().finalize();
    assets.rooms = load_rooms(game.room_names, rooms_override, asset_dir + "/rooms", assets.sprites, game.kind_limits);
}

namespace {

// As early as the program can take it: before main, once the libraries are loaded.
const std::chrono::steady_clock::time_point g_program_start = std::chrono::steady_clock::now();

// The options as parsed. An empty string or a zero count means "not given", which is why --frames
// and --soak refuse 0. take_session_from_recording and load_verifier change some of them
// afterwards.
struct Options {
    bool headless = false;
    std::string room;
    std::string input;
    long long frames = 0;
    std::string trace;
    std::string trace_kinds;
    std::uint64_t seed = 1;
    // The default seed is also one a player may type, so the value can't show whether --seed was
    // given. load_verifier needs to know, to refuse a seed that contradicts the check file.
    bool seed_given = false;
    std::string rooms;
    std::string screenshot;
    std::string log;
    bool timedemo = false;
    bool fullscreen = false;
    std::string window;
    int window_w = 0, window_h = 0;
    bool software = false;
    long long soak = 0;
    bool unpaced = false;
    bool startup_time = false;
    bool art_report = false;
    std::string record_sheets;
    bool no_culling = false;
    std::string record;
    std::string replay;
    std::string replay_controls;
    bool timer = false;
    // In percent: Session::open divides it by 100, so 75 becomes a factor of 0.75.
    int game_speed = 100;
    bool game_speed_given = false;
    std::string verify;
    std::string verify_write;
    std::string save_dir;
    bool watch = false;
    std::string check_rooms;
    std::string export_tiled_types;
};

// Zero means that no signal has come, as signal numbers are positive. A handler may write this
// type without the main loop seeing a half-written value.
volatile std::sig_atomic_t g_stop_signal = 0;

// Does no more than store the number and restore the default action, since little else may be done
// inside a signal handler. Session::run tests the number before each turn of its loop.
extern "C" void on_stop_signal(int sig) {
    g_stop_signal = sig;
    std::signal(sig, SIG_DFL);  // a second one stops a session that no longer reaches the end of its frame
}

// SIGINT and SIGTERM end the session between two frames, so that its trace
// and recording are completed as on a normal exit.
void stop_between_frames_on_signals() {
    // The braces zero sa_flags, so SA_RESTART is off and a blocked system call may return early
    // with EINTR when a signal comes.
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Empty items are dropped: "a,,b" gives a and b, and an empty string gives an empty list.
std::vector<std::string> split_commas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

int verify_failed(const std::string& path, const std::string& difference) {
    std::fprintf(stderr, "secondself: %s: %s\n", path.c_str(), difference.c_str());
    return 1;
}

// Numbers on the command line are plain decimal digits within the range:
// a sign, blanks or trailing junk are refused rather than wrapped around,
// clamped or read as "no limit".
bool read_whole(std::string_view text, std::uint64_t least, std::uint64_t most, std::uint64_t& out) {
    // The first character must be a digit, and from_chars must use up the whole text: "12a" stops
    // early, and a number beyond 64 bits comes back as an error. A number outside least to most is
    // still written to out before false is returned, so callers pass a scratch variable.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && out >= least && out <= most;
}

// Makes the callback that CLI11 runs for one option. It keeps a reference to out and the bare name
// pointer, so both must live until parsing is done. The cast to Whole keeps the value only if most
// fits that type, which the caller has to see to.
template <class Whole>
std::function<void(const std::string&)> whole_option(const char* name, std::uint64_t least, std::uint64_t most,
                                                     Whole& out) {
    return [=, &out](const std::string& text) {
        std::uint64_t value = 0;
        if (!read_whole(text, least, most, value))
            throw CLI::ValidationError(name, "expected a whole number from " + std::to_string(least) + " to " +
                                                 std::to_string(most) + ", got '" + text + "'");
        out = static_cast<Whole>(value);
    };
}

constexpr int kLeastWindow = 64, kMostWindow = 16384;

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is no whole number. The options are written after both sides have passed, so a refused size
// changes nothing.
void read_window_size(const std::string& text, Options& o) {
    const auto x = text.find('x');
    const std::string_view all(text);
    std::uint64_t w = 0, h = 0;
    if (x == std::string::npos || !read_whole(all.substr(0, x), kLeastWindow, kMostWindow, w) ||
        !read_whole(all.substr(x + 1), kLeastWindow, kMostWindow, h))
        throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, each from " + std::to_string(kLeastWindow) +
                                                   " to " + std::to_string(kMostWindow) + ", got '" + text + "'");
    o.window = text;
    o.window_w = static_cast<int>(w);
    o.window_h = static_cast<int>(h);
}

// Fullscreen holds if either the command line or the chosen display mode asks for it. Without
// --window the size stays at the defaults of WindowOptions, and frames are kept only when a
// screenshot is wanted.
WindowOptions window_options(const Options& o, const DisplayMode& chosen) {
    WindowOptions w;
    w.fullscreen = o.fullscreen || chosen.fullscreen;
    w.vsync = chosen.vsync;
    w.software_renderer = o.software;
    w.keep_frames = !o.screenshot.empty();
    if (!o.window.empty()) {
        w.width = o.window_w;
        w.height = o.window_h;
    }
    return w;
}

// A replay checked against a check file takes the file's seed and length
// unless the command line gives them.
std::optional<CheckVerifier> load_verifier(Options& o) {
    // Changes the options it is given, so it must run before anything takes the seed or the frame
    // limit from them. If the file was written with seed 7, --seed 7 passes, --seed 8 throws, and
    // no --seed at all becomes 7.
    if (o.verify.empty()) return std::nullopt;
    if (!o.verify_write.empty()) throw ContentError("--verify and --verify-write: give one of them");
    CheckVerifier v = CheckVerifier::load(o.verify);
    if (o.seed_given && o.seed != v.seed())
        throw ContentError("--seed " + std::to_string(o.seed) + ": " + o.verify + " was written with --seed " +
                           std::to_string(v.seed()));
    o.seed = v.seed();
    if (o.frames <= 0) o.frames = v.frames();
    return v;
}

// Random play throws the reset lever and overwrites recordings: unless told
// otherwise, a soak keeps its files in a scratch folder that goes with it.
class SoakSaveDir {
public:
    // Leaves dir_ empty when there is no soak or a save folder was named, and run then chooses the
    // folder the usual way. mkdtemp overwrites the XXXXXX in place, hence the writable string.
    explicit SoakSaveDir(const Options& o) {
        if (o.soak <= 0 || save_dir_named(o.save_dir)) return;
        std::string tmpl = (fs::temp_directory_path() / "secondself-soak-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw SaveDirError(tmpl + ": cannot make a scratch save folder for the soak");
        dir_ = tmpl;
    }
    // An empty dir_ means there is nothing of ours to delete. The error_code form keeps a failed
    // removal from throwing out of a destructor.
    ~SoakSaveDir() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // With two copies, the first one destroyed would delete the folder while the other still names
    // it.
    SoakSaveDir(const SoakSaveDir&) = delete;
    SoakSaveDir& operator=(const SoakSaveDir&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// Every file the game keeps in its save folder: the game's own save files and
// one recording per room.
std::vector<std::string> save_folder_files(const GameDefinition& game) {
    // The ".ini" names have to match those of replay::recording_path, or a session's recordings
    // would be missed when its saves are kept or replayed.
    std::vector<std::string> files = game.save_files;
    for (const std::string& room : game.room_names) files.push_back(room + ".ini");
    return files;
}

// Gives the room's index in room_names. An unknown name throws ContentError, which run_app turns
// into exit status 2.
int room_named(const GameDefinition& game, const std::string& name) {
    for (std::size_t i = 0; i < game.room_names.size(); ++i)
        if (game.room_names[i] == name) return static_cast<int>(i);
    throw ContentError("--room: unknown room '" + name + "'");
}

// What a replay takes from its recording: the script, and the seed, first
// room and level pack of the session.
void take_session_from_recording(Options& o) {
    // One file serves twice, as the input script and as the source of the session's start. The
    // values overwritten here can't have come from the player, because --replay excludes --input,
    // --seed, --room and --rooms.
    const SessionStart start = read_session_start(o.replay);
    o.input = o.replay;
    o.seed = start.seed;
    o.room = start.room;
    o.rooms = start.rooms;
}

// Parts that are empty are left out: with seed 7, room "r1" and no level pack the first line ends
// in "seed 7, room r1".
std::string recording_header(const Options& o) {
    return "# Second Self session: seed " + std::to_string(o.seed) + (o.room.empty() ? "" : ", room " + o.room) +
           (o.rooms.empty() ? "" : ", rooms " + o.rooms) + "\n# replay: secondself --replay FILE\n";
}

// One session, meant for a single call of run. It passes itself to World::run_frame as the
// watcher, and so gets input_latched and frame_stepped called from within a frame. The game
// definition is held by reference and must outlive it.
class Session : private FrameWatcher {
public:
    Session(Options o, const GameDefinition& game) : o_(std::move(o)), game_(game) {}
    int run();

private:
    void open();
    void start_recording();
    bool run_frame();
    void input_latched(World& w) override;
    bool frame_stepped(World& w) override;
    bool theatre_lets_frame_run();
    void show_frame();
    void room_started();
    void write_sheet_lists();
    int finish();
    void report_theatre_pace();
    void report_startup();

    Options o_;  // a check file may set the seed and the length
    const GameDefinition& game_;
    bool headless_ = false;
    // Declared before the world and the platform, which are both handed it, so it is destroyed
    // after them.
    Assets assets_;
    std::unique_ptr<World> world_;
    // Declared after world_ and so destroyed first, while the world's log that the window platform
    // was given still exists.
    std::unique_ptr<Platform> platform_;
    std::optional<InputScript> script_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<SheetRecorder> sheet_recorder_;
    std::vector<int> rooms_ahead_;
    std::optional<SoakInput> soak_;
    std::unique_ptr<InputRecorder> recorder_;
    std::optional<ReplayTheatre> theatre_;
    std::optional<RoomWatch> watch_;
    std::optional<CheckVerifier> verifier_;
    std::optional<CheckWriter> check_writer_;
    std::string difference_;  // the first state the check file disagrees with
    std::optional<InputScript> theatre_script_;
    Input theatre_input_;
    // events_ holds the current frame's events from the script and the devices until input_latched
    // has recorded them. ignored_events_ takes those that arrive while the theatre reads its
    // controls; they are dropped.
    std::vector<AsyncEvent> events_, ignored_events_;
    // Frames count from 1, as each counter is raised before use, and a limit of 0 means none.
    // theatre_frame_ also advances on turns where the replay stands still, so it runs apart from
    // frame_.
    long long frame_ = 0, frame_limit_ = 0, theatre_frame_ = 0;
    long rss_early_ = 0;
    long long shown_ = 0;
    bool startup_reported_ = false;
    DisplayMode display_shown_;  // what the window was last told
    std::chrono::steady_clock::time_point first_shown_, last_shown_;
};

// Order matters here. The verifier may change the seed before the check writer and the world take
// it. The command line's wishes are applied after the hooks' prepare so that they win, and before
// the window is made, which takes its display mode from the world.
void Session::open() {
    headless_ = o_.headless || o_.timedemo || o_.soak > 0;
    // Random keys reach the end screen too: a soak run must never open a browser.
    if (o_.soak > 0) setenv("SECONDSELF_COMMUNITY_URL", "", 1);
    load_assets(assets_, game_, find_asset_dir(), o_.rooms, !headless_);
    if (!o_.input.empty()) script_ = InputScript::load(o_.input);
    verifier_ = load_verifier(o_);
    if (!o_.verify_write.empty()) check_writer_.emplace(o_.verify_write, o_.seed);
    if (!o_.replay_controls.empty()) theatre_script_ = InputScript::load(o_.replay_controls);
    world_ = std::make_unique<World>(assets_, game_.make_hooks(), o_.seed);
    if (!o_.log.empty() && !world_->log().open_file(o_.log))
        throw OutputError(o_.log + ": cannot write the log: " + std::strerror(errno));
    world_->hooks().prepare(*world_);
    // The command line wins over the settings.
    if (o_.timer) world_->presentation.show_timer = true;
    // Applied only when given; otherwise the default of 100 would overwrite the speed set in the
    // settings.
    if (o_.game_speed_given) world_->presentation.game_speed = o_.game_speed / 100.0;
    if (o_.fullscreen) world_->display_mode.fullscreen = true;
    platform_ = headless_ ? make_headless_platform()
                          : make_sdl_platform(window_options(o_, world_->display_mode), world_->log());
    display_shown_ = world_->display_mode;
    platform_->prepare(assets_);
    world_->draw().set_renderer(platform_->renderer());
    // The recorder takes the place of the platform's renderer set just above, so the world's
    // drawing goes to it instead.
    if (!o_.record_sheets.empty()) {
        if (!headless_) throw ContentError("--record-sheets records headless runs only (add --headless)");
        sheet_recorder_ = std::make_unique<SheetRecorder>();
        world_->draw().set_renderer(sheet_recorder_.get());
    }
    world_->draw().set_culling(!o_.no_culling);
    world_->audio().set_device(platform_->audio());
    if (!o_.trace.empty())
        trace_ = std::make_unique<TraceWriter>(o_.trace, game_.traced_figures, split_commas(o_.trace_kinds));
    // Headless replays get no theatre: they follow the script straight through, with no playback
    // controls.
    if (!o_.replay.empty() && !headless_) theatre_.emplace();
    if (o_.watch && !headless_) watch_.emplace(game_);
}

// Runs after the start-up and whenever run_frame sees the room index change. The view is read
// afresh because rooms may differ in size. The platform is also told which rooms may follow, as
// listed by the game's hooks.
void Session::room_started() {
    const View& v = world_->view();
    platform_->set_port(v.port_w, v.port_h);
    rooms_ahead_.clear();
    world_->hooks().rooms_ahead(*world_, rooms_ahead_);
    platform_->room_started(world_->room_index(), rooms_ahead_);
    if (sheet_recorder_) {
        sheet_recorder_->set_port(v.port_w, v.port_h);
        sheet_recorder_->room_started(world_->room_name());
    }
}

void Session::write_sheet_lists() {
    const std::string text = room_sheets_text(sheet_recorder_->lists());
    std::FILE* f = std::fopen(o_.record_sheets.c_str(), "wb");
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may be written out only at the close, so a full disk can show up here even
    // though fwrite reported every byte. The file is closed after a short write as well.
    if (f && std::fclose(f) != 0) throw OutputError(o_.record_sheets + ": cannot write the sheet lists");
    if (!written) throw OutputError(o_.record_sheets + ": cannot write the sheet lists: " + std::strerror(errno));
}

void Session::start_recording() {
    // Called after open, so the seed noted is the one the world uses, and before the world starts,
    // so the saves are kept as they stood before the first frame.
    keep_session_saves(o_.record, save_dir(), save_folder_files(game_), SessionStart{o_.seed, o_.room, o_.rooms});
    recorder_ = std::make_unique<InputRecorder>(o_.record, recording_header(o_));
}

// The theatre's controls come from the real devices (or their own script),
// never from the session's.
bool Session::theatre_lets_frame_run() {
    // False ends the session, either because poll reported the end or because the player leaves
    // the theatre. The devices are polled here, and that is why run_frame doesn't poll them during
    // a theatre replay.
    if (!theatre_) return true;
    ignored_events_.clear();
    if (theatre_script_) theatre_script_->apply(++theatre_frame_, theatre_input_, ignored_events_);
    if (!platform_->poll(theatre_input_, ignored_events_)) return false;
    theatre_input_.latch();
    theatre_->read_controls(theatre_input_, world_->room_index());
    return !theatre_->leaving();
}

// One frame of the session; false when the session is over.
bool Session::run_frame() {
    ++frame_;
    events_.clear();
    if (script_) script_->apply(frame_, world_->input(), events_);
    if (soak_) soak_->apply(frame_, *world_);
    // Without a theatre, device input joins what the script has set, so a player can still act
    // while a script runs.
    if (!theatre_ && !platform_->poll(world_->input(), events_)) return false;
    // A toggle by F11 or Alt+Enter is the player's choice too.
    display_shown_.fullscreen = world_->display_mode.fullscreen = platform_->is_fullscreen(display_shown_);
    for (auto& e : events_) world_->queue_async(e);
    const int room_before = world_->room_index();
    if (!world_->run_frame(this)) return false;
    // Compares indexes, so starting the same room again is not seen as a change. At a real change
    // the recorder is flushed, so the input up to this room is not left waiting in its buffer.
    if (world_->room_index() != room_before) {
        room_started();
        if (recorder_) recorder_->flush();
    }
    // A room reloaded from disk keeps its index and slips past the test above, so the port is set
    // again here in case its view has another size.
    if (watch_ && watch_->between_frames(*world_, assets_))
        platform_->set_port(world_->view().port_w, world_->view().port_h);
    if (world_->display_mode != display_shown_) platform_->apply_display(display_shown_ = world_->display_mode);
    if (soak_) {
        soak_->keep_going(*world_);
        // A soak of 1000 frames is sampled at frame 100. Below 10 frames the division gives 0,
        // which no frame number equals, and the early figure stays 0.
        if (frame_ == frame_limit_ / 10) rss_early_ = resident_kb();
    }
    if (theatre_) theatre_->frame_done(world_->room_index());
    // Returning false also makes run skip show_frame, so the frame that reaches the limit is
    // stepped but not presented. A script whose end_frame is 0 sets no end.
    if (frame_limit_ > 0 && frame_ >= frame_limit_) return false;
    if (script_ && script_->end_frame() > 0 && frame_ >= script_->end_frame()) return false;
    return !world_->ended();
}

// Called by the world from within the frame, once script and devices have both had their say. The
// number recorded is the one InputScript::apply is given, so a replay brings the input back on the
// same frame.
void Session::input_latched(World& w) {
    if (recorder_) recorder_->capture(frame_, w.input(), events_);
}

// Called by the world within the frame, after its step. A difference from the check file makes it
// return false, and the text stays in difference_ for finish to print.
bool Session::frame_stepped(World& w) {
    // Over the frame just drawn, so the last frame of a run shows it too.
    if (Renderer* r = platform_->renderer(); watch_ && r)
        watch_->draw(*r, assets_.fonts, assets_.fonts.get("font_small"));
    if (trace_) trace_->write_frame(w);
    // Tested on each frame, so a log that can't be written stops a long run at once and not at its
    // end.
    if (!w.log().file_error().empty()) throw OutputError(o_.log + ": cannot write the log: " + w.log().file_error());
    if (check_writer_) check_writer_->after_frame(frame_, w);
    if (verifier_) difference_ = verifier_->after_frame(frame_, w);
    return difference_.empty();
}

// How fast the frames were shown, from the first to the last, for players
// comparing speeds and for the tests of the speed controls.
void Session::report_theatre_pace() {
    // N frames span N-1 intervals, so at least two are needed: 61 frames over 2 seconds make 60 /
    // 2 = 30.0 frames per second.
    if (shown_ < 2) return;
    const double secs = std::chrono::duration<double>(last_shown_ - first_shown_).count();
    std::printf("replay: %lld frames shown in %.3f s: %.1f frames per second; %lld run on to a room change\n", shown_,
                secs, secs > 0 ? (shown_ - 1) / secs : 0.0, theatre_->frames_run_on());
}

// The start-up's cost as players meet it: from the start of the program to
// the first frame on the screen.
void Session::report_startup() {
    // Called after every frame presented without a theatre, but prints once. The flush puts the
    // line out at once, even when standard output is a pipe and the session goes on for long.
    if (!o_.startup_time || startup_reported_) return;
    startup_reported_ = true;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_program_start).count();
    std::printf("start-up: first frame shown %.3f s after the start\n", secs);
    std::fflush(stdout);
}

void Session::show_frame() {
    // The assist speed slows the showing of frames, not their content: a room speed of 60 at 75
    // percent is shown at 45 frames per second. In the theatre its own pace is used instead.
    const double fps = o_.unpaced ? 0 : world_->room_speed() * world_->presentation.game_speed;
    if (!theatre_) {
        platform_->present(fps);
        return report_startup();
    }
    if (Renderer* r = platform_->renderer())
        theatre_->draw(*r, assets_.fonts, assets_.fonts.get("font_small"), frame_, world_->room_name());
    platform_->present(o_.unpaced ? 0 : theatre_->pace(world_->room_speed()));
    last_shown_ = std::chrono::steady_clock::now();
    // The clock is read after present, so the time before the first frame appears does not count
    // towards the pace.
    if (shown_++ == 0) first_shown_ = last_shown_;
}

// Signals are caught before loading begins, so one that comes during it is remembered and the loop
// is never entered. finish still runs then.
int Session::run() {
    stop_between_frames_on_signals();
    open();
    // Looked up before the recording is started, so a mistyped room name leaves no recording
    // behind.
    int jump_room = o_.room.empty() ? -1 : room_named(game_, o_.room);
    if (!o_.record.empty()) start_recording();
    world_->start(0);
    // The jump comes after the normal start, and room_started after the jump, so the platform is
    // told of the room really entered.
    if (jump_room >= 0) {
        world_->goto_room(jump_room);
        world_->apply_requests();
    }
    room_started();
    if (o_.soak > 0) soak_.emplace(o_.seed);
    // A soak's own length wins over --frames.
    frame_limit_ = o_.soak > 0 ? o_.soak : o_.frames;
    auto t0 = std::chrono::steady_clock::now();
    while (!world_->ended() && !g_stop_signal) {
        if (!theatre_lets_frame_run()) break;
        // The replay stands still on this turn. Waiting one frame's time keeps the loop from
        // spinning while the controls are still read on the next turn.
        if (theatre_ && !theatre_->take_step()) {
            platform_->wait_frame(world_->room_speed());
            continue;
        }
        if (!run_frame()) break;
        show_frame();
    }
    if (theatre_) report_theatre_pace();
    if (o_.timedemo) {
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("timedemo: %lld frames in %.3f s: %.0f frames per second\n", frame_, secs,
                    secs > 0 ? frame_ / secs : 0.0);
    }
    return finish();
}

// The recording is completed first, and if that fails the status is 1 whatever the other outputs
// would give.
int Session::finish() {
    if (soak_)
        std::printf(
            "soak: %lld frames, %lld room jumps, %lld restarts, %lld gamepad changes; "
            "resident memory %ld kB at 10%%, %ld kB at the end\n",
            frame_, soak_->room_jumps, soak_->restarts, soak_->plugs, rss_early_, resident_kb());
    if (recorder_ && !recorder_->finish(frame_)) {
        std::fprintf(stderr, "secondself: %s\n", recorder_->error().c_str());
        return 1;
    }
    if (check_writer_) check_writer_->finish(frame_);
    if (verifier_) {
        // Asked only when no frame has differed, so that the first difference found is the one
        // reported.
        if (difference_.empty()) difference_ = verifier_->finish(frame_);
        if (!difference_.empty()) return verify_failed(o_.verify, difference_);
        std::printf("verify: %s: %lld frames agree\n", o_.verify.c_str(), frame_);
    }
    if (trace_) trace_->finish();
    if (sheet_recorder_) write_sheet_lists();
    if (o_.art_report && !headless_) std::printf("%s\n", platform_->art_report().c_str());
    if (!o_.log.empty() && !world_->log().close_file())
        throw OutputError(o_.log + ": cannot write the log: " + world_->log().file_error());
    std::string why;
    if (!o_.screenshot.empty() && !platform_->screenshot(o_.screenshot, why))
        throw OutputError(o_.screenshot + ": cannot write the screenshot: " + why);
    // Tested last, so the outputs above are complete by now. The status follows the shell's
    // custom: SIGINT, signal 2, gives 130 and SIGTERM, signal 15, gives 143.
    if (g_stop_signal) {
        std::fprintf(stderr, "secondself: stopped by signal %d after frame %lld\n", static_cast<int>(g_stop_signal),
                     frame_);
        return 128 + g_stop_signal;
    }
    return 0;
}

int run(Options o, const GameDefinition& game) {
    if (!o.replay.empty()) {
        take_session_from_recording(o);
        // Must outlive the session, whose save folder it provides, so it is a named local and not
        // a temporary. The folder is set before the Session is made.
        const ReplaySaves saves(o.replay, save_folder_files(game));
        set_save_dir(saves.folder());
        return Session(o, game).run();
    }
    // Destroyed after the session has ended, so the scratch folder exists for as long as the game
    // may save into it.
    const SoakSaveDir soak_dir(o);
    set_save_dir(soak_dir.dir().empty() ? choose_save_dir(o.save_dir, [] { return sdl_preference_path("secondself"); })
                                        : soak_dir.dir());
    return Session(o, game).run();
}

}  // namespace

// Returns 0 on success, 1 for failed output or a check that disagrees, 2 for bad content, 3 for
// other errors, and 128 plus the number after a signal. Command-line errors get the status CLI11
// chooses.
int run_app(int argc, char** argv, const GameDefinition& game) {
    set_web_opener(sdl_open_url);
    CLI::App cli{game.title + ": a puzzle platformer in two worlds", "secondself"};
    Options o;
    cli.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as they can");
    cli.add_option("--room", o.room, "Run the start-up, then go to this room instead of waiting for A");
    cli.add_option("--input", o.input, "Input script: one event a line, FRAME DEVICE CONTROL [VALUE]");
    // The largest signed value, though the parser reads unsigned: anything above it would turn
    // negative in o.frames or o.soak.
    constexpr std::uint64_t kMostFrames = std::numeric_limits<long long>::max();
    cli.add_option_function<std::string>("--frames", whole_option("--frames", 1, kMostFrames, o.frames),
                                         "Stop after N frames (exit 0), or earlier when the game ends");
    cli.add_option("--trace", o.trace, "Write one JSON object per frame to FILE (JSON Lines)");
    cli.add_option("--trace-kinds", o.trace_kinds, "Comma-separated kinds whose instances the trace lists");
    cli.add_option_function<std::string>("--seed",
                                         whole_option("--seed", 0, std::numeric_limits<std::uint64_t>::max(), o.seed),
                                         "Seed of the simulation's random numbers (default 1)");
    cli.add_option("--rooms", o.rooms, "Load room files from DIR first, then from the game's own rooms");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame drawn (window backend)");
    cli.add_option("--log", o.log, "Write the debug log's lines to FILE as well as to standard error");
    cli.add_flag("--timedemo", o.timedemo,
                 "Replay the input script headless as fast as possible; print frames per second");
    cli.add_option_function<std::string>(
        "--soak", whole_option("--soak", 1, kMostFrames, o.soak),
        "Play N frames of random input across every room, headless (seeded by --seed)");
    cli.add_option(
        "--verify", o.verify,
        "While replaying, compare the state every 150 frames with this check file; exit 1 at the first difference");
    cli.add_option("--verify-write", o.verify_write,
                   "While replaying, write the state every 150 frames to this check file");
    cli.add_flag("--unpaced", o.unpaced,
                 "In the window, draw frames as fast as they come (for screenshots and timing)");
    cli.add_flag("--startup-time", o.startup_time, "Print how long after the start the first frame was shown");
    cli.add_flag("--art-report", o.art_report,
                 "At the end, print how often sprite sheets were drawn before they were made ready ahead");
    cli.add_option("--record-sheets", o.record_sheets,
                   "Headless: write which sprite sheets each room drew, and the rooms entered from it, to FILE");
    cli.add_flag("--no-culling", o.no_culling,
                 "Hand the renderer every sprite, also those outside the view (to compare pictures)");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
    cli.add_option_function<std::string>(
        "--window", [&o](const std::string& text) { read_window_size(text, o); }, "Initial window size, WIDTHxHEIGHT");
    cli.add_flag("--software-renderer", o.software, "Draw with SDL's software renderer (for exact screenshots)");
    cli.add_option(
        "--save-dir", o.save_dir,
        "Folder for save files and recordings (default: $SECONDSELF_SAVE_DIR, else the per-user data folder)");
    auto* record = cli.add_option("--record", o.record,
                                  "Record the session's input as an input script (and its save files in FILE.saves/)");
    auto* replay =
        cli.add_option("--replay", o.replay,
                       "Replay a recorded session from its own save files, with playback controls in the window");
    cli.add_option("--replay-controls", o.replay_controls, "Input script for the replay's playback controls")
        ->needs(replay);
    cli.add_flag("--timer", o.timer, "Show the level and run timers");
    cli.add_option("--game-speed", o.game_speed, "Assist: show frames at 50, 75 or 100 percent of the game's speed")
        ->check(CLI::IsMember({50, 75, 100}));
    for (const char* other : {"--soak", "--timedemo"}) {
        record->excludes(cli.get_option(other));
        replay->excludes(cli.get_option(other));
    }
    auto* watch = cli.add_flag("--watch", o.watch,
                               "In the window, start the room again whenever its file changes on disk (a file that "
                               "does not load shows its error and the room plays on)");
    cli.add_option(
        "--check-rooms", o.check_rooms,
        "Check every room of the level pack in DIR, report each problem with file and object, exit 1 if any");
    cli.add_option("--export-tiled-types", o.export_tiled_types,
                   "Write the Tiled object types of every kind (name, colour, settable variables) to FILE");
    // The recording brings its own script, room, seed, level pack and saves. Giving any of these
    // as well is refused, as it would otherwise be overwritten without a word.
    replay->excludes(cli.get_option("--input"));
    for (const char* other : {"--room", "--seed", "--rooms", "--save-dir"}) replay->excludes(cli.get_option(other));
    record->excludes(replay);
    // Reloading is for the window; a recording could not replay rooms that changed under it.
    for (const char* other : {"--headless", "--soak", "--timedemo", "--record", "--replay"})
        watch->excludes(cli.get_option(other));
    try {
        cli.parse(argc, argv);
        // Counted after parsing, because these options have defaults that look like given values.
        o.seed_given = cli.count("--seed") > 0;
        o.game_speed_given = cli.count("--game-speed") > 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError too; exit prints the help or the message and
        // returns the matching status.
        return cli.exit(e);
    }
    try {
        // Neither of these jobs sets a save folder or opens a window. If both are asked for, the
        // export is done and the check is not.
        if (!o.export_tiled_types.empty()) {
            export_tiled_types(o.export_tiled_types, game);
            return 0;
        }
        if (!o.check_rooms.empty()) return report_room_pack(o.check_rooms, game);
        return run(o, game);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "secondself: %s\n", e.what());
        return 2;
    } catch (const OutputError& e) {
        std::fprintf(stderr, "secondself: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "secondself: %s\n", e.what());
        return 3;
    }
}

}  // namespace rt
