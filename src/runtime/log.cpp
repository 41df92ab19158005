#include "runtime/log.h"

namespace rt {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::open_file(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Log::line(const std::string& text) {
    if (!quiet_) std::fprintf(stderr, "%s\n", text.c_str());
    if (file_) {
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    }
    if (frame_lines_.size() < 10000) frame_lines_.push_back(text);
}

}  // namespace rt
