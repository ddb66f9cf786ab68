// Speech on the desktop: the queue keeps order, writes its transcript,
// cancels what waits, never waits itself; the real espeak-ng voice renders a
// line that holds sound.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "desktop/SpeechQueue.h"
#include "desktop/Voice.h"

namespace desk {
namespace {

// Holds the first line until released, so a queue can fill behind it.
class HeldVoice final : public Voice {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> spoken;
    bool released = false;
    bool returned = false;
    int stops = 0;
    int settles = 0;
  };
  explicit HeldVoice(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
  const char* name() const override { return "held"; }
  void speak(const std::string& line) override {
    std::unique_lock lock(s_->mutex);
    s_->spoken.push_back(line);
    s_->changed.notify_all();
    s_->changed.wait(lock, [&] { return s_->released; });
    s_->returned = true;
    s_->changed.notify_all();
  }
  void stop() override {
    std::lock_guard lock(s_->mutex);
    ++s_->stops;
  }
  void settle() override {
    std::lock_guard lock(s_->mutex);
    ++s_->settles;
  }

 private:
  std::shared_ptr<Shared> s_;
};

std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(HostSpeech, LinesAreSpokenInOrderAndCancelDropsWhatWaits) {
  auto shared = std::make_shared<HeldVoice::Shared>();
  const std::string transcript = testing::TempDir() + "speech_transcript.txt";
  std::remove(transcript.c_str());
  {
    SpeechQueue speech([shared] { return std::make_unique<HeldVoice>(shared); }, transcript);
    speech.say("one");
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(lock, [&] { return !shared->spoken.empty(); });
    }
    // "one" is being spoken and holds the voice: these wait, and say()
    // returns at once all the same.
    speech.say("two");
    speech.say("");
    speech.say("three");
    speech.cancel();
    speech.say("four");
    {
      std::lock_guard lock(shared->mutex);
      shared->released = true;
      EXPECT_EQ(shared->stops, 1) << "the line being spoken is stopped";
    }
    shared->changed.notify_all();
    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] { return shared->spoken.size() == 2; });
    EXPECT_EQ(shared->spoken, (std::vector<std::string>{"one", "four"}));
    EXPECT_EQ(shared->settles, 1) << "the stop is settled on the speech thread before the next line";
  }
  EXPECT_EQ(readLines(transcript), (std::vector<std::string>{"one", "two", "three", "four"}))
      << "the transcript has every line said, none empty";
}

TEST(HostSpeech, AVoiceThatHangsHoldsNeitherTheGameNorItsExit) {
  auto shared = std::make_shared<HeldVoice::Shared>();
  {
    SpeechQueue speech([shared] { return std::make_unique<HeldVoice>(shared); }, "");
    speech.say("stuck");
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(lock, [&] { return !shared->spoken.empty(); });
    }
    // The voice never returns from this line: the game's calls still do.
    speech.cancel();
    speech.say("more");
    speech.cancel();
  }  // and the queue goes, leaving the stuck voice behind
  std::unique_lock lock(shared->mutex);
  EXPECT_FALSE(shared->returned);
  shared->released = true;
  shared->changed.notify_all();
  shared->changed.wait(lock, [&] { return shared->returned; });
  EXPECT_EQ(shared->spoken, std::vector<std::string>{"stuck"});
}

TEST(HostSpeech, WithoutAVoiceOnlyTheTranscript) {
  const std::string transcript = testing::TempDir() + "speech_silent.txt";
  std::remove(transcript.c_str());
  {
    SpeechQueue speech(nullptr, transcript);
    speech.say("你好");
    speech.cancel();
  }
  EXPECT_EQ(readLines(transcript), std::vector<std::string>{"你好"});
  SpeechQueue unwritable(nullptr, "/nonexistent-folder/x.txt");
  EXPECT_FALSE(unwritable.transcriptOpen());
  unwritable.say("dropped, no crash");
}

TEST(HostSpeech, TheEspeakVoiceRendersALineThatHoldsSound) {
  std::unique_ptr<EspeakVoice> voice = EspeakVoice::open();
  if (!voice) GTEST_SKIP() << "espeak-ng is not installed";
  const std::string wav = testing::TempDir() + "speech_line.wav";
  std::remove(wav.c_str());
  ASSERT_TRUE(voice->renderToWav("你走进了一片树林。-v 不是选项", wav));
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u + 8000u) << "more than a header";
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
  // 16-bit samples after the header: loud enough, often enough, to be speech.
  size_t loud = 0, samples = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2, ++samples) {
    const auto s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (s > 1000 || s < -1000) ++loud;
  }
  EXPECT_GT(loud, samples / 20) << "not silence";
}

}  // namespace
}  // namespace desk
