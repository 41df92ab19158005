// The debug log: plain text lines to standard error, an optional file, and a
// per-frame list for the trace and tests.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace rt {

class Log {
public:
    ~Log();
    bool open_file(const std::string& path);
    // The first failed write to the file, as the system's reason; "" while
    // every line reached it.
    const std::string& file_error() const { return file_error_; }
    // Closes the file; false, with the reason in file_error(), when any line
    // or the close itself failed.
    bool close_file();
    void set_quiet(bool q) { quiet_ = q; }
    void line(const std::string& text);
    // A line about the machine rather than the game (what a sound device
    // opening in the background found): written as any other, but kept out
    // of the frame's list, so the trace is the same whenever it comes.
    void aside(const std::string& text);
    const std::vector<std::string>& this_frame() const { return frame_lines_; }
    const std::vector<std::string>& asides() const { return aside_lines_; }
    void begin_frame() { frame_lines_.clear(); }

private:
    std::FILE* file_ = nullptr;
    std::string file_error_;
    bool quiet_ = false;
    std::vector<std::string> frame_lines_, aside_lines_;
    void write(const std::string& text);
};

}  // namespace rt
