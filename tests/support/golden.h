// Results pinned in committed files: the check files beside the solution
// scripts and the digests of whole traces. With SS_REWRITE_CHECKS set (see
// scripts/rewrite-checks.sh) the tests write what the game does now instead
// of comparing it, for a change that is meant to alter the simulation.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace golden {

inline bool rewriting() { return std::getenv("SS_REWRITE_CHECKS") != nullptr; }

inline std::string source_path(const std::string& relative) { return std::string(SS_SOURCE_DIR) + "/" + relative; }

// FNV-1a over a file's bytes, as 16 hexadecimal digits ("" when unreadable).
inline std::string file_digest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::uint64_t h = 0xcbf29ce484222325ull;
    char buf[1 << 16];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A file of "NAME DIGEST" lines; '#' starts a comment line.
class DigestFile {
public:
    explicit DigestFile(std::string path) : path_(std::move(path)) {
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string name, digest;
            if (words >> name >> digest) digests_[name] = digest;
        }
    }
    std::string get(const std::string& name) const {
        auto it = digests_.find(name);
        return it == digests_.end() ? "" : it->second;
    }
    void set_and_save(const std::string& name, const std::string& digest, const std::string& header) {
        digests_[name] = digest;
        std::ofstream out(path_);
        out << header;
        for (const auto& [n, d] : digests_) out << n << ' ' << d << '\n';
    }

private:
    std::string path_;
    std::map<std::string, std::string> digests_;
};

}  // namespace golden
