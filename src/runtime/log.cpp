/*
 * Sends each line to standard error unless quiet, to the file if one is open, and to one of two
 * lists in memory.
 */
#include "runtime/log.h"

#include <cerrno>
#include <cstring>

namespace rt {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::open_file(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

bool Log::close_file() {
    if (!file_) return file_error_.empty();
    const bool closed = std::fclose(file_) == 0;
    // An earlier write error is kept, as it is the first cause.
    if (!closed && file_error_.empty()) file_error_ = std::strerror(errno);
    file_ = nullptr;
    return file_error_.empty();
}

void Log::write(const std::string& text) {
    if (!quiet_) std::fprintf(stderr, "%s\n", text.c_str());
    // After one failed write the file gets no more lines; flushing each line makes a failure show
    // at once.
    if (file_ && file_error_.empty()) {
        const bool written = std::fprintf(file_, "%s\n", text.c_str()) >= 0 && std::fflush(file_) == 0;
        if (!written) file_error_ = std::strerror(errno);
    }
}

void Log::line(const std::string& text) {
    write(text);
    // The cap bounds memory only: later lines are still written out.
    if (frame_lines_.size() < 10000) frame_lines_.push_back(text);
}

void Log::aside(const std::string& text) {
    write(text);
    if (aside_lines_.size() < 10000) aside_lines_.push_back(text);
}

}  // namespace rt
