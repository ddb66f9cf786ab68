#pragma once
// The story shown after a role is created: three pages, each revealed and
// then continued by a tap; after the third, the enter-game screen.
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

class StoryScene : public eng::ColorLayer {
 public:
  static constexpr int kPageCount = 3;
  // The page label's top edge, below the top of the screen.
  static constexpr float kTextTopGap = 154;
  static constexpr float kTextBox = 600;
  static constexpr float kTextX = 16;
  static constexpr float kContinueY = 160;
  static constexpr float kTick = 0.1f;
  static constexpr float kFastTick = 0.01f;

  ENG_CREATE_FUNC(StoryScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  StoryScene() { Clear(); }
  ~StoryScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  // Takes the text of the current page and starts revealing it.
  void InitText();
  // Shows the first `len` bytes of the page text (cut back to a whole
  // character) and returns what it showed.
  std::string getContentByLength(int len);
  // Reveals the whole page, then waits for a tap.
  void gameLogic(float dt);

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;

  int GetPage() const { return m_nPage; }
  bool IsPageComplete() const { return m_bPageComplete; }
  bool IsFast() const { return m_bFast; }
  eng::Label* GetPageLabel() const { return m_pPageLabel; }
  eng::Label* GetContinueLabel() const { return m_pContinueLabel; }

 private:
  // Keeps the page label's top edge at h - 154 whatever its height.
  void PlacePageLabel();
  void PlaceContinueLabel();
  void NextPage();

  eng::Label* m_pPageLabel;
  eng::Label* m_pContinueLabel;
  std::string m_strText;
  int m_nTextLen;
  int m_nPage;
  int m_nCharCount;
  int m_nBytePos;
  bool m_bPageComplete;
  bool m_bFast;
};
