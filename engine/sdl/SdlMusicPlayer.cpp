#include "engine/sdl/SdlMusicPlayer.h"

#include <SDL_mixer.h>

#include "engine/Log.h"

namespace eng {

SdlMusicPlayer::SdlMusicPlayer() {
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  device_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
  if (!device_) Log("music: no audio device (%s); music is silent", Mix_GetError());
}

SdlMusicPlayer::~SdlMusicPlayer() {
  freeTrack();
  if (device_) Mix_CloseAudio();
  Mix_Quit();
}

void SdlMusicPlayer::freeTrack() {
  if (!track_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(track_);
  track_ = nullptr;
}

void SdlMusicPlayer::play(std::string_view file, bool loop) {
  freeTrack();
  file_ = std::string(file);
  loop_ = loop;
  playing_ = true;
  paused_ = false;
  if (!device_) return;
  track_ = Mix_LoadMUS(file_.c_str());
  if (!track_) {
    Log("music: cannot load %s: %s", file_.c_str(), Mix_GetError());
    return;
  }
  if (Mix_PlayMusic(track_, loop ? -1 : 1) != 0) Log("music: cannot play %s: %s", file_.c_str(), Mix_GetError());
}

void SdlMusicPlayer::stop() {
  freeTrack();
  file_.clear();
  playing_ = false;
  paused_ = false;
}

void SdlMusicPlayer::pause() {
  if (!playing_) return;
  paused_ = true;
  if (track_) Mix_PauseMusic();
}

void SdlMusicPlayer::resume() {
  if (!playing_) return;
  paused_ = false;
  if (track_) Mix_ResumeMusic();
}

bool SdlMusicPlayer::isPlaying() const {
  if (!playing_) return false;
  // A single track that has played out is over; a track that would not load
  // still counts as on, as the silent player does.
  if (!loop_ && track_ && !paused_ && !Mix_PlayingMusic()) return false;
  return true;
}

}  // namespace eng
