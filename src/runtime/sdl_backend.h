// What the window backend offers the program besides drawing: its platform,
// the font library's metrics, the system's web opener and per-user data
// folder. No SDL header is reached from here, so whatever includes this
// builds without SDL's include path; only the backend's own files see SDL.
#pragma once
#include <memory>
#include <string>

#include "runtime/draw.h"
#include "runtime/platform.h"

namespace rt {

class Log;

// Throws std::runtime_error when no window can be made.
std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& options, Log& log);

// Metrics from the TrueType library the window draws its text with, so that
// text is laid out alike headless and in the window. Throws AssetError when
// the library cannot start.
std::unique_ptr<FontMetrics> make_ttf_metrics();

// Hands a web address to the system's opener; true when it was handed on.
bool sdl_open_url(const std::string& url);

// The system's per-user data folder for `app`, created when missing; throws
// SaveDirError when it cannot be made.
std::string sdl_preference_path(const std::string& app);

}  // namespace rt
