// Errors for bad outside content: each names the file and the place.
#pragma once
#include <stdexcept>
#include <string>

namespace rt {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// A missing or unreadable asset of the game's own.
class AssetError : public ContentError {
public:
    explicit AssetError(const std::string& what) : ContentError(what) {}
};

}  // namespace rt
