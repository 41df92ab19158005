/*
 * Wraps two SDL platform calls, turning failure into false or a SaveDirError.
 */
#include <SDL.h>

#include "runtime/save_dir.h"
#include "runtime/sdl_backend.h"

namespace rt {

bool sdl_open_url(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::string sdl_preference_path(const std::string& app) {
    char* p = SDL_GetPrefPath("", app.c_str());
    if (!p) throw SaveDirError(std::string("the save folder cannot be made: ") + SDL_GetError());
    std::string dir = p;
    // SDL allocated this path, so it is freed only once copied.
    SDL_free(p);
    return dir;
}

}  // namespace rt
