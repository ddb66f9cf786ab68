/*
 * Keeps the one installed services pointer that Services() hands out, aborting when none is set,
 * and plays short effects through the engine's music player.
 */
#include "services/AppServices.h"

#include <cstdio>
#include <cstdlib>

#include "engine/MusicPlayer.h"
#include "engine/Services.h"
#include "engine/Settings.h"

namespace {

AppServices* g_pServices = nullptr;

}  // namespace

AppServices& Services() {
  if (!g_pServices) {
    std::fputs("Services(): no application services installed\n", stderr);
    std::abort();
  }
  return *g_pServices;
}

void SetServices(AppServices* services) { g_pServices = services; }

void AppServices::PlayEffect(Effect effect) {
  // Indexed by the Effect value, so the order must match the enum: Effect::Death is 3 and picks
  // sfx_death.wav.
  static constexpr const char* kFiles[] = {"sfx_click.wav", "sfx_hit.wav",     "sfx_kill.wav",
                                           "sfx_death.wav", "sfx_levelup.wav", "sfx_pickup.wav"};
  if (eng::Services::settings().getInt("music", 1) <= 0) return;
  eng::Services::music().playEffect(kFiles[static_cast<size_t>(effect)]);
}
