// Sprite frames from .plist sheets, and sprites made from them.
#include <gtest/gtest.h>

#include "engine/FileAccess.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

class EngineSprite : public HeadlessFixture {
 protected:
  // Sheet names in the tests below are resolved in the fixture folder, so this has to run before a
  // test adds its first sheet.
  void SetUp() override { engine.useAssetFolders({std::string(LW_TEST_FIXTURE_DIR) + "/engine"}); }
  FrameCache& cache = *engine.director()->getFrameCache();
};

TEST_F(EngineSprite, SheetFramesAreReadWithRectAndTextureFromTheSheet) {
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  EXPECT_EQ(cache.frameCount(), 3u);
  SpriteFrame* f = cache.findFrame("tanniu_3.png");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getRect(), Rect(0, 80, 200, 80));
  EXPECT_EQ(f->getOriginalSize(), Size(200, 80));
  EXPECT_EQ(f->getTextureName(), "Sheet.png");
  EXPECT_FALSE(f->isRotated());
  // Names are exact and case-sensitive.
  EXPECT_EQ(cache.findFrame("Tanniu_3.png"), nullptr);
  EXPECT_EQ(cache.findFrame("tanniu_3"), nullptr);
}

// The texture name is chosen in three steps: a name passed by the caller wins over the one written
// in the sheet, and a sheet that has none uses its own file name with .png. So Sheet.plist gives
// Btn3.png here, and Other.plist gives Other.png.
TEST_F(EngineSprite, TextureNameCanBeGivenOrDefaultsToTheSheetName) {
  ASSERT_TRUE(cache.addSheet("Sheet.plist", "Btn3.png"));
  EXPECT_EQ(cache.findFrame("LoadingBK.png")->getTextureName(), "Btn3.png");
  ASSERT_TRUE(cache.addSheet("Other.plist"));  // no textureFileName
  EXPECT_EQ(cache.findFrame("Map_1.png")->getTextureName(), "Other.png");
}

TEST_F(EngineSprite, AddingASheetAgainIsHarmlessAndRemovalIsPerSheet) {
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  SpriteFrame* before = cache.findFrame("tanniu_1.png");
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  // The same pointer comes back, so adding a loaded sheet again does not replace frame objects
  // that other code may hold.
  EXPECT_EQ(cache.findFrame("tanniu_1.png"), before);
  ASSERT_TRUE(cache.addSheet("Other.plist"));
  // Three frames from Sheet.plist and one from Other.plist.
  EXPECT_EQ(cache.frameCount(), 4u);
  cache.removeSheet("Sheet.plist");
  EXPECT_EQ(cache.findFrame("tanniu_1.png"), nullptr);
  EXPECT_NE(cache.findFrame("Map_1.png"), nullptr);
  cache.removeAllFrames();
  EXPECT_EQ(cache.frameCount(), 0u);
  EXPECT_FALSE(cache.isSheetLoaded("Other.plist"));

  // Removing a sheet leaves a frame of the same name that a later sheet gave.
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  // Both sheets now define LoadingBK.png, and the later one takes over the name. Removal therefore
  // has to look at which sheet a frame came from, not just at its name, or the next step would
  // drop the wrong frame. This text has no texture entry, so the name falls back to Later.png.
  ASSERT_TRUE(cache.addSheetText(
      "<plist><dict><key>frames</key><dict><key>LoadingBK.png</key><dict>"
      "<key>frame</key><string>{{1,2},{3,4}}</string></dict></dict></dict></plist>",
      "Later.plist"));
  cache.removeSheet("Sheet.plist");
  ASSERT_NE(cache.findFrame("LoadingBK.png"), nullptr);
  EXPECT_EQ(cache.findFrame("LoadingBK.png")->getRect(), Rect(1, 2, 3, 4));
  EXPECT_EQ(cache.findFrame("LoadingBK.png")->getTextureName(), "Later.png");
}

// The sprite holds its own reference to the frame, so clearing the cache drops the name but not
// the object. The sprite itself is autoreleased and stays valid because no engine frame is stepped
// in this test.
TEST_F(EngineSprite, SpriteInUseKeepsItsFrameAfterTheCacheIsCleared) {
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  Sprite* s = Sprite::createFromFrameName("tanniu_1.png");
  cache.removeAllFrames();
  ASSERT_NE(s->getSpriteFrame(), nullptr);
  EXPECT_EQ(s->getSpriteFrame()->getRect(), Rect(0, 0, 200, 80));
}

TEST_F(EngineSprite, BadSheetsAreRefusedWithALogLineAndAddNothing) {
  // Each entry fails in its own way: a size with one number, a negative width, text that ends
  // early, a root that is not a dictionary, and plain text. The one cut short contains a complete,
  // valid frame, so it shows that nothing may be stored until the whole sheet has been accepted.
  const char* bad[] = {
      "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
      "<key>frame</key><string>{{0,0},{10}}</string></dict></dict></dict></plist>",
      "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
      "<key>frame</key><string>{{0,0},{-10,5}}</string></dict></dict></dict></plist>",
      "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
      "<key>frame</key><string>{{0,0},{10,5}}</string></dict>",  // cut short
      "<plist><array/></plist>",
      "not xml at all",
  };
  for (const char* xml : bad) {
    // Every case uses the same sheet name, so the log is emptied first. Otherwise a line from an
    // earlier case would satisfy the check.
    engine.clearLog();
    EXPECT_FALSE(cache.addSheetText(xml, "bad.plist")) << xml;
    EXPECT_EQ(cache.frameCount(), 0u) << xml;
    EXPECT_FALSE(cache.isSheetLoaded("bad.plist"));
    EXPECT_TRUE(engine.logged("bad.plist")) << xml;
  }
  EXPECT_FALSE(cache.addSheet("Missing.plist"));
  EXPECT_TRUE(engine.logged("Missing.plist"));
}

// An unknown frame name yields a real sprite of size 0 x 0 and a log line, never null, so callers
// can position it or add it to a scene without a check.
TEST_F(EngineSprite, SpriteFromAFrameHasItsSizeAndAMissingFrameGivesAnEmptySprite) {
  Scene* scene = engine.runScene();
  ASSERT_TRUE(cache.addSheet("Sheet.plist"));
  Sprite* s = Sprite::createFromFrameName("LoadingBK.png");
  EXPECT_EQ(s->getContentSize(), Size(64, 64));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getFrameName(), "LoadingBK.png");

  engine.clearLog();
  Sprite* missing = Sprite::createFromFrameName("touxiang_999.png");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->isEmpty());
  EXPECT_EQ(missing->getContentSize(), Size(0, 0));
  EXPECT_TRUE(engine.logged("touxiang_999.png"));
  scene->addChild(missing);  // usable like any sprite
  engine.step();
}

// The bytes stop after the header block and hold no picture data, so the 3 x 2 size can come from
// the header alone. A file with the wrong signature and a file that does not exist end the same
// way, as an empty sprite with the name in the log.
TEST_F(EngineSprite, SpriteFromAPictureFileTakesItsSizeFromThePngHeader) {
  auto mem = std::make_shared<MemoryFileAccess>();
  // Signature, IHDR length and type, 3 x 2, and the rest of IHDR.
  const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                  0,    0,   0,   3,   0,    0,    0,    2,    8, 2, 0, 0,  0, 0, 0, 0, 0};
  mem->add("Pixel.png", png);
  mem->add("Broken.png", Bytes{'G', 'I', 'F', '8'});
  Services::setFiles(mem);
  Sprite* s = Sprite::create("Pixel.png");
  EXPECT_EQ(s->getContentSize(), Size(3, 2));
  ASSERT_NE(s->getSpriteFrame(), nullptr);
  EXPECT_EQ(s->getSpriteFrame()->getTextureName(), "Pixel.png");
  for (const char* name : {"Broken.png", "Absent.png"}) {
    Sprite* bad = Sprite::create(name);
    EXPECT_TRUE(bad->isEmpty()) << name;
    EXPECT_TRUE(engine.logged(name)) << name;
  }
}

TEST_F(EngineSprite, WhitePixelIsAOneByOneBarToScale) {
  Sprite* cursor = Sprite::createWhitePixel();
  EXPECT_TRUE(cursor->isWhitePixel());
  EXPECT_EQ(cursor->getContentSize(), Size(1, 1));
  cursor->setScaleX(4);
  cursor->setScaleY(30);
  // The box is measured from the anchor. With the anchor at the corner it starts at the origin; a
  // centred anchor would move this 4 x 30 bar to (-2, -15).
  cursor->setAnchorPoint({0, 0});
  EXPECT_EQ(cursor->getBoundingBox(), Rect(0, 0, 4, 30));
}

}  // namespace
}  // namespace eng::test
