// The SDL drawing backend on a small scene of our own: sprites from a real
// packaged sheet (placed, rotated, tinted), a stroked label, colour layers
// with opacity, a clipped node; and the show-all viewport with borders and
// the mapping of window points back to design points.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "desktop/WindowInput.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TtfTextRenderer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// Expects a surface of 32 bits a pixel and a point inside it, as nothing is checked here. Rows are
// found through the pitch because they may be padded, and SDL_GetRGBA sorts out the channel order.
Rgba pixelAt(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

// A design point (origin bottom left) on a 640 x 960 canvas.
Rgba designPixel(SDL_Surface* s, float x, float y) {
  // Rows count down from the top, so y 900 is row 60. The range for y is above 0 and up to 960,
  // since 0 would give row 960, one past the last.
  return pixelAt(s, static_cast<int>(x), static_cast<int>(960 - y));
}

// Compares the three colour channels and leaves alpha out.
bool near(const Rgba& p, int r, int g, int b, int tolerance = 6) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

class HostRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders come first because the sheet is looked up in them, and the director needs its
    // text renderer before labels are made.
    engine_.useAssetFolders({LW_TEST_ASSET_DIR});
    fonts_ = std::make_shared<eng::FontLibrary>();
    text_ = std::make_shared<eng::TtfTextRenderer>(fonts_);
    engine_.director()->setTextRenderer(text_);
    ASSERT_TRUE(eng::FrameCache::instance().addSheet("Btn3.plist", "Btn3.png"));
  }

  eng::test::HeadlessEngine engine_;
  std::shared_ptr<eng::FontLibrary> fonts_;
  std::shared_ptr<eng::TtfTextRenderer> text_;
};

TEST_F(HostRender, DrawsSheetSpritesLabelsLayersAndClips) {
  eng::Scene* scene = engine_.runScene();
  scene->addChild(eng::ColorLayer::create({40, 40, 120, 255}));

  eng::Sprite* plain = eng::Sprite::createFromFrameName("jue_1.png");
  // Anchored at its bottom left corner, the 96-point-high sprite covers y 800 to 896, which is
  // rows 64 to 160 of the surface. The texel comparison below starts from that row.
  plain->setAnchorPoint({0, 0});
  plain->setPosition(20, 800);
  scene->addChild(plain);

  eng::Sprite* turned = eng::Sprite::createFromFrameName("jue_1.png");
  turned->setPosition(320, 600);
  turned->setRotation(30);
  turned->setScale(1.5f);
  turned->setColor({255, 0, 0});
  scene->addChild(turned);

  eng::Label* title = eng::Label::create("最后的话", "FZCuYuan-M03S", 40);
  title->setAnchorPoint({0, 0});
  title->setPosition(40, 400);
  title->setStroke({255, 255, 0}, {0, 0, 0});
  scene->addChild(title);

  eng::Node* window = eng::Node::create();
  window->setContentSize({200, 100});
  window->setPosition(400, 100);
  window->setClipsChildren(true);
  // Reaches past the 200 x 100 window on all four sides, from x 300 to 700 and y 0 to 400 in the
  // scene, so that without clipping it would cover the points tested around the window.
  eng::ColorLayer* green = eng::ColorLayer::create({0, 255, 0, 255}, 400, 400);
  green->setPosition(-100, -100);
  window->addChild(green);
  scene->addChild(window);

  eng::ColorLayer* veil = eng::ColorLayer::create({255, 255, 255, 255}, 100, 100);
  veil->setOpacity(128);
  veil->setPosition(20, 20);
  scene->addChild(veil);

  eng::OffscreenCanvas canvas(text_);
  ASSERT_TRUE(canvas.valid());
  canvas.drawScene(*engine_.director());
  SDL_Surface* s = canvas.surface();
  // Written before the checks, so the picture is there to look at when one of them fails.
  canvas.savePng(std::string(LW_TEST_BINARY_DIR) + "/host_render_scene.png");

  // The background layer where nothing else is.
  EXPECT_TRUE(near(designPixel(s, 600, 900), 40, 40, 120));

  // The untransformed sprite shows its sheet texels one to one (the
  // software rasteriser may sample a neighbouring texel at an edge).
  SDL_Surface* loaded = IMG_Load((std::string(LW_TEST_ASSET_DIR) + "/Btn3.png").c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(sheet, nullptr);
  int compared = 0, exact = 0;
  // Samples a grid of 8 rows by 12 columns. It starts 4 texels in and ends short of the far edges,
  // so the neighbours tried below still lie within the frame.
  for (int j = 4; j < 92; j += 11) {
    for (int i = 4; i < 152; i += 13) {
      // Where the texel is not fully opaque the background shows through, and a plain comparison
      // would fail.
      if (pixelAt(sheet, 2 + i, 2 + j).a != 255) continue;  // frame {{2,2},{156,96}}
      const Rgba got = pixelAt(s, 20 + i, 64 + j);
      const auto matches = [&](int dx, int dy) {
        const Rgba texel = pixelAt(sheet, 2 + i + dx, 2 + j + dy);
        return texel.a == 255 && near(got, texel.r, texel.g, texel.b, 10);
      };
      bool matched = matches(0, 0);
      if (matched) ++exact;
      // Only when the exact texel fails are those around it tried, one step each way.
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) matched = matches(dx, dy);
      EXPECT_TRUE(matched) << i << "," << j;
      ++compared;
    }
  }
  // Without this, a picture shifted by one whole pixel could pass on its neighbours alone.
  EXPECT_GT(exact, compared / 2);
  // Guards against a pass by default if nearly all samples were skipped as transparent.
  EXPECT_GT(compared, 20);

  // The rotated, scaled, tinted one: red only where the texel is opaque.
  const Rgba mid = pixelAt(sheet, 2 + 78, 2 + 48);
  if (mid.a == 255) {
    const Rgba p = designPixel(s, 320, 600);
    EXPECT_NEAR(p.r, mid.r, 10);
    // The tint multiplies the texel: full red keeps its red channel, and the zeros remove green
    // and blue.
    EXPECT_LE(p.g, 4);
    EXPECT_LE(p.b, 4);
  }
  // Its rotated corner reaches beyond the unrotated box's height.
  const eng::Rect box = turned->getBoundingBox();
  // Turned by 30 degrees, the box is about 1.5 x (156 x 0.5 + 96 x 0.866) = 242 points high,
  // against 144 unturned.
  EXPECT_GT(box.size.height, 96 * 1.5f);
  SDL_FreeSurface(sheet);

  // Stroked text: yellow letters with black outlines inside the label.
  int yellow = 0, black = 0;
  const eng::Size ts = title->getContentSize();
  for (int y = 400; y < 400 + static_cast<int>(ts.height); ++y) {
    for (int x = 40; x < 40 + static_cast<int>(ts.width); ++x) {
      // The half point picks the pixel row that covers y to y + 1: for 400 that is row 559, while
      // 400 itself would give row 560, just below the label.
      const Rgba p = designPixel(s, static_cast<float>(x), static_cast<float>(y) + 0.5f);
      // Loose limits, because smoothed letter edges mix the fill, the stroke and the background.
      if (p.r > 220 && p.g > 220 && p.b < 60) ++yellow;
      if (p.r < 30 && p.g < 30 && p.b < 30) ++black;
    }
  }
  EXPECT_GT(yellow, 100);
  EXPECT_GT(black, 100);

  // Clipping: the green layer shows only inside its window.
  EXPECT_TRUE(near(designPixel(s, 500, 150), 0, 255, 0));
  EXPECT_TRUE(near(designPixel(s, 350, 150), 40, 40, 120));
  EXPECT_TRUE(near(designPixel(s, 500, 250), 40, 40, 120));
  EXPECT_TRUE(near(designPixel(s, 500, 50), 40, 40, 120));

  // Half-opaque white over the background.
  EXPECT_TRUE(near(designPixel(s, 70, 70), (40 + 255) / 2, (40 + 255) / 2, (120 + 255) / 2, 8));
}

TEST_F(HostRender, MissingTexturesDrawNothingAndDeviceResetRebuilds) {
  eng::Scene* scene = engine_.runScene();
  scene->addChild(eng::ColorLayer::create({10, 20, 30, 255}));
  eng::Sprite* ghost = eng::Sprite::createFromFrame(eng::SpriteFrame::create("nope.png", {0, 0, 64, 64}));
  ghost->setPosition(320, 480);
  scene->addChild(ghost);
  scene->addChild(eng::Label::create("字", "Helvetica", 30));

  eng::OffscreenCanvas canvas(text_);
  canvas.drawScene(*engine_.director());
  // The sprite's middle is at this point, so seeing the background there shows that the missing
  // file left no mark.
  EXPECT_TRUE(near(designPixel(canvas.surface(), 320, 480), 10, 20, 30));
  EXPECT_EQ(canvas.renderer()->textureCount(), 1u);  // remembered as missing, not retried
  // The label's texture is counted apart from those loaded from files.
  EXPECT_EQ(canvas.renderer()->labelTextureCount(), 1u);
  // Label textures are dropped at once and come back only with the next drawing, as the counts of
  // 0 and then 1 show.
  canvas.renderer()->reloadTextures();
  EXPECT_EQ(canvas.renderer()->labelTextureCount(), 0u);
  canvas.drawScene(*engine_.director());
  EXPECT_EQ(canvas.renderer()->labelTextureCount(), 1u);
}

TEST_F(HostRender, FramesStoredRotatedInTheSheetShowUpright) {
  // A 2 x 1 picture (red, blue) stored turned clockwise: a 1 x 2 column,
  // red on top, at (1, 0) in a 3 x 2 sheet.
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  // Green marks the texels that do not belong to the picture, so a wrongly read frame shows up as
  // a colour neither half should have.
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0, 255, 0, 255));
  SDL_Rect top{1, 0, 1, 1}, bottom{1, 1, 1, 1};
  SDL_FillRect(sheet, &top, SDL_MapRGBA(sheet->format, 255, 0, 0, 255));
  SDL_FillRect(sheet, &bottom, SDL_MapRGBA(sheet->format, 0, 0, 255, 255));
  const std::string file = std::string(LW_TEST_BINARY_DIR) + "/host_rotated_sheet.png";
  ASSERT_EQ(IMG_SavePNG(sheet, file.c_str()), 0);
  SDL_FreeSurface(sheet);
  // The sheet was written to the test's own output folder, so the lookup has to be pointed there
  // before the frame is drawn.
  engine_.useAssetFolders({LW_TEST_BINARY_DIR});

  eng::Scene* scene = engine_.runScene();
  // The rectangle gives the corner of the stored column but the size of the upright picture, 2 x
  // 1. The true flag says that the texels lie turned in the sheet.
  eng::Sprite* s = eng::Sprite::createFromFrame(
      eng::SpriteFrame::create("host_rotated_sheet.png", {1, 0, 2, 1}, true, {}, {2, 1}));
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);
  s->setScale(100);  // 200 x 100 points
  scene->addChild(s);
  eng::OffscreenCanvas canvas(text_);
  canvas.drawScene(*engine_.director());
  // Red should fill x 100 to 200 and blue 200 to 300. The samples at 130 and 270 keep away from
  // the join, where scaling may blend the two, and the wide tolerance allows for some mixing.
  EXPECT_TRUE(near(designPixel(canvas.surface(), 130, 150), 255, 0, 0, 40));
  const Rgba right = designPixel(canvas.surface(), 270, 150);
  EXPECT_TRUE(near(right, 0, 0, 255, 40)) << right.r << " " << right.g << " " << right.b;
  EXPECT_TRUE(near(designPixel(canvas.surface(), 320, 150), 0, 0, 0));  // nothing beyond it
}

// Draws a white design area into a frame of the given pixel size.
SDL_Surface* drawWhiteDesignArea(int width, int height, const std::shared_ptr<eng::TtfTextRenderer>& text) {
  // The software renderer draws straight into this surface, so the surface has to outlive it. The
  // caller frees it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    eng::SdlRenderer drawer(sdl, text);
    eng::Director* d = eng::Director::instance();
    // The frame size is set before the viewport is asked for, because the viewport is worked out
    // from it.
    d->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    drawer.setViewport(d->getViewport());
    d->setRenderer(&drawer);
    d->drawScene();
    // The director holds a bare pointer to the drawer, so it is cleared before the drawer goes out
    // of scope. The inner block also ends the drawer before the SDL renderer it draws with is
    // destroyed.
    d->setRenderer(nullptr);
  }
  SDL_DestroyRenderer(sdl);
  return surface;
}

TEST_F(HostRender, ShowAllKeepsTheWholeDesignAreaWithBorders) {
  eng::Scene* scene = engine_.runScene();
  eng::ColorLayer* white = eng::ColorLayer::create({255, 255, 255, 255});
  scene->addChild(white);
  // Content beyond the design area must not spill into the borders.
  eng::ColorLayer* spill = eng::ColorLayer::create({255, 0, 0, 255}, 2000, 2000);
  // Covers -700 to 1300 on both axes, well past the 160 design points that the widest border below
  // stands for. It lies behind the white layer, so red can show only if it leaks into a border.
  spill->setPosition(-700, -700);
  spill->setOpacity(255);
  scene->addChild(spill, -1);
  spill->setVisible(true);
  white->setContentSize({640, 960});

  // In an 800 x 800 frame the scale is 800 / 960 = 0.833 and the area 533 pixels wide, leaving
  // borders of 133: x 60 is border and x 140 is not. At 600 x 1200 the scale is 0.9375 and the
  // height 900, so the borders are 150 high, between rows 140 and 160. A border point of -1 means
  // there is none to check.
  struct Case {
    int w, h;
    SDL_Point border, inside;
  };
  // Wider: borders left and right; taller: top and bottom; 2:3 none.
  for (const Case& c : {Case{800, 800, {60, 400}, {140, 400}}, Case{600, 1200, {300, 140}, {300, 160}},
                        Case{480, 720, {-1, -1}, {1, 1}}}) {
    SDL_Surface* s = drawWhiteDesignArea(c.w, c.h, text_);
    if (c.border.x >= 0) {
      EXPECT_TRUE(near(pixelAt(s, c.border.x, c.border.y), 0, 0, 0)) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(near(pixelAt(s, c.inside.x, c.inside.y), 255, 255, 255)) << c.w << "x" << c.h;
    EXPECT_TRUE(near(pixelAt(s, c.w / 2, c.h / 2), 255, 255, 255)) << c.w << "x" << c.h;
    SDL_FreeSurface(s);
  }
  const eng::Viewport v = eng::Director::showAllViewport({800, 800});
  EXPECT_NEAR(v.scale, 800.0f / 960, 1e-4);
  EXPECT_NEAR(v.x, (800 - 640 * v.scale) / 2, 1e-3);
  EXPECT_EQ(v.y, 0);
}

// Records where touches land.
struct TouchProbe : eng::TouchDelegate {
  std::vector<std::pair<eng::TouchPhase, eng::Vec2>> seen;
  // Returning true claims the touch, which is what brings its later phases to this delegate.
  bool onTouchBegan(eng::Touch* t) override {
    seen.emplace_back(eng::TouchPhase::Began, t->getLocation());
    return true;
  }
  void onTouchMoved(eng::Touch* t) override { seen.emplace_back(eng::TouchPhase::Moved, t->getLocation()); }
  void onTouchEnded(eng::Touch* t) override { seen.emplace_back(eng::TouchPhase::Ended, t->getLocation()); }
  void onTouchCancelled(eng::Touch* t) override { seen.emplace_back(eng::TouchPhase::Cancelled, t->getLocation()); }
};

// SDL_Event is a union, so only the fields that belong to the type are filled in. A motion always
// reports the left button as held, even when a test has sent no press.
SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

TEST_F(HostRender, MouseMapsThroughTheViewportOnDenseScreens) {
  engine_.runScene();
  eng::Director* d = engine_.director();
  // A 400 x 400 window drawn at 800 x 800 pixels: design area 533 x 800, centred.
  d->setFrameSize({800, 800});
  const desk::WindowGeometry g{400, 400, 800, 800};
  // Window point 200 is pixel 400. Less the border of 133.3 and divided by the scale 0.833, that
  // gives x 320; the 400 pixels up from the bottom give y 480.
  const eng::Vec2 centre = desk::windowToDesign(*d, g, 200, 200);
  EXPECT_NEAR(centre.x, 320, 0.01);
  EXPECT_NEAR(centre.y, 480, 0.01);
  // 133.333 pixels are 66.7 window points, the left edge of the design area, so x comes out as 0
  // and the window's top row as y 960.
  const eng::Vec2 topLeft = desk::windowToDesign(*d, g, 400 * (133.333f / 800), 0);
  EXPECT_NEAR(topLeft.x, 0, 0.05);
  EXPECT_NEAR(topLeft.y, 960, 0.05);
  EXPECT_LT(desk::windowToDesign(*d, g, 10, 200).x, 0);  // in the left border

  TouchProbe probe;
  d->getTouchDispatcher()->addTargetedDelegate(&probe, 0, true);
  desk::WindowInput input;
  input.handle(mouse(SDL_MOUSEMOTION, 100, 100), *d, g);  // no button: no touch
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 200, 200), *d, g);
  input.handle(mouse(SDL_MOUSEMOTION, 200, 100), *d, g);
  input.handle(mouse(SDL_MOUSEBUTTONUP, 200, 100), *d, g);
  // The probe is read only after a step, which delivers the input queued by handle.
  engine_.step();
  ASSERT_EQ(probe.seen.size(), 3u);
  EXPECT_EQ(probe.seen[0].first, eng::TouchPhase::Began);
  EXPECT_NEAR(probe.seen[0].second.y, 480, 0.01);
  EXPECT_EQ(probe.seen[1].first, eng::TouchPhase::Moved);
  // Window y 100 is pixel 200, so 600 pixels lie below it, and 600 / 0.833 = 720.
  EXPECT_NEAR(probe.seen[1].second.y, 720, 0.01);
  EXPECT_EQ(probe.seen[2].first, eng::TouchPhase::Ended);

  // A touch that is down when the window is minimised is cancelled.
  probe.seen.clear();
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 200, 200), *d, g);
  SDL_Event minimise{};
  minimise.type = SDL_WINDOWEVENT;
  minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
  EXPECT_EQ(input.handle(minimise, *d, g), desk::HostEvent::Minimized);
  engine_.step();
  // A press and its cancellation, with no Ended: game code must not take a minimised window for a
  // finished tap.
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_EQ(probe.seen[1].first, eng::TouchPhase::Cancelled);
  // The dispatcher still knows the probe, which lives on this function's stack, so it has to be
  // removed before the test returns.
  d->getTouchDispatcher()->removeDelegate(&probe);
}

TEST_F(HostRender, KeysReachTheBackKeyAndTheKeyboard) {
  engine_.runScene();
  eng::Director* d = engine_.director();
  desk::WindowInput input;
  const desk::WindowGeometry g;
  const auto key = [&](SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    input.handle(e, *d, g);
  };
  const size_t before = d->queuedInputCount();
  key(SDLK_ESCAPE);
  key(SDLK_ESCAPE, true);  // held down: one back key
  key(SDLK_BACKSPACE);
  key(SDLK_RETURN);
  key(SDLK_a);  // letters come as text input, not as keys
  // Of five presses three are queued: Escape, Backspace and Return. The repeated Escape and the
  // letter add nothing.
  EXPECT_EQ(d->queuedInputCount() - before, 3u);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "中");
  input.handle(text, *d, g);  // no field attached: dropped
  EXPECT_EQ(d->queuedInputCount() - before, 3u);
}

}  // namespace

TEST_F(HostRender, PicturesZoomedFarPastTheScreenAreCutToIt) {
  // Zoomed and half transparent pictures reaching beyond every edge, as the
  // intro's closing zoom does: drawn only inside the design area.
  ASSERT_TRUE(eng::FrameCache::instance().addSheet("Anim.plist"));
  eng::Scene* scene = engine_.runScene();
  scene->addChild(eng::ColorLayer::create({10, 20, 30, 255}));
  // From just over the screen's width to far beyond it: at 400 the 156-point picture would be
  // 62400 points wide, so drawing has to cope with shapes almost wholly outside the canvas.
  const std::array<float, 5> scales = {2.8f, 2.9f, 9.0f, 40.0f, 400.0f};
  for (size_t i = 0; i < scales.size(); ++i) {
    eng::Sprite* s = eng::Sprite::createFromFrameName(i < 2 ? "anim4.png" : "jue_1.png");
    // The first picture sits on the centre and each further one moves right and down, so the later
    // ones are also pushed past the edges.
    s->setPosition(320 + 150.0f * static_cast<float>(i), 480 - 300.0f * static_cast<float>(i));
    s->setScale(scales[i]);
    s->setRotation(7.0f * static_cast<float>(i));
    s->setOpacity(115);
    scene->addChild(s);
  }
  eng::OffscreenCanvas canvas(text_);
  canvas.drawScene(*engine_.director());
  const Rgba centre = designPixel(canvas.surface(), 320, 480);
  // At opacity 115 of 255 the pictures let some background through, so the test asks only that the
  // centre has changed and expects no exact colour.
  EXPECT_FALSE(near(centre, 10, 20, 30)) << "the zoomed pictures cover the centre";
}

// An upright picture goes as one rectangle copy: its tint and opacity still
// apply, and a turned one drawn after it from the same texture is plain.
TEST_F(HostRender, UprightPicturesKeepTheirTintAndOpacity) {
  eng::Scene* scene = engine_.runScene();
  scene->addChild(eng::ColorLayer::create({40, 40, 120, 255}));
  eng::Sprite* faded = eng::Sprite::createFromFrameName("jue_1.png");
  faded->setPosition(200, 700);
  faded->setColor({255, 0, 0});
  faded->setOpacity(128);
  scene->addChild(faded);
  eng::Sprite* turned = eng::Sprite::createFromFrameName("jue_1.png");
  turned->setPosition(400, 300);
  turned->setRotation(20);
  scene->addChild(turned);

  eng::OffscreenCanvas canvas(text_);
  ASSERT_TRUE(canvas.valid());
  canvas.drawScene(*engine_.director());
  SDL_Surface* s = canvas.surface();
  SDL_Surface* loaded = IMG_Load((std::string(LW_TEST_ASSET_DIR) + "/Btn3.png").c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(sheet, nullptr);
  const Rgba mid = pixelAt(sheet, 2 + 78, 2 + 48);  // the frame's centre texel
  SDL_FreeSurface(sheet);
  ASSERT_EQ(mid.a, 255);

  const Rgba f = designPixel(s, 200, 700);
  EXPECT_TRUE(near(f, (mid.r * 128 + 40 * 127) / 255, 40 * 127 / 255, 120 * 127 / 255, 8))
      << f.r << "," << f.g << "," << f.b;
  const Rgba t = designPixel(s, 400, 300);
  EXPECT_TRUE(near(t, mid.r, mid.g, mid.b, 10)) << t.r << "," << t.g << "," << t.b;
}
