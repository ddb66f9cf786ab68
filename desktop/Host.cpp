#include "desktop/Host.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/CMainApp.h"
#include "desktop/DeviceId.h"
#include "desktop/HostServices.h"
#include "desktop/KeyringCredentialStore.h"
#include "desktop/SpeechQueue.h"
#include "engine/Credentials.h"
#include "engine/Director.h"
#include "engine/FileAccess.h"
#include "engine/Keyboard.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/MusicPlayer.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/SdlMusicPlayer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TtfTextRenderer.h"

namespace desk {
namespace {

// ALSA prints its own complaints to standard error when the machine has no
// sound card (a dozen lines per attempt to open a device). The library is
// loaded by SDL on demand; set its error handler to a silent one first, so
// the only word about it is ours: the music is silent.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceSoundLibrary() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&quietAlsa);
  // Kept loaded: SDL opens the same library and finds the handler in place.
}

volatile std::sig_atomic_t g_stop = 0;
extern "C" void onStopSignal(int) { g_stop = 1; }

// The largest of the usual portrait sizes that fits the screen comfortably.
void startingSize(int& w, int& h) {
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  h = 480;
  for (int candidate : {960, 720, 480})
    if (candidate <= usable.h * 0.9) {
      h = candidate;
      break;
    }
  w = h * 2 / 3;
}

}  // namespace

Host::Host(Options options) : options_(std::move(options)) {}

Host::~Host() { shutdown(); }

eng::Director& Host::director() { return *eng::Director::instance(); }

bool Host::startSdl() {
  // Headless needs no SDL subsystem: surfaces, the software renderer,
  // SDL_image and SDL_ttf all work without one.
  if (options_.headless) return SDL_Init(0) == 0;
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr,
                 "lastwords: no display available (%s).\n"
                 "Run without a window: lastwords --headless --script FILE (or - for standard input);\n"
                 "the commands are in docs/host.md.\n",
                 SDL_GetError());
    return false;
  }
  silenceSoundLibrary();
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio_) eng::Log("host: no audio (%s); music is silent", SDL_GetError());
  return true;
}

void Host::installServices() {
  eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(std::vector<std::filesystem::path>{options_.assets}));
  eng::Services::setSettings(
      std::make_shared<eng::FileSettings>(std::filesystem::path(options_.dataDir) / "settings.txt"));
  eng::Services::setCredentials(std::make_shared<KeyringCredentialStore>("lastwords"));
  eng::Services::setMessageBox(std::make_shared<eng::LogMessageBox>());
  if (audio_) {
    eng::Services::setMusic(std::make_shared<eng::SdlMusicPlayer>());
  } else {
    eng::Services::setMusic(std::make_shared<eng::SilentMusicPlayer>());
  }
  // A desktop keyboard covers nothing, so no field lifts the screen; a
  // phone's keeps the engine's rectangle.
  if (!options_.phoneKeyboard) director().getKeyboard()->setKeyboardRect({0, 0, eng::Director::kDesignSize.width, 0});
  IMG_Init(IMG_INIT_PNG);
  fonts_ = std::make_shared<eng::FontLibrary>();
  if (!fonts_->available()) eng::Log("host: no font could be opened; texts will not show");
  text_ = std::make_shared<eng::TtfTextRenderer>(fonts_);
  director().setTextRenderer(text_);

  installSpeech();
  payment_ = std::make_shared<PaymentSimulator>(options_.payment, [this] { return gameTime_; });
  registerHostServices(payment_, options_.deviceId ? *options_.deviceId : localDeviceId());
  eng::Log("host: payment is simulated (--payment %s); no money moves",
           options_.payment == PaymentMode::Approve   ? "approve"
           : options_.payment == PaymentMode::Decline ? "decline"
                                                      : "pending");
}

void Host::installSpeech() {
  const bool voice = options_.speak || eng::Services::settings().getInt(kSpeakSetting, 0) == 1;
  if (!voice && options_.speakTo.empty()) return;
  if (voice && options_.headless) eng::Log("speech: headless, so no voice; lines go to --speak-to only");
  SpeechQueue::VoiceFactory make;
  if (voice && !options_.headless) make = &makeDesktopVoice;
  eng::Services::setSpeech(std::make_shared<SpeechQueue>(std::move(make), options_.speakTo));
}

bool Host::openWindow() {
  int w = 480, h = 720;
  startingSize(w, h);
  window_ = SDL_CreateWindow("lastwords", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::fprintf(stderr, "lastwords: cannot open a window (%s); try --headless --script FILE\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 160, 240);
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    std::fprintf(stderr, "lastwords: cannot draw in the window (%s)\n", SDL_GetError());
    return false;
  }
  // Text input runs only while a field is attached.
  SDL_StopTextInput();
  drawer_ = std::make_unique<eng::SdlRenderer>(sdlRenderer_, text_);
  updateGeometry();
  return true;
}

void Host::updateGeometry() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &geometry_.windowWidth, &geometry_.windowHeight);
  if (SDL_GetRendererOutputSize(sdlRenderer_, &geometry_.outputWidth, &geometry_.outputHeight) != 0) {
    geometry_.outputWidth = geometry_.windowWidth;
    geometry_.outputHeight = geometry_.windowHeight;
  }
  director().setFrameSize(
      {static_cast<float>(geometry_.outputWidth), static_cast<float>(geometry_.outputHeight)});
  drawer_->setViewport(director().getViewport());
}

void Host::pumpEvents() {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (input_.handle(e, director(), geometry_)) {
      case HostEvent::Quit:
        quit_ = true;
        break;
      case HostEvent::Minimized:
        lifecycle_.enterBackground();
        break;
      case HostEvent::Restored:
        lifecycle_.enterForeground();
        director().invalidateFrame();
        break;
      case HostEvent::Resized:
        updateGeometry();
        director().invalidateFrame();
        break;
      case HostEvent::Exposed:
        director().invalidateFrame();
        break;
      case HostEvent::DeviceReset:
        // Every texture is gone, those made from text as well.
        drawer_->reloadTextures();
        director().invalidateFrame();
        break;
      case HostEvent::None:
        break;
    }
  }
}

void Host::pace() {
  using clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frameSeconds()));
  const auto now = clock::now();
  if (nextFrame_ == clock::time_point{} || now - nextFrame_ > 5 * frame) {
    // The first frame (or the first after a stall) waits for nothing: the
    // next one is due a frame from now.
    nextFrame_ = now + frame;
    return;
  }
  nextFrame_ += frame;
  if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

void Host::stepFrame() {
  pumpEvents();
  if (app_.IsFrameLoopRunning()) {
    const float dt = static_cast<float>(frameSeconds());
    director().step(dt);
    gameTime_ += dt;
    // A still frame is not drawn again (the window keeps showing it).
    if (window_ && director().drewLastFrame()) SDL_RenderPresent(sdlRenderer_);
  }
  if (window_) input_.syncTextInput(director(), geometry_);
  pace();
}

bool Host::screenshot(const std::string& file, std::string& error) {
  if (!canvas_) canvas_ = std::make_unique<eng::OffscreenCanvas>(text_);
  if (!canvas_->valid()) {
    error = "no software renderer for screenshots";
    return false;
  }
  canvas_->drawScene(director());
  return canvas_->savePng(file, &error);
}

int Host::runInteractive() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  while (!quit_ && !g_stop && !director().isEnded()) {
    stepFrame();
    // A minimised window needs no frames; wait for it to come back.
    if (window_ && !app_.IsFrameLoopRunning()) SDL_WaitEventTimeout(nullptr, 100);
  }
  return 0;
}

int Host::runScript(const std::string& script) {
  ScriptDriver driver(*this);
  if (script == "-") return driver.run(std::cin, std::cout);
  std::ifstream in(script);
  if (!in) {
    std::cout << "error: cannot open the script " << script << std::endl;
    return 1;
  }
  return driver.run(in, std::cout);
}

int Host::run() {
  eng::SetVerboseLog(options_.verbose);
  if (!startSdl()) return 1;
  installServices();
  if (!options_.headless && !openWindow()) return 1;
  const eng::Size frame = window_ ? director().getFrameSize() : eng::Director::kDesignSize;
  if (!app_.applicationDidFinishLaunching(frame)) {
    std::fprintf(stderr, "lastwords: the game did not launch\n");
    return 1;
  }
  // Escape is easy to press by mistake: the intro and the landing screen ask
  // before they end the program.
  g_MainApp.m_SceneMng.m_bAskBeforeQuit = true;
  if (window_) {
    updateGeometry();  // the launch set the frame size too; keep the window's
    director().setRenderer(drawer_.get());
    director().setDrawOnlyChanges(true);
  }
  // One frame so the first scene is running before any command.
  stepFrame();
  const int status = options_.script ? runScript(*options_.script) : runInteractive();
  shutdown();
  return status;
}

void Host::shutdown() {
  if (!payment_) return;  // never started, or already shut down
  unregisterHostServices();
  payment_.reset();
  // Released here, while the director still exists: left to static
  // destruction, the application object would reach a director already gone.
  g_MainApp.Release();
  eng::Director& d = director();
  if (window_) eng::LogVerbose("host: %lu of %lu frames drawn", d.getDrawnFrameCount(), d.getFrameCount());
  d.setRenderer(nullptr);
  eng::Director::resetInstance();
  canvas_.reset();
  drawer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  sdlRenderer_ = nullptr;
  window_ = nullptr;
  eng::Services::music().stop();
  eng::Services::setMusic(nullptr);  // closes the audio device while SDL is up
  eng::Services::setSpeech(nullptr);  // the voice's thread ends here
  eng::Services::settings().flush();
  director().setTextRenderer(nullptr);
  text_.reset();
  fonts_.reset();
  IMG_Quit();
  SDL_Quit();
}

int runLastwords(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "lastwords: %s\n%s\n", parsed.error.c_str(), usageLine().c_str());
    return 2;
  }
  Options o = std::move(*parsed.options);
  if (o.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (o.assets.empty()) o.assets = defaultAssetDir(argc > 0 ? argv[0] : "lastwords");
  if (o.dataDir.empty()) o.dataDir = defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  Host host(std::move(o));
  return host.run();
}

}  // namespace desk
