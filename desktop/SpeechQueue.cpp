/*
 * Hands spoken lines from the caller's thread to one worker thread that owns the voice. say() and
 * cancel() change the shared State under its mutex and wake the worker, which lets go of the mutex
 * while the voice speaks or settles. The State is held by shared_ptr on both sides, so the
 * destructor can leave a stuck worker behind without pulling the data from under it.
 */
#include "desktop/SpeechQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace desk {

// The mutex guards every other member. `wake` tells the worker of new work, and `finishedChanged`
// tells the destructor that the worker is leaving its loop.
struct SpeechQueue::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finishedChanged;
  std::deque<std::string> queue;
  Voice* voice = nullptr;  // the worker's; only stop() is called from outside
  bool cancelled = false;  // the voice has a stop to settle
  bool stopping = false;
  bool finished = false;
};

namespace {

// The speech service, when it answers within `limit`; a connect that hangs
// is left to finish (or not) on its own thread, which then closes it.
std::unique_ptr<Voice> openSpeechServiceWithin(std::chrono::milliseconds limit) {
  struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    std::unique_ptr<Voice> voice;
  };
  // Shared with the detached thread, which may still use it long after this function has returned.
  auto attempt = std::make_shared<Attempt>();
  std::thread([attempt] {
    std::unique_ptr<Voice> voice = openSpeechService();
    std::lock_guard lock(attempt->mutex);
    attempt->finished = true;
    // After a timeout nobody collects the voice, so it stays in the local variable and is closed
    // when the thread ends.
    if (!attempt->abandoned) attempt->voice = std::move(voice);
    attempt->done.notify_all();
  }).detach();
  std::unique_lock lock(attempt->mutex);
  if (!attempt->done.wait_for(lock, limit, [&] { return attempt->finished; })) {
    // Set under the same lock the thread takes, so a voice is either handed over in time or kept
    // by the thread, never both.
    attempt->abandoned = true;
    eng::Log("speech: the speech service does not answer");
    return nullptr;
  }
  return std::move(attempt->voice);
}

}  // namespace

std::unique_ptr<Voice> makeDesktopVoice() {
  if (std::unique_ptr<Voice> service = openSpeechServiceWithin(std::chrono::milliseconds(kServiceAnswerMs)))
    return service;
  if (std::unique_ptr<Voice> espeak = EspeakVoice::open()) return espeak;
  return nullptr;
}

SpeechQueue::SpeechQueue(VoiceFactory makeVoice, const std::string& transcript)
    : state_(std::make_shared<State>()) {
  if (!transcript.empty()) {
    wantTranscript_ = true;
    transcript_.open(transcript, std::ios::app);
    if (!transcript_) eng::Log("speech: cannot write the spoken lines to %s", transcript.c_str());
  }
  // The worker captures the state and not `this`, which may be gone first. With no factory no
  // thread starts, and the other methods tell this from joinable().
  if (makeVoice) worker_ = std::thread([state = state_, make = std::move(makeVoice)] { run(state, make); });
}

SpeechQueue::~SpeechQueue() {
  if (!worker_.joinable()) return;
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->queue.clear();
  // Interrupts the current line so the worker can see `stopping` soon. The pointer is valid under
  // the lock, because the worker clears it there before closing the voice.
  if (state_->voice) state_->voice->stop();
  state_->wake.notify_all();
  // A voice stuck in its service must not hold the program's exit.
  const bool done = state_->finishedChanged.wait_for(lock, std::chrono::milliseconds(kFinishMs),
                                                     [&] { return state_->finished; });
  lock.unlock();
  if (done) {
    worker_.join();
  } else {
    eng::Log("speech: the voice does not answer; left behind");
    worker_.detach();
  }
}

void SpeechQueue::say(std::string_view line) {
  if (line.empty()) return;
  if (transcript_.is_open()) {
    // Written before the check for a worker, so a transcript works without any voice.
    transcript_ << line << '\n';
    transcript_.flush();
  }
  if (!worker_.joinable()) return;
  std::lock_guard lock(state_->mutex);
  state_->queue.emplace_back(line);
  state_->wake.notify_one();
}

void SpeechQueue::cancel() {
  if (!worker_.joinable()) return;
  std::lock_guard lock(state_->mutex);
  state_->queue.clear();
  if (state_->voice) {
    state_->voice->stop();
    // Makes the worker settle the stop before it takes another line. While the voice is still
    // being made there is nothing to stop, and emptying the queue is enough.
    state_->cancelled = true;
  }
  state_->wake.notify_one();
}

void SpeechQueue::run(const std::shared_ptr<State>& state, const VoiceFactory& makeVoice) {
  std::unique_ptr<Voice> voice = makeVoice();
  std::unique_lock lock(state->mutex);
  if (!voice) {
    eng::Log("speech: no speech service and no espeak-ng; the game goes on silent");
  } else {
    eng::Log("speech: speaking through %s", voice->name());
    state->voice = voice.get();
    while (true) {
      state->wake.wait(lock, [&] { return state->stopping || state->cancelled || !state->queue.empty(); });
      if (state->stopping) break;
      // Spoken outside the lock: say() and cancel() never wait for a voice.
      if (std::exchange(state->cancelled, false)) {
        lock.unlock();
        voice->settle();
        lock.lock();
        continue;
      }
      const std::string line = std::move(state->queue.front());
      state->queue.pop_front();
      lock.unlock();
      voice->speak(line);
      lock.lock();
    }
    state->voice = nullptr;
  }
  state->finished = true;
  state->finishedChanged.notify_all();
  lock.unlock();
  // Closed after unlocking, so a slow close does not hold the mutex.
  voice.reset();
}

}  // namespace desk
