// sfxgen: writes every sound the game names as a 16-bit PCM WAV file.
//   sfxgen --out DIR [--only NAME]   render into DIR
//   sfxgen --list                    print names, durations and peaks
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue.hpp"

namespace {

// Listing and writing are independent, so one run may do both. An empty string means the option
// was not given.
struct Options {
    std::string outDir;
    std::string only;
    bool list = false;
};

void printUsage(std::FILE* to) { std::fprintf(to, "usage: sfxgen --out DIR [--only NAME]\n       sfxgen --list\n"); }

// Returns false and explains why when the command line cannot be used.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value drops through to the error branch. The following argument
        // is taken as it stands, so "--out --list" names a folder called "--list".
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") options.list = true;
        else if (arg == "--out" && hasValue) options.outDir = argv[++i];
        else if (arg == "--only" && hasValue) options.only = argv[++i];
        else {
            std::fprintf(stderr, "sfxgen: unexpected or incomplete argument '%s'\n", arg.c_str());
            return false;
        }
    }
    // A name given with --only is no job by itself; it just narrows a listing or a render.
    if (options.list || !options.outDir.empty()) return true;
    std::fprintf(stderr, "sfxgen: nothing to do\n");
    return false;
}

// The pointers refer to entries owned by the catalogue, which must outlive the returned list. An
// unknown name throws, and main reports it.
std::vector<const sfx::SoundEntry*> selected(const Options& options) {
    std::vector<const sfx::SoundEntry*> entries;
    if (!options.only.empty()) {
        const sfx::SoundEntry* entry = sfx::findSound(options.only);
        if (entry == nullptr) throw std::runtime_error("no sound is named '" + options.only + "'");
        entries.push_back(entry);
        return entries;
    }
    for (const sfx::SoundEntry& entry : sfx::soundCatalogue()) entries.push_back(&entry);
    return entries;
}

void listSounds(const std::vector<const sfx::SoundEntry*>& entries) {
    for (const sfx::SoundEntry* entry : entries) {
        // Duration and peak are measured from the audio, so listing has to render each sound in
        // full.
        const sfx::Audio audio = sfx::renderSound(*entry);
        std::printf("%-18s %7.3f s  %s  peak %6.2f dBFS%s\n", entry->name, audio.seconds(),
                    audio.stereo() ? "stereo" : "mono  ", sfx::peakDbfs(audio), entry->loop ? "  loop" : "");
    }
}

void writeSounds(const std::vector<const sfx::SoundEntry*>& entries, const std::string& outDir) {
    std::error_code error;
    // The error_code overload reports failure without throwing, so the message can name the
    // folder. A folder that already exists is not an error.
    std::filesystem::create_directories(outDir, error);
    if (error) throw std::runtime_error(outDir + ": cannot create folder: " + error.message());
    for (const sfx::SoundEntry* entry : entries) {
        const std::filesystem::path path = std::filesystem::path(outDir) / sfx::wavFileName(*entry);
        // Sounds are rendered and written one at a time, so if one fails, the files before it
        // remain on disk.
        sfx::writeWavFile(path.string(), sfx::renderSound(*entry));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        printUsage(stderr);
        // Exit code 2 means an unusable command line; 1 means that the work itself failed.
        return 2;
    }
    try {
        const std::vector<const sfx::SoundEntry*> entries = selected(options);
        if (options.list) listSounds(entries);
        if (!options.outDir.empty()) writeSounds(entries, options.outDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sfxgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
