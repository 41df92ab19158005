// Sprite sheets from disk: PNG rows of every colour type, the files that say
// which part of each frame is visible, and the background decoder's budget.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/png_rows.h"
#include "runtime/sdl_atlas.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

// Scratch directory for one test, removed with all its contents at the end of the test's scope.
// The process id in the name keeps test programs running side by side apart. Two objects alive in
// one process would share the same path, and the first to go would delete the other's files, so a
// test makes just one.
class Dir {
public:
    Dir() : path_(fs::temp_directory_path() / ("ss_sheets_" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~Dir() {
        // The overload taking an error code reports a failed removal there instead of throwing,
        // since an exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Writes a PNG with libpng itself, so that every colour type can be made.
void write_png(const std::string& path, int w, int h, int color_type, int depth, bool interlaced,
               const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<png_color>& palette = {},
               const std::vector<png_byte>& trns = {}) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_ macros return from the enclosing function, which is why this helper has to return
    // void.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, color_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes them out.
    // The transparency list may be shorter than the palette: entries beyond its end stay opaque.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    // png_write_image wants a pointer to each row of the whole image, because an interlaced file
    // passes over the rows several times. It only reads them, so casting away const changes
    // nothing in the caller's data.
    std::vector<png_bytep> pointers;
    for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Reads the whole image into one block, with row y starting at y * width. If a row fails, the
// result is an empty vector, so an empty result stands for failure; for a caller that already
// knows the size, the element count tells the two apart.
std::vector<std::uint32_t> read_all(PngRows& png) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(png.width()) * static_cast<std::size_t>(png.height()));
    for (int y = 0; y < png.height(); ++y)
        if (!png.next(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width()))) return {};
    return out;
}

// Each case is a 3x2 image; `want` is ARGB8888 row by row.
struct ColourCase {
    const char* name;
    int type, depth;
    bool interlaced;
    // Rows hold the samples as the file stores them, so their byte length depends on type and
    // depth: for three pixels that is 12 bytes as 8-bit RGBA, 24 as 16-bit RGBA and a single byte
    // as 1-bit grey.
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    std::vector<std::uint32_t> want;
};

TEST(PngRows, EveryColourTypeArrivesAsArgb) {
    // Colour is not multiplied by alpha: the bytes 255, 0, 0, 128 become 0x80FF0000, and the fully
    // transparent blue pixel keeps its 0xFF. The pixel 16, 32, 48, 64 has a different value in
    // each channel, so swapped channels show up.
    const std::vector<std::uint32_t> rgba_want = {0x80FF0000, 0xFF00FF00, 0x000000FF,
                                                  0xFFFFFFFF, 0x40102030, 0xFF000000};
    const std::vector<std::vector<std::uint8_t>> rgba_rows = {{255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0},
                                                              {255, 255, 255, 255, 16, 32, 48, 64, 0, 0, 0, 255}};
    // Sixteen-bit samples are stored high byte first, so an alpha of 0x80, 0x00 becomes 0x80. In
    // 1-bit grey the leftmost pixel is the highest bit: 0b10100000 gives white, black, white, and
    // the other five bits are padding. The palette case gives transparency for two of its three
    // entries, so entry 1 gets alpha 200 (0xC8) and entry 2 comes out opaque.
    const ColourCase cases[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, rgba_rows, {}, {}, rgba_want},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true, rgba_rows, {}, {}, rgba_want},
        {"RGB",
         PNG_COLOR_TYPE_RGB,
         8,
         false,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
         {},
         {},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF010203, 0xFF040506, 0xFF070809}},
        {"RGBA 16-bit",
         PNG_COLOR_TYPE_RGBA,
         16,
         false,
         {{0xFF, 0xFF, 0,    0,    0,    0,    0x80, 0x00, 0,    0,    0,    0,
           0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
          std::vector<std::uint8_t>(24, 0xFF)},
         {},
         {},
         {0x80FF0000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"grey",
         PNG_COLOR_TYPE_GRAY,
         8,
         false,
         {{0, 128, 255}, {1, 2, 3}},
         {},
         {},
         {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF010101, 0xFF020202, 0xFF030303}},
        {"grey 1-bit",
         PNG_COLOR_TYPE_GRAY,
         1,
         false,
         {{0b10100000}, {0b01000000}},
         {},
         {},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"grey with alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         false,
         {{10, 0, 20, 128, 30, 255}, {0, 0, 0, 0, 0, 0}},
         {},
         {},
         {0x000A0A0A, 0x80141414, 0xFF1E1E1E, 0, 0, 0}},
        {"palette with transparency",
         PNG_COLOR_TYPE_PALETTE,
         8,
         false,
         {{0, 1, 2}, {2, 1, 0}},
         {{255, 0, 0}, {0, 0, 255}, {9, 8, 7}},
         {0, 200},
         {0x00FF0000, 0xC80000FF, 0xFF090807, 0xFF090807, 0xC80000FF, 0x00FF0000}},
    };
    Dir dir;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name; the writer truncates the file, and the reader of the
        // previous case is gone by then because it lives inside the loop body.
        const std::string path = dir.file("image.png");
        write_png(path, 3, 2, c.type, c.depth, c.interlaced, c.rows, c.palette, c.trns);
        PngRows png(path);
        ASSERT_TRUE(png.ok()) << png.error();
        ASSERT_EQ(png.width(), 3);
        ASSERT_EQ(png.height(), 2);
        const auto got = read_all(png);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.want[i]) << "pixel " << i;
        // After the last row next() must return false instead of going on. The buffer is a full
        // row wide, so a reader that wrongly delivers one more row fails the check without writing
        // outside the array.
        std::uint32_t past_the_end[3] = {};
        EXPECT_FALSE(png.next(past_the_end));
    }
}

TEST(PngRows, DamagedFilesAreRefusedWithAReason) {
    Dir dir;
    const std::string good = dir.file("good.png");
    // Each row is 64 pixels of four bytes, hence 256.
    write_png(good, 64, 64, PNG_COLOR_TYPE_RGBA, 8, false,
              std::vector<std::vector<std::uint8_t>>(64, std::vector<std::uint8_t>(256, 7)));
    const auto size = fs::file_size(good);
    struct Case {
        const char* name;
        // With keep at 0 and no text either, nothing is written, which makes the "missing" case.
        // Keeping 20 bytes ends the file just after the image width: 8 bytes of signature, 8 of
        // chunk length and type, 4 of width.
        std::uintmax_t keep;  // bytes of the good file kept; 0: write `text` instead
        const char* text;
        bool header_ok;  // the damage only shows in the rows
    };
    const Case cases[] = {
        {"missing", 0, nullptr, false},
        {"not a PNG", 0, "just some text, long enough to be read as a header", false},
        {"cut inside the header", 20, nullptr, false},
        {"cut inside the pixels", size / 2, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("damaged.png");
        // The file of the previous case has to go: the "missing" case needs the path empty, and
        // copy_file throws when its target already exists.
        fs::remove(path);
        if (c.text) std::ofstream(path) << c.text;
        if (c.keep) {
            fs::copy_file(good, path);
            fs::resize_file(path, c.keep);
        }
        PngRows png(path);
        // Damage in the pixel data cannot be seen at opening, so ok() must be true first and turn
        // false only once the rows have been read. The checks below therefore come after read_all,
        // and hold for both kinds of damage.
        if (c.header_ok) {
            ASSERT_TRUE(png.ok()) << png.error();
            EXPECT_TRUE(read_all(png).empty());
        }
        EXPECT_FALSE(png.ok());
        EXPECT_FALSE(png.error().empty());
    }
}

// Sheets come from disk and may be damaged anywhere: seeded random damage to
// a good file must end in a full image or a reason, never in a crash (the
// sanitizer build runs this too).
TEST(PngRows, RandomDamageEndsInPixelsOrAReason) {
    Dir dir;
    const std::string good = dir.file("good.png");
    std::vector<std::vector<std::uint8_t>> rows(24, std::vector<std::uint8_t>(40 * 4));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t i = 0; i < rows[y].size(); ++i) rows[y][i] = static_cast<std::uint8_t>(y * 31 + i * 7);
    // Writes the image and returns the file's bytes as a string, so the second call may overwrite
    // the same file without touching the first result.
    auto bytes_of = [&](bool interlaced) {
        write_png(good, 40, 24, PNG_COLOR_TYPE_RGBA, 8, interlaced, rows);
        std::ifstream in(good, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string originals[2] = {bytes_of(false), bytes_of(true)};  // read by rows, read whole
    // A fixed seed gives the same sequence of numbers in each run, so the round named in a failure
    // message can be repeated. The numbers are reduced with % because the standard distributions
    // may differ between libraries.
    std::mt19937 rng(77);
    int refused = 0, read = 0;
    for (int round = 0; round < 600; ++round) {
        std::string bytes = originals[round % 2];
        // One to six bytes are overwritten. A hit may write the value that was already there, so a
        // round can leave the file as it was; the final count allows for that.
        const int hits = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < hits; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        // Each fifth round also cuts the file, down to anything from no bytes to one less than the
        // full size. As five is odd, the cuts fall on the plain and the interlaced file in turn.
        if (round % 5 == 0) bytes.resize(rng() % bytes.size());
        const std::string path = dir.file("damaged.png");
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the reader opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        PngRows png(path);
        if (png.ok()) {
            // The header is checksummed: a header that reads is the original one.
            ASSERT_EQ(png.width(), 40) << "round " << round;
            ASSERT_EQ(png.height(), 24) << "round " << round;
            std::vector<std::uint32_t> row(40);
            int got = 0;
            while (png.next(row.data())) ++got;
            // next() returns false both at the end of the image and on damage, so the row count
            // and ok() are needed together to tell them apart. The pixels themselves are not
            // compared.
            if (got == 24 && png.ok()) {
                ++read;
                continue;
            }
        }
        // Reached both when the header was refused and when the rows stopped early; either way a
        // reason must be there.
        ++refused;
        EXPECT_FALSE(png.error().empty()) << "round " << round << ": failed without a reason";
    }
    // Guards the test itself: if more than half of the 600 rounds were not refused, the damage
    // would be too mild to prove much.
    EXPECT_GT(refused, 300) << read << " damaged files read whole";  // the damage did reach the decoder
}

// ---------------------------------------------------------------- visible parts

TEST(VisibleParts, FilesAreCheckedLineByLine) {
    // On failure the message must contain message_part and `want` is ignored; on success it is the
    // other way round.
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        bool ok;
        const char* message_part;
        std::vector<FrameRect> want;
    };
    // All cases are read as two frames of 20x10. A part may touch the frame's edge: 5 5 15 5 ends
    // at 20 and 10 exactly. But 15 + 6 = 21 is over the width, and 5 + 6 = 11 over the height. The
    // overflow case adds 1 to the largest 32-bit int, so a plain x + w > width test could wrap to
    // a negative number and let it through.
    const Case cases[] = {
        {"no file", nullptr, false, "missing", {}},
        {"whole frames", "0 0 20 10\n0 0 20 10\n", true, "", {{0, 0, 20, 10}, {0, 0, 20, 10}}},
        {"two parts", "1 2 3 4\n0 0 20 10\n", true, "", {{1, 2, 3, 4}, {0, 0, 20, 10}}},
        {"trailing blank line", "1 2 3 4\n5 5 15 5\n\n", true, "", {{1, 2, 3, 4}, {5, 5, 15, 5}}},
        {"too few lines", "1 2 3 4\n", false, "line 2: the file ends before frame 2", {}},
        {"too many lines", "1 2 3 4\n1 2 3 4\n1 2 3 4\n", false, "line 3: more lines than frames", {}},
        {"words", "1 2 3 4\nleft top w h\n", false, "line 2: expected four whole numbers", {}},
        {"five numbers", "1 2 3 4 5\n1 2 3 4\n", false, "line 1: expected four", {}},
        {"past the right edge", "15 0 6 10\n1 2 3 4\n", false, "line 1: the part lies outside its 20x10 frame", {}},
        {"past the bottom", "1 2 3 4\n0 5 1 6\n", false, "line 2: the part lies outside", {}},
        {"empty part", "1 2 0 4\n1 2 3 4\n", false, "line 1: the part lies outside", {}},
        {"negative corner", "-1 2 3 4\n1 2 3 4\n", false, "line 1: the part lies outside", {}},
        {"overflowing size", "1 2 2147483647 4\n1 2 3 4\n", false, "line 1: the part lies outside", {}},
    };
    Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("sheet.frames");
        fs::remove(path);
        if (c.text) std::ofstream(path) << c.text;
        std::vector<FrameRect> parts;
        std::string error;
        ASSERT_EQ(read_visible_parts(path, 20, 10, 2, parts, error), c.ok) << error;
        if (!c.ok) {
            // The message must name the file as well as the fault, since a reader of the message
            // has no other hint which sheet is meant.
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(parts.size(), c.want.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].x, c.want[i].x);
            EXPECT_EQ(parts[i].y, c.want[i].y);
            EXPECT_EQ(parts[i].w, c.want[i].w);
            EXPECT_EQ(parts[i].h, c.want[i].h);
        }
    }
}

// ---------------------------------------------------------------- decoding

// Three 4x2 frames, two per row; each pixel tells its frame and position.
std::uint8_t channel(int frame, int x, int y) { return static_cast<std::uint8_t>(frame * 50 + y * 10 + x); }

// The sheet is 8x4 pixels: frames 0 and 1 side by side on top, frame 2 below on the left. The
// fourth cell keeps its zeros. The marks run up to 2 * 50 + 10 + 3 = 113, so they fit a byte, and
// no two frame pixels share one.
void write_counting_sheet(const std::string& path) {
    std::vector<std::vector<std::uint8_t>> rows(4, std::vector<std::uint8_t>(8 * 4, 0));
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // Frame f stands in cell column f % 2 and cell row f / 2. For frame 1, x 3, y 1
                // that is row 1 and byte (4 + 3) * 4 = 28.
                std::uint8_t* p =
                    &rows[static_cast<std::size_t>((f / 2) * 2 + y)][static_cast<std::size_t>(((f % 2) * 4 + x) * 4)];
                p[0] = channel(f, x, y), p[1] = p[2] = 0, p[3] = 255;
            }
    write_png(path, 8, 4, PNG_COLOR_TYPE_RGBA, 8, false, rows);
}

// The shift moves red into the lowest byte, and the cast drops the alpha above it: 0xFF0B0000
// gives 11.
std::uint8_t red(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 16); }

TEST(DecodeSheet, CutsEachFramesPartWithEdgeCopiesAround) {
    Dir dir;
    // After the path come the frame's width and height and the frames per row, then one visible
    // part and one border width for each frame. A border is added on all sides: frame 0 gives
    // (2+2) x (2+2) = 16 pixels, frame 1 gives 4 x 1 = 4, frame 2 gives 5 x 5 = 25.
    SheetJob job{dir.file("sheet.png"), 4, 2, 2, {{1, 0, 2, 2}, {0, 1, 4, 1}, {3, 1, 1, 1}}, {1, 0, 2}};
    write_counting_sheet(job.path);
    const DecodedSheet d = decode_sheet(job);
    ASSERT_TRUE(d.error.empty()) << d.error;
    ASSERT_EQ(d.frames.size(), 3u);
    // Frame 0: its columns 1 and 2, with a one-pixel border copied from its edges.
    ASSERT_EQ(d.frames[0].size(), 16u);
    // Red values are y * 10 + x in frame 0. Columns 1 and 2 give 1, 2 and 11, 12, and the outer
    // ring repeats the nearest of them, corners included.
    const int rows0[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {11, 11, 12, 12}, {11, 11, 12, 12}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(red(d.frames[0][static_cast<std::size_t>(y * 4 + x)]), rows0[y][x]);
    // Frame 1: its second row alone, no border.
    ASSERT_EQ(d.frames[1].size(), 4u);
    // Expected are 50 + 10 + x, so 60 to 63; the first row of the frame would give 50 to 53.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(red(d.frames[1][static_cast<std::size_t>(x)]), channel(1, x, 1));
    // Frame 2 (second row of the sheet): one pixel, repeated into a 5x5 block.
    ASSERT_EQ(d.frames[2].size(), 25u);
    for (std::uint32_t p : d.frames[2]) EXPECT_EQ(red(p), channel(2, 3, 1));
}

TEST(DecodeSheet, ASheetLargerThanTheBudgetIsStillDecoded) {
    Dir dir;
    std::vector<SheetJob> jobs;
    // With its border each 4x2 frame grows to 6x4, so a sheet holds 72 pixels, or 288 bytes at
    // four bytes each, against a budget of 16. A decoder that waited for a sheet to fit would
    // never start.
    for (int i = 0; i < 5; ++i) {
        jobs.push_back(SheetJob{dir.file("s" + std::to_string(i) + ".png"),
                                4,
                                2,
                                2,
                                {{0, 0, 4, 2}, {0, 0, 4, 2}, {0, 0, 4, 2}},
                                {1, 1, 1}});
        write_counting_sheet(jobs.back().path);
    }
    // Index 5 has no file and comes first in the order given to start(). It must still arrive,
    // carrying an error, and must not keep the others from coming.
    jobs.push_back(SheetJob{dir.file("missing.png"), 4, 2, 2, {{0, 0, 4, 2}}, {1}});
    // Declared after the directory and the jobs, so it is destroyed before them and the files
    // outlast the decoder.
    SheetDecoder decoder;
    decoder.start(jobs, {5, 4, 3, 2, 1, 0}, 3, 16);  // every sheet is over 16 bytes
    std::vector<bool> seen(jobs.size(), false);
    // The deadline turns a decoder that gets stuck into a failed test instead of one that hangs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::size_t got = 0; got < jobs.size() && std::chrono::steady_clock::now() < give_up;) {
        std::size_t index = 0;
        DecodedSheet d;
        // False means that nothing is ready yet, so the loop sleeps briefly and asks again; `got`
        // only moves on when a sheet was taken.
        if (!decoder.take_finished(index, d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ASSERT_FALSE(seen[index]);
        seen[index] = true, ++got;
        if (index == 5) {
            EXPECT_NE(d.error.find("missing.png"), std::string::npos) << d.error;
        } else {
            EXPECT_TRUE(d.error.empty()) << d.error;
            EXPECT_EQ(d.frames.size(), 3u);
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "sheet " << i << " never arrived";
}

// A sheet the renderer needs before its turn is taken at once; the workers
// then hand out every other sheet, and that one never again.
TEST(DecodeSheet, ASheetTakenOutOfTurnIsHandedOutOnce) {
    Dir dir;
    std::vector<SheetJob> jobs;
    for (int i = 0; i < 4; ++i) {
        jobs.push_back(SheetJob{dir.file("t" + std::to_string(i) + ".png"),
                                4,
                                2,
                                2,
                                {{0, 0, 4, 2}, {0, 0, 4, 2}, {0, 0, 4, 2}},
                                {0, 0, 0}});
        write_counting_sheet(jobs.back().path);
    }
    SheetDecoder decoder;
    // The budget of one mebibyte is far above the four small sheets together, so it plays no part
    // here.
    decoder.start(jobs, {0, 1, 2, 3}, 1, std::size_t{1} << 20);
    // Sheet 0 is also first in the workers' order, so one may already be decoding it when this
    // call comes. Whichever way that falls, the caller gets the full sheet and the queue must not
    // deliver it as well.
    const DecodedSheet first = decoder.take(0);
    EXPECT_TRUE(first.error.empty()) << first.error;
    EXPECT_EQ(first.frames.size(), 3u);
    std::vector<int> handed(jobs.size(), 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int got = 0; got < 3 && std::chrono::steady_clock::now() < give_up;) {
        std::size_t index = 0;
        DecodedSheet d;
        if (!decoder.take_finished(index, d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Counts instead of flags, so that a sheet delivered twice shows as 2 in the comparison
        // below.
        ++handed[index], ++got;
        EXPECT_TRUE(d.error.empty()) << d.error;
    }
    EXPECT_EQ(handed, (std::vector<int>{0, 1, 1, 1}));
    std::size_t index = 0;
    DecodedSheet d;
    // Three sheets have come through the queue and one through take(), so nothing may be left.
    EXPECT_FALSE(decoder.take_finished(index, d)) << "sheet " << index << " handed out again";
    // Asking again for a sheet already given away yields no frames, whether it left through
    // take(), as 0 did, or through take_finished(), as 2 did.
    EXPECT_TRUE(decoder.take(0).frames.empty());
    EXPECT_TRUE(decoder.take(2).frames.empty());
}

// The rooms change while a sheet is being decoded: the sheet is no longer
// asked for, and the one asked for now must still come, though the first,
// held, would be over the budget for both.
TEST(DecodeSheet, ASheetNoLongerAskedForDoesNotHoldUpTheOnesAskedNow) {
    Dir dir;
    // At 1024x1024 the sheet holds over four million bytes of pixels, meant to keep the worker
    // busy past the short sleep below.
    const int big = 1024;
    std::vector<std::vector<std::uint8_t>> rows(big, std::vector<std::uint8_t>(big * 4, 200));
    const SheetJob large{dir.file("large.png"), big, big, 1, {{0, 0, big, big}}, {1}};
    write_png(large.path, big, big, PNG_COLOR_TYPE_RGBA, 8, false, rows);
    SheetJob small{dir.file("small.png"), 4, 2, 2, {{0, 0, 4, 2}, {0, 0, 4, 2}, {0, 0, 4, 2}}, {1, 1, 1}};
    write_counting_sheet(small.path);
    SheetDecoder decoder;
    // This form of start() gets no jobs, only the number of sheets; request() names the wanted
    // ones later, as pairs of index and job.
    decoder.start(2, 1, 16);  // each sheet alone is over the budget
    decoder.request({{0, large}});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the worker is on the large one
    // The new list replaces the old one as a whole: sheet 0 is not in it, so its result must be
    // dropped even if its decoding runs to the end.
    decoder.request({{1, small}});
    // 99 is no sheet's index, so if nothing arrives before the deadline the check below fails
    // instead of matching by chance.
    std::size_t index = 99;
    DecodedSheet d;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!decoder.take_finished(index, d) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(index, 1u) << "the sheet asked for now never came";
    EXPECT_EQ(d.frames.size(), 3u);
    EXPECT_FALSE(decoder.take_finished(index, d)) << "the sheet no longer asked for was handed out";
}

}  // namespace
}  // namespace rt
