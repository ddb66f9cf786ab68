#pragma once
// Background music, one track at a time, and short sound effects that play
// over it.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;

  // Starts the packaged file `file` (a name such as "main.mp3", which the
  // player reads through the file service), replacing whatever plays.
  virtual void play(std::string_view file, bool loop) = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // True from play until stop, paused or not: callers ask it to avoid
  // restarting a track that is already on.
  virtual bool isPlaying() const = 0;
  // Plays the packaged sound `file` once, over the music; never waits.
  virtual void playEffect(std::string_view file) = 0;
};

// Makes no sound and keeps the state a real player would have; used headless
// and in tests. A track played without loop stays "playing" until stopped,
// since nothing here knows its length.
class SilentMusicPlayer final : public MusicPlayer {
 public:
  void play(std::string_view file, bool loop) override;
  void stop() override;
  void pause() override;
  void resume() override;
  bool isPlaying() const override { return playing_; }
  void playEffect(std::string_view file) override { effects_.emplace_back(file); }

  // Every effect played, in order.
  const std::vector<std::string>& effects() const { return effects_; }
  bool isPaused() const { return playing_ && paused_; }
  bool isLooping() const { return loop_; }
  const std::string& currentFile() const { return file_; }
  int playCount() const { return plays_; }

 private:
  std::string file_;
  bool playing_ = false;
  bool paused_ = false;
  bool loop_ = false;
  int plays_ = 0;
  std::vector<std::string> effects_;
};

}  // namespace eng
