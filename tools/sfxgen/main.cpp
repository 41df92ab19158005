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

struct Options {
    std::string outDir;
    std::string only;
    bool list = false;
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: sfxgen --out DIR [--only NAME]\n       sfxgen --list\n");
}

// Returns false and explains why when the command line cannot be used.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") options.list = true;
        else if (arg == "--out" && hasValue) options.outDir = argv[++i];
        else if (arg == "--only" && hasValue) options.only = argv[++i];
        else {
            std::fprintf(stderr, "sfxgen: unexpected or incomplete argument '%s'\n", arg.c_str());
            return false;
        }
    }
    if (options.list || !options.outDir.empty()) return true;
    std::fprintf(stderr, "sfxgen: nothing to do\n");
    return false;
}

std::vector<const sfx::SoundSpec*> selected(const Options& options) {
    std::vector<const sfx::SoundSpec*> specs;
    if (!options.only.empty()) {
        const sfx::SoundSpec* spec = sfx::findSound(options.only);
        if (spec == nullptr) throw std::runtime_error("no sound is named '" + options.only + "'");
        specs.push_back(spec);
        return specs;
    }
    for (const sfx::SoundSpec& spec : sfx::soundCatalogue()) specs.push_back(&spec);
    return specs;
}

void listSounds(const std::vector<const sfx::SoundSpec*>& specs) {
    for (const sfx::SoundSpec* spec : specs) {
        const sfx::Audio audio = sfx::renderSound(*spec);
        std::printf("%-18s %7.3f s  %s  peak %6.2f dBFS%s\n", spec->name, audio.seconds(),
                    audio.stereo() ? "stereo" : "mono  ", sfx::peakDbfs(audio), spec->loop ? "  loop" : "");
    }
}

void writeSounds(const std::vector<const sfx::SoundSpec*>& specs, const std::string& outDir) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) throw std::runtime_error(outDir + ": cannot create folder: " + error.message());
    for (const sfx::SoundSpec* spec : specs) {
        const std::filesystem::path path = std::filesystem::path(outDir) / sfx::wavFileName(*spec);
        sfx::writeWavFile(path.string(), sfx::renderSound(*spec));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        printUsage(stderr);
        return 2;
    }
    try {
        const std::vector<const sfx::SoundSpec*> specs = selected(options);
        if (options.list) listSounds(specs);
        if (!options.outDir.empty()) writeSounds(specs, options.outDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sfxgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
