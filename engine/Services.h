#pragma once
// The process-wide services the game reaches through the engine. The host
// installs its implementations at start-up; tests install in-memory ones and
// put the previous ones back with ScopedServices. Main thread only.
#include <memory>

#include "engine/Credentials.h"
#include "engine/FileAccess.h"
#include "engine/MessageBox.h"
#include "engine/MusicPlayer.h"
#include "engine/Settings.h"
#include "engine/Speech.h"

namespace eng {

class Services {
 public:
  // Never null. Until the host installs its own: no asset folders, settings
  // and credentials in memory only, silent music and speech, message boxes
  // to the log.
  static FileAccess& files();
  static Settings& settings();
  static CredentialStore& credentials();
  static MusicPlayer& music();
  static MessageBox& messageBox();
  static Speech& speech();

  // Each returns the previous implementation; a null argument installs the default.
  static std::shared_ptr<FileAccess> setFiles(std::shared_ptr<FileAccess> files);
  static std::shared_ptr<Settings> setSettings(std::shared_ptr<Settings> settings);
  static std::shared_ptr<CredentialStore> setCredentials(std::shared_ptr<CredentialStore> credentials);
  static std::shared_ptr<MusicPlayer> setMusic(std::shared_ptr<MusicPlayer> music);
  static std::shared_ptr<MessageBox> setMessageBox(std::shared_ptr<MessageBox> box);
  static std::shared_ptr<Speech> setSpeech(std::shared_ptr<Speech> speech);

  struct Snapshot {
    std::shared_ptr<FileAccess> files;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<MusicPlayer> music;
    std::shared_ptr<MessageBox> messageBox;
    std::shared_ptr<Speech> speech;
  };
  static Snapshot snapshot();
  static void restore(Snapshot snapshot);
  // Every service back to its default.
  static void reset();
};

// Restores every service on scope exit, whatever was installed meanwhile.
class ScopedServices {
 public:
  ScopedServices() : saved_(Services::snapshot()) {}
  ~ScopedServices() { Services::restore(std::move(saved_)); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services::Snapshot saved_;
};

}  // namespace eng
