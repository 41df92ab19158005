// A fresh folder under the system's temporary folder, removed with its
// contents when the test is done (kept for a look when SS_KEEP_SCENARIOS is set).
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace support {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "secondself") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir.empty() && !std::getenv("SS_KEEP_SCENARIOS")) std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string dir;
};

}  // namespace support
