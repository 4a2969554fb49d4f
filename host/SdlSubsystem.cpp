/*
 * Pairs each successful SDL_InitSubSystem with one SDL_QuitSubSystem; a failed start keeps SDL's
 * message and has nothing to undo.
 */
#include "host/SdlSubsystem.h"

#include <SDL.h>

namespace KAV::Host {

SdlSubsystem::SdlSubsystem(std::uint32_t flags) : flags_(flags) {
    ok_ = SDL_InitSubSystem(flags_) == 0;
    if (!ok_)
        fault_ = SDL_GetError();
}

SdlSubsystem::~SdlSubsystem() {
    if (!ok_)
        return;
    SDL_QuitSubSystem(flags_);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

}  // namespace KAV::Host
