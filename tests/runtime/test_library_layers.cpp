// The seam between the runtime's core and its window backend, as the build
// draws it: only the backend's own files see SDL. The game, the core, the
// program and the headless tests are compiled without SDL's include path, so
// a file of theirs that includes SDL does not build. These tests take the
// build's real compile commands and try it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Command {
    std::string directory, line, file;
};

// One compile command of each target, by the target's name.
std::map<std::string, Command> one_command_per_target() {
    std::ifstream in(std::string(SS_BUILD_DIR) + "/compile_commands.json");
    const nlohmann::json all = nlohmann::json::parse(in);
    const std::regex target_dir("CMakeFiles/([^/]+)\\.dir/");
    std::map<std::string, Command> out;
    for (const auto& e : all) {
        Command c{e["directory"], e["command"], e["file"]};
        std::smatch m;
        if (std::regex_search(c.line, m, target_dir)) out.emplace(m[1], c);
    }
    return out;
}

struct Compiled {
    bool ok = false;
    std::string output;
};

// The target's own compile command, run on `source` instead of its file.
Compiled compile_as(const Command& c, const std::string& source) {
    const fs::path probe = fs::temp_directory_path() / ("ss_layers_" + std::to_string(getpid()) + "_probe.cpp");
    std::ofstream(probe) << source;
    std::string line = c.line;
    line.replace(line.find(c.file), c.file.size(), probe.string());
    line = std::regex_replace(line, std::regex(" -o \\S+"), " -fsyntax-only -o /dev/null");
    Compiled out;
    FILE* p = popen(("cd '" + c.directory + "' && " + line + " 2>&1").c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.output.append(buf, n);
    const int status = pclose(p);
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    fs::remove(probe);
    return out;
}

constexpr const char* kIncludesSdl = "#include <SDL.h>\nint main() { return SDL_Init(0); }\n";
constexpr const char* kIncludesTheCore = "#include \"runtime/errors.h\"\nint main() { return 0; }\n";

TEST(BuildLayers, OnlyTheWindowBackendCompilesWithSdlsIncludePath) {
    const std::map<std::string, Command> commands = one_command_per_target();
    struct Case {
        const char* target;
        bool sees_sdl;
    };
    const Case cases[] = {
        {"ss_runtime", false},      {"ss_game", false},          {"ss_app", false},
        {"ss_test_support", false}, {"secondself_tests", false}, {"ss_sdl", true},
    };
    for (const Case& c : cases) {
        const auto it = commands.find(c.target);
        ASSERT_NE(it, commands.end()) << c.target << " has no compile command";
        const Compiled core = compile_as(it->second, kIncludesTheCore);
        EXPECT_TRUE(core.ok) << c.target << " cannot compile the probe at all:\n" << core.output;
        const Compiled sdl = compile_as(it->second, kIncludesSdl);
        EXPECT_EQ(sdl.ok, c.sees_sdl) << c.target << ":\n" << sdl.output;
        if (!c.sees_sdl) {
            EXPECT_NE(sdl.output.find("SDL.h"), std::string::npos) << c.target << ":\n" << sdl.output;
        }
    }
}

// The compiler finds <SDL2/SDL.h> without any include path of SDL's: no file
// outside the backend names an SDL header in any spelling. The backend's
// entry points (sdl_backend.h) are included by the program and must not
// either.
TEST(BuildLayers, NoFileOutsideTheWindowBackendIncludesAnSdlHeader) {
    const std::regex sdl_include("#\\s*include\\s*[<\"]SDL");
    const fs::path src = fs::path(SS_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        const std::string name = p.filename().string();
        const bool backend =
            p.parent_path().filename() == "sdl" || (p.parent_path() == src / "runtime" && name.rfind("sdl_", 0) == 0);
        if (backend && name != "sdl_backend.h") continue;
        ++files;
        std::ifstream in(p);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            EXPECT_FALSE(std::regex_search(line, sdl_include)) << p.string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
