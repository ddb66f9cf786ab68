/*
 * Tracks what a one-track player would be doing, without sound; stop forgets the file name but
 * keeps the loop flag and play count.
 */
#include "engine/MusicPlayer.h"

namespace eng {

void SilentMusicPlayer::play(std::string_view file, bool loop) {
  file_ = std::string(file);
  loop_ = loop;
  playing_ = true;
  paused_ = false;
  ++plays_;
}

void SilentMusicPlayer::stop() {
  playing_ = false;
  paused_ = false;
  file_.clear();
}

void SilentMusicPlayer::pause() {
  if (playing_) paused_ = true;
}

void SilentMusicPlayer::resume() { paused_ = false; }

}  // namespace eng
