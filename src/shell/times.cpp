/*
 * Keeps the run and level clocks and their best times. Room starts decide which clocks begin, go
 * on or stop, ticks add a frame to the running ones, and a door or the end screen hands the count
 * to keep_time, which writes it only if it beats the stored one. A clock must see the room start
 * before its ticks, as that is where its counters are reset. The HUD drawing only reads the clock.
 */
#include "shell/times.h"

#include <cmath>
#include <cstdio>

#include "shell/rooms.h"
#include "shell/save_io.h"

namespace game {

namespace {

bool assisted(const rt::World& w) { return w.presentation.game_speed < 1; }

// A time kept by hand-editing or damage must be a whole, positive number of frames.
long long read_frames(const rt::IniFile& ini, const char* section, const std::string& key) {
    double v = 0;
    if (ini.lookup_real(section, key, v) != rt::IniLookup::ok) return -1;
    // The negated comparison also rejects NaN. Up to 9e15 a double holds whole numbers exactly, so
    // the conversion loses nothing.
    if (!(v >= 1) || v > 9e15 || v != std::floor(v)) return -1;
    return static_cast<long long>(v);
}

}  // namespace

bool is_timed_level(const std::string& room) {
    return (room.rfind("world", 0) == 0 && room.find("_level") != std::string::npos) || room.rfind("level_", 0) == 0 ||
           room.rfind("world1_secret", 0) == 0;
}

void RunClock::room_started(rt::World& w) {
    const int room = w.room_index();
    if (room == Initialize_Variables) {
        run_on_ = true;
        run_frames_ = 0;
        run_assisted_ = false;
    }
    if (room == end_screen && run_on_) {
        // Clearing the flag means that coming back to the end screen does not store the run again.
        run_on_ = false;
        finished_run_ = run_frames_;
        // Stored before the best is read back, so an unassisted record run is its own best; an
        // assisted one goes to the other section and leaves the best as it was.
        keep_time(kRunKey, run_frames_, run_assisted_);
        best_run_ = best_time(kRunKey);
    }
    // A restart of the level goes on with its clock; coming in from elsewhere starts it again.
    if (!is_timed_level(w.room_name())) {
        level_room_ = -1;
    } else if (room != last_room_ || level_room_ != room) {
        level_room_ = room;
        level_frames_ = 0;
        level_assisted_ = false;
    }
    last_room_ = room;
}

void RunClock::tick(rt::World& w) {
    // One slow frame marks the whole time as assisted, since the flags are only ever set here and
    // are cleared when their clock restarts.
    const bool slow = assisted(w);
    if (run_on_) ++run_frames_, run_assisted_ |= slow;
    if (level_room_ >= 0) ++level_frames_, level_assisted_ |= slow;
}

void RunClock::level_left_by_door(rt::World& w) {
    if (level_room_ != w.room_index()) return;
    keep_time(w.room_name(), level_frames_, level_assisted_);
    // Stops the level clock, so a second call in the same room stores nothing.
    level_room_ = -1;
}

rt::IniFile read_times() { return open_save_file(kTimesFile); }

long long best_time(const rt::IniFile& times, const std::string& key) { return read_frames(times, kBestSection, key); }

long long best_time(const std::string& key) { return best_time(read_times(), key); }

bool keep_time(const std::string& key, long long frames, bool assisted) {
    const char* section = assisted ? kAssistedSection : kBestSection;
    return update_save_file_if_changed(kTimesFile, [&](rt::IniFile& ini) {
        const long long kept = read_frames(ini, section, key);
        // A missing or unreadable time reads as -1 and is replaced; an equal time counts as no
        // improvement.
        if (kept > 0 && kept <= frames) return false;
        return ini.write_real(section, key, static_cast<double>(frames));
    });
}

std::string format_time(long long frames, double fps) {
    if (!(fps > 0)) fps = 30;
    // Rounded down. 1870 frames at 30 fps give 6233 hundredths: 1 minute, 62 % 60 = 2 seconds and
    // 33, shown as 1:02.33.
    const long long hundredths = static_cast<long long>(std::floor(static_cast<double>(frames) * 100.0 / fps));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

void draw_timers(rt::World& w, const RunClock& clock) {
    rt::Draw& d = w.draw();
    const rt::Font* font = w.assets().fonts.find("font_small");
    if (!font || !d.renderer()) return;
    std::string text;
    const double fps = w.room_speed();
    if (w.room_index() == end_screen && clock.finished_run() >= 0) {
        const long long best = clock.best_run();
        text = "Run " + format_time(clock.finished_run(), fps) + (best > 0 ? "#Best " + format_time(best, fps) : "");
    } else {
        if (clock.timing_level()) text = "Level " + format_time(clock.level_frames(), fps);
        if (clock.timing_run())
            text += (text.empty() ? "" : "#") + std::string("Run ") + format_time(clock.run_frames(), fps);
    }
    if (text.empty()) return;
    rt::Renderer& r = *d.renderer();
    const rt::TextLayout& layout = d.fonts().layout(*font, text, -1, -1);
    const double margin = 10, pad = 6, right = d.screen_width() - margin;
    r.rect(right - layout.width - 2 * pad, margin, right, margin + layout.height + 2 * pad, rt::colors::black, 0.6,
           false);
    r.text(*font, layout, right - pad, margin + pad, rt::HAlign::right, rt::VAlign::top, rt::colors::white, 1, 0);
}

}  // namespace game
