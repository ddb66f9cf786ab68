#pragma once
// The intro: pictures from "Anim.plist" sliding and fading in five stages,
// two texts typed out letter by letter, then the landing screen. A tap shows
// or hides the skip button; the back key ends the program.
#include <array>
#include <string>

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace eng {
class Label;
class Menu;
class ImageMenuItem;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class AnimScene : public eng::ColorLayer {
 public:
  static constexpr float kTypeInterval = 0.3f;
  // Its slow slides and fades are drawn at most 30 times a second: a frame
  // drawn in software costs far more than the step that moves them.
  static constexpr float kDrawInterval = 1.0f / 30;
  static constexpr int kPicCount = 7;
  static constexpr int kBackdropCount = 4;

  ENG_CREATE_FUNC(AnimScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  AnimScene() { Clear(); }
  ~AnimScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void StartAnim1();
  void StartAnim2();
  void StartAnim3();
  void StartAnim4();
  void StartAnim5();
  // The typewriter: text 1, then text 2, one character every 0.3 s.
  void StartLogic();
  void gameLogic(float dt);
  // The first `n` characters of the current text (all of it once n reaches
  // its byte length).
  std::string getContentByLength(int n);
  void onShowBK(eng::Node* node);
  // To the landing screen.
  void onBack();
  void onBack(eng::Ref* sender);
  // The last stage's end: to the landing screen, a quit question with it.
  void onEnd();

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void keyBackClicked() override;

  std::array<eng::Sprite*, kPicCount> m_pPic;
  eng::Label* m_pTTF1;
  eng::Label* m_pTTF2;
  eng::Sprite* m_pLogo;
  std::array<eng::Sprite*, kBackdropCount> m_pBK;
  std::string m_strText;
  int m_nTextLen;
  int m_nBytePos;
  int m_nCharCount;
  bool m_bSecondText;
  bool m_bShowBtn;
  bool m_bPress;
  eng::ImageMenuItem* m_pSkipBtn;
  eng::Menu* m_pSkipMenu;

 private:
  void BuildNodes();
  void BuildSkipButton();
  // A backdrop's stage: wait 4 s, show, slide down into place while fading
  // in, then start the next stage while fading out.
  void RunBackdrop(eng::Sprite* backdrop, void (AnimScene::*next)());
  void LoadText(const char* key);
  eng::Label* CurrentLabel() const { return m_bSecondText ? m_pTTF2 : m_pTTF1; }
};
