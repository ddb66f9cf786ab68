#pragma once
// Lines read aloud: the game hands each line a player reads to say(); a
// new screen cancels what is still queued. Implementations never make the
// caller wait. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Speech {
 public:
  virtual ~Speech() = default;
  virtual void say(std::string_view line) = 0;
  // Drops the queued lines and stops the one being spoken.
  virtual void cancel() = 0;
};

// Says nothing; the default until the host installs a voice.
class SilentSpeech final : public Speech {
 public:
  void say(std::string_view) override {}
  void cancel() override {}
};

// Keeps every line said and counts the cancels; for tests.
class RecordingSpeech final : public Speech {
 public:
  void say(std::string_view line) override { lines_.emplace_back(line); }
  void cancel() override { ++cancels_; }
  const std::vector<std::string>& lines() const { return lines_; }
  int cancelCount() const { return cancels_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int cancels_ = 0;
};

}  // namespace eng
