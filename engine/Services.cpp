/*
 * Holds one process-wide set of service implementations and hands out references to them.
 * Accessors and setters all work on the set behind current(), which is filled with defaults on
 * first use. Setters go through swapIn, and restore and reset go through the setters, so a null
 * pointer never stays in a slot.
 */
#include "engine/Services.h"

#include <utility>

namespace eng {
namespace {

Services::Snapshot defaults() {
  // Aggregate initialisation: the order here must follow the member order of Snapshot.
  return {std::make_shared<DiskFileAccess>(), std::make_shared<MemorySettings>(),
          std::make_shared<MemoryCredentialStore>(), std::make_shared<SilentMusicPlayer>(),
          std::make_shared<LogMessageBox>(), std::make_shared<SilentSpeech>()};
}

Services::Snapshot& current() {
  static Services::Snapshot services = defaults();
  return services;
}

template <class T>
std::shared_ptr<T> swapIn(std::shared_ptr<T>& slot, std::shared_ptr<T> next, std::shared_ptr<T> fallback) {
  // The old pointer is moved out to the caller, who then decides how long that implementation
  // lives.
  return std::exchange(slot, next ? std::move(next) : std::move(fallback));
}

}  // namespace

// The reference does not share ownership, so it can dangle once the service is replaced.
FileAccess& Services::files() { return *current().files; }
Settings& Services::settings() { return *current().settings; }
CredentialStore& Services::credentials() { return *current().credentials; }
MusicPlayer& Services::music() { return *current().music; }
MessageBox& Services::messageBox() { return *current().messageBox; }
Speech& Services::speech() { return *current().speech; }

std::shared_ptr<FileAccess> Services::setFiles(std::shared_ptr<FileAccess> files) {
  // The explicit template argument lets the default's derived pointer convert; deduction would
  // find two conflicting types.
  return swapIn<FileAccess>(current().files, std::move(files), std::make_shared<DiskFileAccess>());
}
std::shared_ptr<Settings> Services::setSettings(std::shared_ptr<Settings> settings) {
  return swapIn<Settings>(current().settings, std::move(settings), std::make_shared<MemorySettings>());
}
std::shared_ptr<CredentialStore> Services::setCredentials(std::shared_ptr<CredentialStore> credentials) {
  return swapIn<CredentialStore>(current().credentials, std::move(credentials),
                                 std::make_shared<MemoryCredentialStore>());
}
std::shared_ptr<MusicPlayer> Services::setMusic(std::shared_ptr<MusicPlayer> music) {
  return swapIn<MusicPlayer>(current().music, std::move(music), std::make_shared<SilentMusicPlayer>());
}
std::shared_ptr<MessageBox> Services::setMessageBox(std::shared_ptr<MessageBox> box) {
  return swapIn<MessageBox>(current().messageBox, std::move(box), std::make_shared<LogMessageBox>());
}

std::shared_ptr<Speech> Services::setSpeech(std::shared_ptr<Speech> speech) {
  return swapIn<Speech>(current().speech, std::move(speech), std::make_shared<SilentSpeech>());
}

// Copies the pointers, not the services: changes made to a service's own state later survive a
// restore.
Services::Snapshot Services::snapshot() { return current(); }

void Services::restore(Snapshot snapshot) {
  setFiles(std::move(snapshot.files));
  setSettings(std::move(snapshot.settings));
  setCredentials(std::move(snapshot.credentials));
  setMusic(std::move(snapshot.music));
  setMessageBox(std::move(snapshot.messageBox));
  setSpeech(std::move(snapshot.speech));
}

// An empty Snapshot holds six null pointers, so each setter installs a fresh default.
void Services::reset() { restore({}); }

}  // namespace eng
