// Text drawing cost in the window at 1280x720: 100, 300 and 1,000 different
// lines of the game's largest type on screen at once, each drawn every frame
// and read back, so the drawing is really done. The cost per frame should
// grow with the glyphs drawn, not jump once the lines stop fitting a cache.
// Also reports the texture memory the renderer holds for text. Run under
// SDL_VIDEODRIVER=offscreen; --benchmark_repetitions=3 gives min, median and
// max of three runs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_window.h"
#include "runtime/app.h"
#include "runtime/sdl_backend.h"
#include "shell/rooms.h"

namespace {

constexpr int kWidth = bench::BenchWindow::kWidth, kHeight = bench::BenchWindow::kHeight;
constexpr const char* kLargeType = "font2";  // the game's largest font

struct TextStage {
    rt::Assets assets;
    std::unique_ptr<bench::BenchWindow> window;
    rt::SdlRenderer* renderer = nullptr;  // null when SDL could not make one
    rt::FontBank fonts;
    std::vector<std::string> texts;

    TextStage() {
        rt::load_assets(assets, game::definition(), SS_ASSET_DIR, "", true);
        window = std::make_unique<bench::BenchWindow>(assets);
        if (!window->ok()) return;
        renderer = &window->renderer();
        const std::string dir = SS_ASSET_DIR;
        fonts.load(dir + "/fonts.json", dir + "/fonts", rt::make_ttf_metrics());
        for (int i = 0; i < 1000; ++i) texts.push_back("Line " + std::to_string(i) + " of text");
    }

    // Lines spread over the screen in five columns, every one a different text.
    void frame(int lines) {
        const rt::Font& font = fonts.get(kLargeType);
        renderer->begin_frame(rt::Color{20, 24, 40});
        renderer->set_screen_space();
        for (int i = 0; i < lines; ++i) {
            const rt::TextLayout& layout = fonts.layout(font, texts[static_cast<std::size_t>(i)], -1, -1);
            const double x = (i % 5) * (kWidth / 5.0), y = (i / 5 * 37) % (kHeight - 60);
            renderer->text(font, layout, x, y, rt::HAlign::left, rt::VAlign::top, rt::Color{255, 230, 160}, 1, 0);
        }
        renderer->show();
        window->read_back();
    }
};

void BM_TextLines(benchmark::State& state) {
    static TextStage s;  // one window for all line counts
    if (!s.renderer) return state.SkipWithError("no SDL renderer");
    const int lines = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i) s.frame(lines);  // every glyph or line is made before the timing
    for (auto _ : state) s.frame(lines);
    state.counters["text_MiB"] = static_cast<double>(s.renderer->text_memory()) / (1 << 20);
    state.counters["batches"] = s.renderer->last_frame_stats().batches;
}

double min_of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double max_of(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_TextLines)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->ComputeStatistics("min", min_of)
    ->ComputeStatistics("max", max_of);
