/*
 * Plays one music track and overlapping sound effects through SDL_mixer, loading both from memory.
 * The playing, paused and loop flags are set whether or not a device opened or a track loaded, so
 * callers see the same state when nothing can be heard. Music bytes stay in bytes_ for as long as
 * track_ exists, whereas effects are decoded once and cached by name until destruction.
 */
#include "engine/sdl/SdlMusicPlayer.h"

#include <SDL_mixer.h>

#include "engine/FileAccess.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {

SdlMusicPlayer::SdlMusicPlayer() {
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  device_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
  if (!device_) Log("music: no audio device (%s); music is silent", Mix_GetError());
}

SdlMusicPlayer::~SdlMusicPlayer() {
  freeTrack();
  // Channels are halted before their chunks are freed, and all of this comes before the device is
  // closed.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : effects_)
    if (chunk) Mix_FreeChunk(chunk);
  if (device_) Mix_CloseAudio();
  Mix_Quit();
}

void SdlMusicPlayer::freeTrack() {
  if (!track_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(track_);
  track_ = nullptr;
  // The bytes go last, since the mixer reads from them until the track is freed.
  bytes_.clear();
}

void SdlMusicPlayer::play(std::string_view file, bool loop) {
  freeTrack();
  file_ = std::string(file);
  loop_ = loop;
  playing_ = true;
  paused_ = false;
  // The state is already recorded at this point, so the early returns below still leave the player
  // counted as playing.
  if (!device_) return;
  const FileAccess& files = Services::files();
  bytes_ = files.readBinary(files.fullPath(file_));
  if (bytes_.empty()) {
    Log("music: %s is not among the packaged files", file_.c_str());
    return;
  }
  // The final 1 makes the mixer close the SDL_RWops wrapper; the memory behind it still belongs to
  // bytes_.
  track_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1);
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

// Without a device track_ stays null, so even a single track reports true until stop().
bool SdlMusicPlayer::isPlaying() const {
  if (!playing_) return false;
  // A single track that has played out is over; a track that would not load
  // still counts as on, as the silent player does.
  if (!loop_ && track_ && !paused_ && !Mix_PlayingMusic()) return false;
  return true;
}

Mix_Chunk* SdlMusicPlayer::effect(const std::string& file) {
  if (const auto it = effects_.find(file); it != effects_.end()) return it->second;
  const FileAccess& files = Services::files();
  const std::vector<uint8_t> bytes = files.readBinary(files.fullPath(file));
  Mix_Chunk* chunk = nullptr;
  if (bytes.empty()) {
    Log("sound: %s is not among the packaged files", file.c_str());
  } else {
    // The chunk holds its own decoded copy of the samples.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Log("sound: cannot load %s: %s", file.c_str(), Mix_GetError());
  }
  // Failures are stored as null as well, so a bad name is read and logged only once.
  effects_[file] = chunk;
  return chunk;
}

void SdlMusicPlayer::playEffect(std::string_view file) {
  if (!device_) return;
  // Channel -1 picks the first free one and 0 means no repeats; when no channel is free, the
  // effect is silently dropped.
  if (Mix_Chunk* chunk = effect(std::string(file))) Mix_PlayChannel(-1, chunk, 0);
}

}  // namespace eng
