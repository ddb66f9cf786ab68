#pragma once
// The desktop and headless host: brings up SDL (or, headless, only what
// drawing to memory needs), installs the engine's services and the host
// bridge, launches the game through the application delegate, and runs the
// frame loop, interactively or under an automation script.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "desktop/Lifecycle.h"
#include "desktop/Options.h"
#include "desktop/PaymentSimulator.h"
#include "desktop/ScriptDriver.h"
#include "desktop/WindowInput.h"

namespace eng {
class FontLibrary;
class OffscreenCanvas;
class SdlRenderer;
class TtfTextRenderer;
}

namespace desk {

class Host final : public GameControl {
 public:
  // The user setting that turns speech on, as --speak does.
  static constexpr const char* kSpeakSetting = "speak";
  // `options` with the defaults already filled in (assets, data folder).
  explicit Host(Options options);
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs the program; the exit status.
  int run();

  // GameControl
  void stepFrame() override;
  double frameSeconds() const override { return 1.0 / options_.fps; }
  eng::Director& director() override;
  bool screenshot(const std::string& file, std::string& error) override;

  // Seconds of game time since launch (the payment clock).
  double gameTime() const { return gameTime_; }

 private:
  bool startSdl();
  void installServices();
  void installSpeech();
  bool openWindow();
  void updateGeometry();
  void pumpEvents();
  void pace();
  int runInteractive();
  int runScript(const std::string& script);
  void shutdown();

  Options options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  bool audio_ = false;
  bool quit_ = false;
  std::shared_ptr<eng::FontLibrary> fonts_;
  std::shared_ptr<eng::TtfTextRenderer> text_;
  std::unique_ptr<eng::SdlRenderer> drawer_;
  std::unique_ptr<eng::OffscreenCanvas> canvas_;
  std::shared_ptr<PaymentSimulator> payment_;
  AppDelegate app_;
  Lifecycle lifecycle_{app_};
  WindowInput input_;
  WindowGeometry geometry_;
  double gameTime_ = 0;
  std::chrono::steady_clock::time_point nextFrame_{};
};

// Reads the command line, fills the machine's defaults and runs; the exit
// status (2 for bad options).
int runLastwords(int argc, char** argv);

}  // namespace desk
