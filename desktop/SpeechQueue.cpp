#include "desktop/SpeechQueue.h"

#include "engine/Log.h"

namespace desk {

std::unique_ptr<Voice> makeDesktopVoice() {
  if (std::unique_ptr<Voice> service = openSpeechService()) return service;
  if (std::unique_ptr<Voice> espeak = EspeakVoice::open()) return espeak;
  return nullptr;
}

SpeechQueue::SpeechQueue(VoiceFactory makeVoice, const std::string& transcript) {
  if (!transcript.empty()) {
    wantTranscript_ = true;
    transcript_.open(transcript, std::ios::app);
    if (!transcript_) eng::Log("speech: cannot write the spoken lines to %s", transcript.c_str());
  }
  if (makeVoice) worker_ = std::thread([this, make = std::move(makeVoice)] { run(make); });
}

SpeechQueue::~SpeechQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    if (voice_) voice_->stop();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SpeechQueue::say(std::string_view line) {
  if (line.empty()) return;
  if (transcript_.is_open()) {
    transcript_ << line << '\n';
    transcript_.flush();
  }
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(line);
  }
  wake_.notify_one();
}

void SpeechQueue::cancel() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  if (voice_) voice_->stop();
}

void SpeechQueue::run(VoiceFactory makeVoice) {
  std::unique_ptr<Voice> voice = makeVoice();
  if (!voice) {
    eng::Log("speech: no speech service and no espeak-ng; the game goes on silent");
    return;
  }
  eng::Log("speech: speaking through %s", voice->name());
  std::unique_lock lock(mutex_);
  voice_ = voice.get();
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    const std::string line = std::move(queue_.front());
    queue_.pop_front();
    // Spoken outside the lock: say() and cancel() never wait for a voice.
    lock.unlock();
    voice->speak(line);
    lock.lock();
  }
  voice_ = nullptr;
}

}  // namespace desk
