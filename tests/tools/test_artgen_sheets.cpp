// The parts of the sprite drawer the game relies on: manifests, sheet layout,
// the visible part of each frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "artgen/manifest.h"
#include "artgen/raster.h"
#include "artgen/registry.h"
#include "artgen/svg.h"
#include "runtime/sprite.h"

namespace {

void draw_nothing(art::Canvas&, int, const art::SpriteDef&) {}
// Gives the entries built by sprite() an art name the parser knows; an unknown one, such as
// test.missing below, is an error of its own.
ART("test.nothing", draw_nothing);

// One manifest entry; `extra` is spliced in after the required fields.
std::string manifest_with(const std::string& entry) { return "{\"sprites\": [" + entry + "]}"; }
// A valid entry of three 64 by 32 frames. The text in `extra` must bring its own leading comma,
// since it follows straight after the last field.
std::string sprite(const std::string& name, const std::string& extra = "") {
    return "{\"name\": \"" + name +
           "\", \"size\": [64, 32], \"frames\": 3, \"origin\": [32, 32], \"art\": \"test.nothing\"" + extra + "}";
}

// Sets just the fields the sheet layout is worked out from, without going through a manifest.
art::SpriteDef def_of(int width, int height, int frames) {
    art::SpriteDef d;
    d.width = width;
    d.height = height;
    d.frames = frames;
    return d;
}

}  // namespace

TEST(ArtgenManifest, ProblemsNameTheFileAndTheSprite) {
    // Each manifest is paired with a piece of the message it must cause. A sprite without a name
    // is called by its position, counted from 1, so '#1'. The box [4, 0, 4, 8] has no width: with
    // left at 4, right must lie between 5 and the frame width of 64. In the last case each frame
    // has an allowed size, and it is the two together that are refused.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{", "bad JSON"},
        {"{\"frames\": []}", "expected an object with a \"sprites\" array"},
        {manifest_with("{\"size\": [1, 1]}"), "sprite '#1': missing field 'name'"},
        {manifest_with(sprite("a b")), "sprite 'a b': 'name' may hold only"},
        {manifest_with("{\"name\": \"a\", \"size\": [0, 8], \"frames\": 1, \"origin\": [0, 0], \"art\": \"none\"}"),
         "sprite 'a': 'size' is 0, expected 1 to 8192"},
        {manifest_with("{\"name\": \"a\", \"size\": [8, 8], \"frames\": 1.5, \"origin\": [0, 0], \"art\": \"none\"}"),
         "sprite 'a': 'frames' must be a whole number"},
        {manifest_with("{\"name\": \"a\", \"size\": [8, 8], \"frames\": 1, \"art\": \"none\"}"),
         "sprite 'a': missing field 'origin'"},
        {manifest_with(sprite("a", ", \"bbox\": [4, 0, 4, 8]")), "sprite 'a': 'bbox right' is 4, expected 5 to 64"},
        {manifest_with(sprite("a", ", \"whole\": 1")), "sprite 'a': 'whole' must be true or false"},
        {manifest_with(sprite("a") + ", {\"name\": \"b\", \"size\": [8, 8], \"frames\": 1, \"origin\": [0, 0], "
                                     "\"art\": \"test.missing\"}"),
         "sprite 'b': unknown art 'test.missing'"},
        {manifest_with(
             "{\"name\": \"a\", \"size\": [8192, 8192], \"frames\": 2, \"origin\": [0, 0], \"art\": \"none\"}"),
         "sprite 'a': sheet would be too large"},
    };
    for (const auto& [text, problem] : cases) {
        // ADD_FAILURE records the missing exception and lets the loop go on, so one run shows all
        // the manifests that were wrongly accepted.
        try {
            art::parse_manifest(text, "m.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const art::ManifestError& e) {
            const std::string message = e.what();
            // Finding the prefix at position 0 means that the message starts with it, so the file
            // is named first.
            EXPECT_EQ(message.rfind("artgen: m.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(problem), std::string::npos) << text << " -> " << message;
        }
    }
}

TEST(ArtgenManifest, OptionalFieldsDefaultToTheWholeFrame) {
    const auto defs = art::parse_manifest(
        manifest_with(sprite("a") + "," + sprite("b", ", \"bbox\": [2, 3, 40, 30], \"whole\": true")), "m.json");
    ASSERT_EQ(defs.size(), 2u);
    // The box is held as left, top, right, bottom, so the default for a 64 by 32 frame ends in the
    // frame's own width and height.
    EXPECT_EQ(std::vector<int>(defs[0].bbox, defs[0].bbox + 4), (std::vector<int>{0, 0, 64, 32}));
    EXPECT_FALSE(defs[0].whole);
    EXPECT_EQ(std::vector<int>(defs[1].bbox, defs[1].bbox + 4), (std::vector<int>{2, 3, 40, 30}));
    EXPECT_TRUE(defs[1].whole);
    EXPECT_EQ(defs[1].origin.x, 32);
    EXPECT_EQ(defs[1].file, "m.json");
}

TEST(ArtgenManifest, NamesMustBeUniqueAcrossManifests) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ss_artgen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.json") << manifest_with(sprite("door"));
    std::ofstream(dir / "b.json") << manifest_with(sprite("key") + "," + sprite("door"));
    // The name is used in both files, and the error has to be reported against b.json, with a
    // pointer back to the earlier use.
    try {
        art::load_manifests(dir.string());
        ADD_FAILURE() << "a sprite name used twice was accepted";
    } catch (const art::ManifestError& e) {
        EXPECT_NE(std::string(e.what()).find("b.json: sprite 'door': name already used in"), std::string::npos)
            << e.what();
    }
    // Reached whether or not the name was accepted, because neither ADD_FAILURE nor EXPECT_NE
    // leaves the test.
    fs::remove_all(dir);
}

TEST(ArtgenSheets, FramesFillRowsOfAtMost4096Pixels) {
    struct Case {
        int width, frames, columns, rows;
    };
    // Columns are what fits in 4096 pixels, but no more than there are frames and no fewer than
    // one. At width 128 that is 32, so a 33rd frame opens a second row. At width 320 it is 12, and
    // 27 frames need three rows. A frame of 5000 is wider than the limit and gets a row to itself.
    const Case cases[] = {{64, 1, 1, 1}, {128, 32, 32, 1}, {128, 33, 32, 2}, {320, 27, 12, 3}, {5000, 3, 1, 3}};
    for (const Case& c : cases) {
        const art::SpriteDef d = def_of(c.width, 16, c.frames);
        EXPECT_EQ(art::sheet_columns(d), c.columns) << c.width << " x " << c.frames;
        EXPECT_EQ(art::sheet_rows(d), c.rows) << c.width << " x " << c.frames;
    }
}

// The game finds frames on a sheet by its own reading of the manifests; both
// must agree on the layout of every sprite there is.
TEST(ArtgenSheets, LayoutAgreesWithTheGameForEveryManifestSprite) {
    rt::SpriteBank bank;
    bank.load_manifests(std::string(SS_SOURCE_DIR) + "/assets/sprites");
    // An empty bank would let the loop below pass without comparing anything.
    ASSERT_FALSE(bank.all().empty());
    for (const auto& s : bank.all())
        EXPECT_EQ(art::sheet_columns(def_of(s->width, s->height, s->frames)), s->columns) << s->name;
}

TEST(ArtgenSheets, FramesArePlacedRowMajor) {
    const art::SpriteDef d = def_of(2048, 1, 3);  // two frames a row
    // Two columns of 2048 and two rows of one pixel, at four bytes a pixel, all zero to begin
    // with.
    art::Image sheet{4096, 2, std::vector<std::uint8_t>(4096 * 2 * 4, 0)};
    for (int index = 0; index < 3; ++index) {
        // Every byte of a frame is 10 plus its index, so one byte read back tells which frame
        // landed there.
        art::Image frame{2048, 1, std::vector<std::uint8_t>(2048 * 4, static_cast<std::uint8_t>(10 + index))};
        art::place_frame(sheet, frame, d, index);
    }
    // Reads the first of a pixel's four bytes.
    auto at = [&](int x, int y) { return sheet.rgba[(static_cast<size_t>(y) * 4096 + x) * 4]; };
    // Frames 0 and 1 share the top row and meet between x 2047 and 2048, frame 2 starts the second
    // row, and the slot after it must stay untouched.
    EXPECT_EQ(at(0, 0), 10);
    EXPECT_EQ(at(2047, 0), 10);
    EXPECT_EQ(at(2048, 0), 11);
    EXPECT_EQ(at(0, 1), 12);
    EXPECT_EQ(at(2048, 1), 0);
}

TEST(ArtgenSheets, VisiblePartIsGrownByOnePixelWithinTheFrame) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> visible;  // pixels with any alpha at all
        art::Rect want;
    };
    // The pixel at 3, 2 grows to columns 2 to 4 and rows 1 to 3, hence 3 by 3. The two corners
    // already span the 8 by 6 frame, so there the growth is cut off. Pixels 5 to 6 by 3 to 4 grow
    // to 4 to 7 by 2 to 5, just reaching the far edges. A frame with nothing visible still gives
    // one pixel, not an empty rectangle.
    const std::vector<Case> cases{
        {"one pixel", {{3, 2}}, {2, 1, 3, 3}},
        {"two corners", {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
        {"near the far edge", {{6, 4}, {5, 3}}, {4, 2, 4, 4}},
        {"nothing", {}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        art::Image frame{8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 0)};
        // Sets the alpha byte to 1, the smallest value that still counts as visible.
        for (auto [x, y] : c.visible) frame.rgba[static_cast<size_t>(y * 8 + x) * 4 + 3] = 1;
        const art::Rect r = art::visible_part(frame);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}), std::vector<int>({c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.name;
    }
}

// A layer is laid over the ones below with its own opacity, as a group.
TEST(ArtgenSheets, LayersCompositeWithTheirOpacity) {
    art::Canvas canvas(4, 4);
    canvas.svg().rect(0, 0, 4, 4, art::filled(art::hex(0x000000)));
    canvas.layer(0.5).rect(0, 0, 4, 4, art::filled(art::hex(0xffffff)));
    // Covers the two left columns alone, so a pixel on the right shows one white layer and a pixel
    // on the left shows both.
    canvas.layer(0.5).rect(0, 0, 2, 4, art::filled(art::hex(0xffffff)));
    const art::Image img = art::rasterise(canvas);
    // An assertion, because pixel() below indexes the buffer unchecked.
    ASSERT_EQ(img.rgba.size(), 4u * 4 * 4);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &img.rgba[static_cast<size_t>(y * 4 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Half of 255 is 127.5, which rounds to 128.
    EXPECT_EQ(pixel(3, 1), (std::vector<int>{128, 128, 128, 255}));  // half white over black
    // Half of 255 plus half of 128 is 191.5, which rounds to 192.
    EXPECT_EQ(pixel(0, 2), (std::vector<int>{192, 192, 192, 255}));  // and half again over that
}
