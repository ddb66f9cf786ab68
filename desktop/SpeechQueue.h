#pragma once
// The desktop's speech: lines queue on the main thread and are spoken, one
// after another, by a worker thread, so a frame never waits for a voice.
// cancel() drops the queue and stops the line being spoken; neither it nor
// say() ever waits on the voice (a speech service that hangs holds only the
// worker). The voice is chosen on the worker (connecting may take a while):
// the desktop's speech service first, espeak-ng directly second; with
// neither, one log line and silence. A transcript file, when given, gets
// every line said.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "desktop/Voice.h"
#include "engine/Speech.h"

namespace desk {

class SpeechQueue final : public eng::Speech {
 public:
  // Makes the voice, on the worker; null for none (a transcript only).
  using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
  // How long the destructor waits for the worker before leaving it behind.
  static constexpr int kFinishMs = 500;

  SpeechQueue(VoiceFactory makeVoice, const std::string& transcript);
  ~SpeechQueue() override;
  SpeechQueue(const SpeechQueue&) = delete;
  SpeechQueue& operator=(const SpeechQueue&) = delete;

  void say(std::string_view line) override;
  void cancel() override;
  // False when the transcript could not be opened.
  bool transcriptOpen() const { return !wantTranscript_ || transcript_.is_open(); }

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state, const VoiceFactory& makeVoice);

  std::ofstream transcript_;
  bool wantTranscript_ = false;
  // Shared with the worker, which may outlive this object (see kFinishMs).
  std::shared_ptr<State> state_;
  std::thread worker_;
};

// The voice the desktop would use: the speech service when it answers
// within kServiceAnswerMs, else espeak-ng. Called on the speech thread.
inline constexpr int kServiceAnswerMs = 3000;
std::unique_ptr<Voice> makeDesktopVoice();

}  // namespace desk
