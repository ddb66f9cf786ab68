#pragma once
// A voice that reads lines aloud, in Chinese. speak() and settle() run on
// the speech thread; speak() returns when the line is handed over (the
// speech service) or spoken (espeak-ng). stop() is called from another
// thread, never waits, and cuts the line short, at once or at the next
// settle().
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <sys/types.h>

namespace desk {

class Voice {
 public:
  virtual ~Voice() = default;
  virtual const char* name() const = 0;
  virtual void speak(const std::string& line) = 0;
  virtual void stop() = 0;
  // After a stop, on the speech thread: finish what stop() could not.
  virtual void settle() {}
};

// The desktop's speech service (speech-dispatcher); null when no service
// answers or the program was built without it.
std::unique_ptr<Voice> openSpeechService();

// espeak-ng run as a program, one per line, with the Mandarin voice.
class EspeakVoice final : public Voice {
 public:
  static constexpr const char* kProgram = "espeak-ng";
  static constexpr const char* kVoice = "cmn";
  // Null when the program is not on the path.
  static std::unique_ptr<EspeakVoice> open();
  explicit EspeakVoice(std::string program) : program_(std::move(program)) {}

  const char* name() const override { return "espeak-ng"; }
  void speak(const std::string& line) override;
  void stop() override;
  // Writes the spoken line to a WAV file instead of the sound card; false
  // when the program failed.
  bool renderToWav(const std::string& line, const std::string& wavFile);

 private:
  std::string program_;
  std::mutex mutex_;
  pid_t child_ = -1;
};

// The full path of a program on $PATH, empty when none.
std::string findProgram(const std::string& name);

}  // namespace desk
