// Writing and reading back a long recording: 100,000 frames in nine channels,
// with our INI store and with SimpleIni doing the same work on the same text.
// Each run reports its peak extra resident memory as "peak_extra_MB".

// Debian's SimpleIni keeps its template bodies behind SI_IMPLEMENTATION and
// ships no UTF-8 converter; our files are UTF-8 already, so none is needed.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "replay/recording.h"

namespace {

constexpr long kFrames = 100'000;

// Buttons held in runs, and stick values with full-length decimals.
replay::Channels make_channels() {
    replay::Channels channels;
    for (auto& map : channels.maps) map.reserve(kFrames);
    for (long pos = 2; pos <= kFrames; ++pos) {
        for (std::size_t c = 0; c < 8; ++c) {
            channels.maps[c].set(pos, ((pos / 23 + static_cast<long>(c)) % 3 == 0) ? 1.0 : 0.0);
        }
        channels.maps[8].set(pos, static_cast<double>((pos * 7919) % 65535 - 32767) / 32767.0);
    }
    return channels;
}

// A scratch directory for the files, removed when the benchmarks end.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ss_bench_XXXXXX").string();
        made_ = ::mkdtemp(tmpl.data()) != nullptr;
        path_ = made_ ? tmpl : std::string(".");
    }
    ~ScratchDir() {
        std::error_code ec;
        if (made_) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

const std::string& bench_dir() {
    static const ScratchDir dir;
    return dir.path();
}

long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
    }
    return -1;
}

// Peak resident memory above the level at construction. Writing "5" to
// clear_refs resets the kernel's high-water mark to the current size.
class PeakMemory {
public:
    PeakMemory() {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base_kb_ = status_kb("VmRSS:");
    }
    double extra_mb() const { return static_cast<double>(status_kb("VmHWM:") - base_kb_) / 1024.0; }

private:
    long base_kb_ = 0;
};

struct Key {
    char text[24];
    explicit Key(long frame) { *std::to_chars(text, text + sizeof text - 1, frame).ptr = '\0'; }
};

bool same_channels(const replay::Channels& a, const replay::Channels& b, long pos) {
    for (std::size_t c = 0; c < 9; ++c) {
        for (long k = 2; k < pos; ++k) {
            if (a.maps[c].get_or(k, -1) != b.maps[c].get_or(k, -2)) return false;
        }
    }
    return true;
}

void BM_OurStore(benchmark::State& state) {
    const auto channels = make_channels();
    const std::string path = bench_dir() + "/ours.ini";
    replay::Channels loaded;
    const PeakMemory memory;
    for (auto _ : state) {
        {
            rt::IniFile file = rt::IniFile::parse("", path);
            for (std::size_t c = 0; c < 9; ++c) {
                replay::store_input(file, replay::kChannelNames[c], channels.maps[c], kFrames + 1);
            }
            if (!file.save()) state.SkipWithError("save failed");
        }
        const rt::IniFile file = rt::IniFile::open(path);
        for (std::size_t c = 0; c < 9; ++c) replay::load_input(file, replay::kChannelNames[c], loaded.maps[c]);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["peak_extra_MB"] = memory.extra_mb();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    if (!same_channels(channels, loaded, kFrames + 1)) state.SkipWithError("read back differs");
}
BENCHMARK(BM_OurStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same through the general calls, one write_real and one lookup_real per
// key, for anyone storing many keys without the numbered helpers.
void BM_OurStoreKeyByKey(benchmark::State& state) {
    const auto channels = make_channels();
    const std::string path = bench_dir() + "/ours_keys.ini";
    replay::Channels loaded;
    const PeakMemory memory;
    for (auto _ : state) {
        {
            rt::IniFile file = rt::IniFile::parse("", path);
            for (std::size_t c = 0; c < 9; ++c) {
                for (long k = 1; k <= kFrames; ++k) {
                    file.write_real(replay::kChannelNames[c], Key(k).text, channels.maps[c].get_or(k, 0.0));
                }
            }
            if (!file.save()) state.SkipWithError("save failed");
        }
        const rt::IniFile file = rt::IniFile::open(path);
        for (std::size_t c = 0; c < 9; ++c) {
            auto& map = loaded.maps[c];
            map.clear();
            double value = 0.0;
            for (long k = 1; file.lookup_real(replay::kChannelNames[c], Key(k).text, value) == rt::IniLookup::ok; ++k) {
                map.set(k, value);
            }
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["peak_extra_MB"] = memory.extra_mb();
    if (!same_channels(channels, loaded, kFrames + 1)) state.SkipWithError("read back differs");
}
BENCHMARK(BM_OurStoreKeyByKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The game's own entry points; the write opens the previous file first.
void BM_RecordingFiles(benchmark::State& state) {
    const auto channels = make_channels();
    const auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(bench_dir());
    replay::Channels loaded;
    const PeakMemory memory;
    for (auto _ : state) {
        if (!replay::write_recording("bench_room", channels, kFrames + 1)) state.SkipWithError("save failed");
        loaded = replay::read_recording("bench_room");
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["peak_extra_MB"] = memory.extra_mb();
    std::filesystem::current_path(old_dir);
    if (!same_channels(channels, loaded, kFrames + 1)) state.SkipWithError("read back differs");
}
BENCHMARK(BM_RecordingFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// SimpleIni doing the same: shortest round-trip text for the values (its own
// SetDoubleValue prints "%f" and would lose the stick values), strtod back.
void BM_SimpleIni(benchmark::State& state) {
    const auto channels = make_channels();
    const std::string path = bench_dir() + "/simpleini.ini";
    replay::Channels loaded;
    const PeakMemory memory;
    for (auto _ : state) {
        {
            CSimpleIniCaseA file;
            for (std::size_t c = 0; c < 9; ++c) {
                const std::string section(replay::kChannelNames[c]);
                file.Delete(section.c_str(), nullptr);
                for (long k = 1; k <= kFrames; ++k) {
                    const std::string value = rt::format_real(channels.maps[c].get_or(k, 0.0));
                    file.SetValue(section.c_str(), Key(k).text, value.c_str());
                }
            }
            if (file.SaveFile(path.c_str()) != SI_OK) state.SkipWithError("save failed");
        }
        CSimpleIniCaseA file;
        if (file.LoadFile(path.c_str()) != SI_OK) state.SkipWithError("load failed");
        for (std::size_t c = 0; c < 9; ++c) {
            const std::string section(replay::kChannelNames[c]);
            auto& map = loaded.maps[c];
            map.clear();
            for (long k = 1;; ++k) {
                const char* text = file.GetValue(section.c_str(), Key(k).text, nullptr);
                if (!text) break;
                map.set(k, std::strtod(text, nullptr));
            }
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["peak_extra_MB"] = memory.extra_mb();
    if (!same_channels(channels, loaded, kFrames + 1)) state.SkipWithError("read back differs");
}
BENCHMARK(BM_SimpleIni)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
