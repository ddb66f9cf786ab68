// White text on the light panels (the gift list, the synthesis panel, the
// revival picture) measured in a real drawing of the screen: the background
// under each white label must give it a contrast of at least 4.5 : 1.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/screens/InventoryFixture.h"

#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/TtfTextRenderer.h"
#include "screens/game/ReviveScene.h"
#include "screens/inventory/EquipSynList.h"
#include "screens/inventory/EquipSynScene.h"
#include "screens/social/LiBaoScene.h"

namespace screentest {
namespace {

// Relative luminance of an sRGB colour, as the contrast ratio defines it.
double Luminance(Uint8 r, Uint8 g, Uint8 b) {
  auto linear = [](Uint8 v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

class TextContrastTest : public InventoryTest {
 protected:
  // The contrast of white over the background of every white label given:
  // the labels are hidden, the screen drawn, and the lightest tenth of each
  // label's box ignored (specks); the lowest ratio is returned. The drawing
  // with the labels is written to `shot` in the build folder to look at.
  double WhiteContrast(const std::vector<eng::Label*>& labels, const std::string& shot) {
    auto fonts = std::make_shared<eng::FontLibrary>();
    auto text = std::make_shared<eng::TtfTextRenderer>(fonts);
    eng::OffscreenCanvas canvas(text);
    EXPECT_TRUE(canvas.valid());
    if (!canvas.valid()) return 0;
    canvas.drawScene(*Director());
    canvas.savePng(std::string(LW_TEST_BINARY_DIR) + "/" + shot + ".png");
    std::vector<eng::Label*> white;
    for (eng::Label* l : labels)
      if (l && l->getColor() == eng::kWhite && Shown(l) && !l->getString().empty()) white.push_back(l);
    EXPECT_FALSE(white.empty()) << shot;
    for (eng::Label* l : white) l->setVisible(false);
    canvas.drawScene(*Director());
    for (eng::Label* l : white) l->setVisible(true);

    SDL_Surface* s = canvas.surface();
    double worst = 21;
    for (eng::Label* l : white) {
      const eng::Rect box = WorldBox(l);
      std::vector<double> lum;
      for (int y = std::max(0, static_cast<int>(box.getMinY())); y < std::min(960, static_cast<int>(box.getMaxY())); ++y)
        for (int x = std::max(0, static_cast<int>(box.getMinX())); x < std::min(640, static_cast<int>(box.getMaxX())); ++x) {
          Uint32 v = 0;
          std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + (959 - y) * s->pitch + x * 4, 4);
          Uint8 r, g, b, a;
          SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
          lum.push_back(Luminance(r, g, b));
        }
      if (lum.empty()) continue;
      std::sort(lum.begin(), lum.end());
      const double background = lum[lum.size() * 9 / 10];
      const double ratio = 1.05 / (background + 0.05);
      EXPECT_GE(ratio, 4.5) << shot << ": \"" << l->getString() << "\"";
      worst = std::min(worst, ratio);
    }
    return worst;
  }
  static std::vector<eng::Label*> LabelsIn(eng::Node* root) { return FindAll<eng::Label>(root); }
};

TEST_F(TextContrastTest, TheGiftList) {
  Connect();
  Director()->replaceScene(LiBaoScene::scene());
  Step();
  LiBaoScene* s = Mng().m_pLiBaoScene;
  ASSERT_NE(s, nullptr);
  lwtest::Body gift(MSG_STOC_Libao_Suc);
  gift.I(kBandage).I(2);
  for (int k = 2; k < 10; ++k) gift.I(0);
  gift.I(50);
  Deliver(gift.b);
  ASSERT_NE(s->m_pGiftPanel, nullptr);
  WhiteContrast(LabelsIn(s->m_pGiftPanel), "contrast-gift");
}

TEST_F(TextContrastTest, TheGiftCodePanel) {
  Director()->replaceScene(LiBaoScene::scene());
  Step();
  LiBaoScene* s = Mng().m_pLiBaoScene;
  ASSERT_NE(s, nullptr);
  WhiteContrast(LabelsIn(s->m_pPanel), "contrast-gift-code");
}

TEST_F(TextContrastTest, TheSynthesisPanel) {
  SetBag({{kStick, 1, 0}, {kStick, 1, 1}});
  Record(0, 0);
  Record(1, 0);
  EquipSynScene* screen = Show(Mng().m_pEquipSynScene);
  ASSERT_NE(screen, nullptr);
  EquipSynList* list = screen->m_pList;
  ASSERT_TRUE(list && list->RowCount() > 0);
  Press(list->Row(0)->m_pBtn);
  ASSERT_NE(list->m_pNeedLabel, nullptr);
  WhiteContrast({list->m_pNeedLabel}, "contrast-synthesis");
}

TEST_F(TextContrastTest, TheRevivalScreen) {
  g_PlayerInfo.m_Attr.m_nState = 1;
  ReviveScene* screen = Show(Mng().m_pReviveScene);
  ASSERT_NE(screen, nullptr);
  std::vector<eng::Label*> onPicture;
  for (eng::Label* l : LabelsIn(screen))
    if (!dynamic_cast<eng::MenuItem*>(l->getParent())) onPicture.push_back(l);  // not the buttons' captions
  WhiteContrast(onPicture, "contrast-revival");
}

}  // namespace
}  // namespace screentest
