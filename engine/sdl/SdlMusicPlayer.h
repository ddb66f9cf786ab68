#pragma once
// Background music through SDL2_mixer: one looping (or single) track at a
// time, read by packaged name through the file service (the one place music
// names are resolved). Opens the audio device itself; without one it keeps
// the state a real player would have and stays silent.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/MusicPlayer.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlMusicPlayer final : public MusicPlayer {
 public:
  // Needs SDL's audio subsystem initialised.
  SdlMusicPlayer();
  ~SdlMusicPlayer() override;
  SdlMusicPlayer(const SdlMusicPlayer&) = delete;
  SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

  void play(std::string_view file, bool loop) override;
  void stop() override;
  void pause() override;
  void resume() override;
  // From play until stop, paused or not; a single (non-looping) track also
  // ends when it has played out.
  bool isPlaying() const override;
  // Loaded on first use and kept; a file that will not load is tried once.
  void playEffect(std::string_view file) override;

  bool isPaused() const { return playing_ && paused_; }
  bool hasDevice() const { return device_; }
  // A track was read and handed to the mixer.
  bool hasTrack() const { return track_ != nullptr; }
  const std::string& currentFile() const { return file_; }

 private:
  void freeTrack();
  Mix_Chunk* effect(const std::string& file);
  std::map<std::string, Mix_Chunk*> effects_;  // null: would not load
  Mix_Music* track_ = nullptr;
  std::vector<uint8_t> bytes_;  // the track's file: the mixer streams from it
  std::string file_;
  bool device_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool loop_ = false;
};

}  // namespace eng
