// The SDL_mixer player on SDL's dummy audio driver (a real device as far as
// the mixer knows, silent): tracks are named as packaged files and found
// through the file service, whoever names them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include "app/SceneMng.h"
#include "engine/sdl/SdlMusicPlayer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

// Plays music and effects through an SDL_mixer player and compares its own account (hasTrack,
// isPlaying, currentFile) with what the mixer reports. The same player is registered with
// eng::Services, so code that goes through SceneMng reaches the instance the test holds. SetUp
// needs the audio subsystem running before it creates the player, and TearDown undoes this in
// reverse.
class HostMusicTest : public eng::test::HeadlessFixture {
 protected:
  void SetUp() override {
    // SDL reads this variable when audio starts, so it has to be set before SDL_InitSubSystem.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    engine.useAssetFolders({LW_TEST_ASSET_DIR});
    player_ = std::make_shared<eng::SdlMusicPlayer>();
    ASSERT_TRUE(player_->hasDevice());
    eng::Services::setMusic(player_);
  }
  void TearDown() override {
    // Both references, the service's and the fixture's, are dropped before the audio subsystem is
    // shut down, so the player does not outlive the device it uses.
    eng::Services::setMusic(nullptr);
    player_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    HeadlessFixture::TearDown();
  }
  std::shared_ptr<eng::SdlMusicPlayer> player_;
};

TEST_F(HostMusicTest, PackagedTracksPlayByName) {
  for (const char* name : {"loading.mp3", "main.mp3"}) {
    player_->play(name, true);
    EXPECT_TRUE(player_->hasTrack()) << name;
    EXPECT_TRUE(Mix_PlayingMusic()) << name;
    EXPECT_TRUE(player_->isPlaying());
  }
  player_->stop();
  EXPECT_FALSE(player_->hasTrack());
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(HostMusicTest, TheMainScreenTrackPlaysThroughTheSceneManager) {
  SceneMng mng;
  mng.SetPlayerMusic(1);
  EXPECT_TRUE(player_->hasTrack());
  EXPECT_EQ(player_->currentFile(), "main.mp3");
  mng.SetPlayerMusic(0);
  EXPECT_FALSE(player_->isPlaying());
}

TEST_F(HostMusicTest, EffectsPlayOverTheMusicAndAMissingOneIsLoggedOnce) {
  player_->play("main.mp3", true);
  for (SceneMng::Effect e : {SceneMng::Effect::Click, SceneMng::Effect::Hit, SceneMng::Effect::Kill,
                             SceneMng::Effect::Death, SceneMng::Effect::LevelUp, SceneMng::Effect::Pickup}) {
    SceneMng::PlayEffect(e);
    EXPECT_GT(Mix_Playing(-1), 0) << "an effect on a channel: " << static_cast<int>(e);
    // Every channel is halted so that the next round's count can only come from its own effect.
    Mix_HaltChannel(-1);
  }
  EXPECT_TRUE(Mix_PlayingMusic()) << "the music goes on under them";
  EXPECT_FALSE(engine.logged("sound:"));
  player_->playEffect("sfx_missing.wav");
  player_->playEffect("sfx_missing.wav");
  EXPECT_EQ(Mix_Playing(-1), 0);
  size_t mentions = 0;
  // Each line that names the file adds one, so two failed plays of the same effect must leave a
  // single line.
  for (const std::string& line : engine.logLines()) mentions += line.find("sfx_missing.wav") != std::string::npos;
  EXPECT_EQ(mentions, 1u) << "tried once";
  player_->stop();
}

TEST_F(HostMusicTest, AMissingTrackIsLoggedAndStaysSilent) {
  player_->play("no-such-track.mp3", true);
  EXPECT_FALSE(player_->hasTrack());
  // isPlaying tells whether music is switched on, hasTrack whether a file is really loaded; after
  // a failed load the two differ.
  EXPECT_TRUE(player_->isPlaying()) << "on, as the silent player would be";
  EXPECT_TRUE(engine.logged("no-such-track.mp3"));
  // A name that climbs out of the asset folder loads no track either.
  player_->play("../outside.mp3", false);
  EXPECT_FALSE(player_->hasTrack());
}

}  // namespace
