// artgen: draws every sprite named in the manifests and writes one PNG sheet
// per sprite. Usage:
//   artgen --manifests <dir> --out <dir> [--only name,name] [--jobs N]
//          [--tileset <object types file> <dir>]   (Tiled's tileset of the kinds)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "manifest.h"
#include "raster.h"
#include "registry.h"
#include "tileset.h"

namespace {

// An empty only set keeps every sprite, and jobs of zero or less lets main choose the thread
// count. tiled_types and tileset_out are filled together by one argument, and main tests the first
// to decide whether a tileset is written.
struct Options {
    std::string manifests;
    std::string out;
    std::set<std::string> only;
    int jobs = 0;
    std::string tiled_types;
    std::string tileset_out;
};

// Exits with 2, while a run that fails later returns 1 from main. Because it never returns,
// callers need no fallback value after it.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "artgen: %s\nusage: artgen --manifests <dir> --out <dir> [--only a,b] [--jobs N]\n",
                 problem.c_str());
    std::exit(2);
}

Options parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i onto the value, so the loop's own ++i then moves past it. In "--jobs 4" the 4 is
        // consumed here and is not looked at as an argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--manifests") {
            o.manifests = value();
        } else if (arg == "--out") {
            o.out = value();
        } else if (arg == "--only") {
            std::stringstream list(value());
            for (std::string name; std::getline(list, name, ',');) o.only.insert(name);
        } else if (arg == "--tileset") {
            // Two values follow this argument; separate statements fix the order in which they are
            // consumed.
            o.tiled_types = value();
            o.tileset_out = value();
        } else if (arg == "--jobs") {
            try {
                o.jobs = std::stoi(value());
            } catch (const std::exception&) {
                usage("--jobs needs a number");
            }
        } else {
            usage("unknown argument '" + arg + "'");
        }
    }
    if (o.manifests.empty() || o.out.empty()) usage("--manifests and --out are required");
    return o;
}

// Runs job(0..count-1) on a few threads; the first failure by index wins so
// that the message does not depend on scheduling.
template <typename Job>
void parallel_for(size_t count, int jobs, Job job, std::vector<std::string>& errors) {
    // main hands the same vector to both passes, so old messages are cleared first. The slots
    // exist before a thread starts and an index writes only its own, so no lock is needed.
    errors.assign(count, "");
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        // next++ gives each index to exactly one worker. A failure does not stop the remaining
        // indexes, which is what lets first_error pick the lowest one.
        for (size_t i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (const std::exception& e) {
                // Jobs must throw types derived from std::exception; anything else leaving a pool
                // thread would end the program through std::terminate.
                errors[i] = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: jobs of 4 adds three threads, jobs of 1
    // adds none.
    for (int t = 1; t < jobs; ++t) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
}

// An empty string means success, so a job has to fail with text; sprite_error gives both jobs in
// main a non-empty message.
int first_error(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) {
        if (!e.empty()) {
            std::fprintf(stderr, "%s\n", e.c_str());
            return 1;
        }
    }
    return 0;
}

struct FrameJob {
    size_t sprite;
    int frame;
};

std::string sprite_error(const art::SpriteDef& def, const std::string& problem) {
    return "artgen: " + def.file + ": sprite '" + def.name + "': " + problem;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt = parse_args(argc, argv);
    std::vector<art::SpriteDef> defs;
    try {
        defs = art::load_manifests(opt.manifests);
    } catch (const art::ManifestError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!opt.only.empty()) {
        // Filtering comes before anything is sized: sheets, parts and FrameJob::sprite all rely on
        // positions in defs, which must not change from here on.
        defs.erase(
            std::remove_if(defs.begin(), defs.end(), [&](const art::SpriteDef& d) { return !opt.only.count(d.name); }),
            defs.end());
    }
    std::error_code ec;
    std::filesystem::create_directories(opt.out, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: %s: %s\n", opt.out.c_str(), ec.message().c_str());
        return 1;
    }

    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    int jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<art::Image> sheets(defs.size());
    std::vector<std::vector<art::Rect>> parts(defs.size());
    std::vector<FrameJob> frame_jobs;
    for (size_t i = 0; i < defs.size(); ++i) {
        const art::SpriteDef& d = defs[i];
        sheets[i].width = art::sheet_columns(d) * d.width;
        sheets[i].height = art::sheet_rows(d) * d.height;
        // Zeroed RGBA is fully transparent. Twenty frames of 256 by 256 give 16 columns and 2
        // rows, so a 4096 by 512 sheet whose last 12 cells stay empty.
        sheets[i].rgba.assign(static_cast<size_t>(sheets[i].width) * sheets[i].height * 4, 0);
        // A sprite without art gets no frame jobs, but its blank sheet is already allocated and is
        // still saved as a PNG.
        if (d.art == "none") continue;
        // Starts with the full cell for each frame, which is what a sprite marked whole keeps.
        // Sizing it here also lets threads fill separate elements without the vector moving.
        parts[i].assign(static_cast<size_t>(d.frames), art::Rect{0, 0, d.width, d.height});
        for (int f = 0; f < d.frames; ++f) frame_jobs.push_back({i, f});
    }

    std::vector<std::string> errors;
    parallel_for(
        frame_jobs.size(), jobs,
        [&](size_t j) {
            const art::SpriteDef& d = defs[frame_jobs[j].sprite];
            try {
                art::Canvas canvas(d.width, d.height);
                // parse_sprite has already refused names that find_art does not know, so the
                // result is called unchecked.
                art::find_art(d.art)(canvas, frame_jobs[j].frame, d);
                const art::Image frame = art::rasterise(canvas);
                // Several threads may hold frames of the same sheet at once without a lock, so
                // place_frame must write only inside this frame's cell.
                art::place_frame(sheets[frame_jobs[j].sprite], frame, d, frame_jobs[j].frame);
                if (!d.whole)
                    parts[frame_jobs[j].sprite][static_cast<size_t>(frame_jobs[j].frame)] = art::visible_part(frame);
            } catch (const std::exception& e) {
                throw std::runtime_error(
                    sprite_error(d, "frame " + std::to_string(frame_jobs[j].frame) + ": " + e.what()));
            }
        },
        errors);
    // Saving waits for all drawing, so a frame that fails leaves the sheets of an earlier run
    // untouched.
    if (int rc = first_error(errors)) return rc;

    parallel_for(
        defs.size(), jobs,
        [&](size_t i) {
            try {
                const std::filesystem::path base = std::filesystem::path(opt.out) / defs[i].name;
                art::save_png(sheets[i], base.string() + ".png");
                if (defs[i].art != "none") art::save_parts(parts[i], base.string() + ".frames");
            } catch (const std::exception& e) {
                throw std::runtime_error(sprite_error(defs[i], e.what()));
            }
        },
        errors);
    if (int rc = first_error(errors)) return rc;
    if (opt.tiled_types.empty()) return 0;
    try {
        // Needs the finished sheets, and sees only the sprites that the --only filter left in
        // defs.
        art::write_kind_tileset(opt.tiled_types, defs, sheets, opt.tileset_out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
