#pragma once
// The desktop's speech: lines queue on the main thread and are spoken, one
// after another, by a worker thread, so a frame never waits for a voice.
// cancel() drops the queue and stops the line being spoken. The voice is
// chosen on the worker (connecting may take a while): the desktop's speech
// service first, espeak-ng directly second; with neither, one log line and
// silence. A transcript file, when given, gets every line said.
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/Voice.h"
#include "engine/Speech.h"

namespace desk {

class SpeechQueue final : public eng::Speech {
 public:
  // Makes the voice, on the worker; null for none (a transcript only).
  using VoiceFactory = std::function<std::unique_ptr<Voice>()>;

  SpeechQueue(VoiceFactory makeVoice, const std::string& transcript);
  ~SpeechQueue() override;
  SpeechQueue(const SpeechQueue&) = delete;
  SpeechQueue& operator=(const SpeechQueue&) = delete;

  void say(std::string_view line) override;
  void cancel() override;
  // False when the transcript could not be opened.
  bool transcriptOpen() const { return !wantTranscript_ || transcript_.is_open(); }

 private:
  void run(VoiceFactory makeVoice);

  std::ofstream transcript_;
  bool wantTranscript_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  Voice* voice_ = nullptr;  // the worker's, reached under mutex_ to stop it
  bool stopping_ = false;
  std::thread worker_;
};

// The voice the desktop would use: the speech service, else espeak-ng.
std::unique_ptr<Voice> makeDesktopVoice();

}  // namespace desk
