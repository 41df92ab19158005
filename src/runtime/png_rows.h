// Reading a PNG a row at a time, so that a large sprite sheet is never held
// whole in memory: only the rows of one band of frames at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rt {

class PngRows {
public:
    // Opens `path` and reads its header; check ok() and error().
    explicit PngRows(const std::string& path);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool ok() const { return error_.empty(); }
    // What went wrong, without the file's name.
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The next row as width() ARGB8888 pixels (any PNG colour type is
    // converted); false, with error(), when the file is damaged or every
    // row has been read.
    bool next(std::uint32_t* out);

    // Where libpng reports a problem: keeps the message and jumps back.
    void fail(const char* message);

private:
    bool open();
    bool read_row(std::uint8_t* rgba);

    std::FILE* file_ = nullptr;
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    int width_ = 0, height_ = 0, row_ = 0;
    std::vector<std::uint8_t> rgba_;            // one row as read
    std::vector<std::uint8_t> interlaced_;      // an interlaced image is read whole at the start
    std::vector<unsigned char*> row_pointers_;  // its rows, for libpng
    std::string error_;
};

}  // namespace rt
