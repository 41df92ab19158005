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

// An output the player asked for (trace, log, screenshot) could not be
// written in full; the message names the file and the system's reason.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace rt
