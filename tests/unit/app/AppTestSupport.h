/*
 * Gives a test fixture in-memory file, music, settings and message-box services, a reset director
 * and a saved copy of the global player model. Construction installs them; destruction resets the
 * director again and writes the copy back, so changes to g_PlayerInfo do not reach the next test.
 * Tests use the member pointers to add files or check what the code under test did.
 */
#pragma once
// Shared pieces of the application-core unit tests: in-memory services on a
// fresh director, and the player model put back as it was.
#include <memory>

#include "engine/Director.h"
#include "engine/FileAccess.h"
#include "engine/MessageBox.h"
#include "engine/MusicPlayer.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "model/PlayerInfo.h"

namespace apptest {

class WithServices {
 public:
  WithServices()
      : m_pFiles(std::make_shared<eng::MemoryFileAccess>()),
        m_pMusic(std::make_shared<eng::SilentMusicPlayer>()),
        m_pSettings(std::make_shared<eng::MemorySettings>()),
        m_pBox(std::make_shared<eng::RecordingMessageBox>()),
        m_SavedPlayer(std::make_unique<PlayerInfo>(g_PlayerInfo)) {
    eng::Director::resetInstance();
    eng::Services::setFiles(m_pFiles);
    eng::Services::setMusic(m_pMusic);
    eng::Services::setSettings(m_pSettings);
    eng::Services::setMessageBox(m_pBox);
  }
  ~WithServices() {
    eng::Director::resetInstance();
    g_PlayerInfo = *m_SavedPlayer;
  }
  WithServices(const WithServices&) = delete;
  WithServices& operator=(const WithServices&) = delete;

  // Declared first, so it exists before the constructor body sets the services and is destroyed
  // after the other members.
  eng::ScopedServices m_Scope;
  std::shared_ptr<eng::MemoryFileAccess> m_pFiles;
  std::shared_ptr<eng::SilentMusicPlayer> m_pMusic;
  std::shared_ptr<eng::MemorySettings> m_pSettings;
  std::shared_ptr<eng::RecordingMessageBox> m_pBox;
  std::unique_ptr<PlayerInfo> m_SavedPlayer;
};

}  // namespace apptest
