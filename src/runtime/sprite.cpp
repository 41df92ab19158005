#include "runtime/sprite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/errors.h"

namespace rt {

namespace {

Sprite parse_sprite(const nlohmann::json& j, const std::string& file) {
    Sprite s;
    auto where = [&](const std::string& problem) {
        return AssetError(file + ": sprite '" + j.value("name", std::string("?")) + "': " + problem);
    };
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) throw where("missing name");
    s.name = j["name"].get<std::string>();
    if (!j.contains("size") || !j["size"].is_array() || j["size"].size() != 2) throw where("missing size");
    s.width = j["size"][0].get<int>();
    s.height = j["size"][1].get<int>();
    s.frames = j.value("frames", 1);
    if (s.width < 1 || s.height < 1 || s.frames < 1) throw where("size and frames must be positive");
    if (j.contains("origin")) {
        s.xorigin = j["origin"][0].get<double>();
        s.yorigin = j["origin"][1].get<double>();
    }
    s.bbox = Box{0, 0, double(s.width), double(s.height)};
    if (j.contains("bbox")) {
        const auto& b = j["bbox"];
        if (!b.is_array() || b.size() != 4) throw where("bbox needs four numbers");
        s.bbox = Box{b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
    }
    s.columns = std::max(1, std::min(s.frames, 4096 / s.width));
    s.invisible = j.value("art", std::string()) == "none";
    return s;
}

}  // namespace

void SpriteBank::load_manifests(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw AssetError(dir + ": sprite manifest folder is missing");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        if (!in) throw AssetError(path.string() + ": cannot read");
        nlohmann::json doc;
        try {
            in >> doc;
        } catch (const std::exception& e) {
            throw AssetError(path.string() + ": not valid JSON: " + e.what());
        }
        if (!doc.contains("sprites") || !doc["sprites"].is_array())
            throw AssetError(path.string() + ": expected {\"sprites\": [...]}");
        for (const auto& j : doc["sprites"]) {
            try {
                add(parse_sprite(j, path.string()));
            } catch (const nlohmann::json::exception& e) {
                throw AssetError(path.string() + ": sprite '" + j.value("name", std::string("?")) +
                                 "': " + e.what());
            }
        }
    }
}

void SpriteBank::add(Sprite s) {
    if (by_name_.count(s.name)) {
        Sprite* old = by_name_[s.name];  // a later manifest replaces an earlier entry
        s.index = old->index;
        *old = std::move(s);
        return;
    }
    s.index = static_cast<int>(sprites_.size());
    sprites_.push_back(std::make_unique<Sprite>(std::move(s)));
    by_name_[sprites_.back()->name] = sprites_.back().get();
}

const Sprite* SpriteBank::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const Sprite& SpriteBank::get(std::string_view name) const {
    if (const Sprite* s = find(name)) return *s;
    throw AssetError("sprite '" + std::string(name) + "' is not in any sprite manifest");
}

}  // namespace rt
