/*
 * Shows the story page by page and then moves to the enter-game screen. InitText loads a page, and
 * a timer calls gameLogic, which shows the whole text, stops the timer, speaks the text and marks
 * the page complete. A tap before that shortens the wait, and a tap after it calls NextPage.
 * m_bPageComplete and m_bFast carry this state between the timer and the touch handlers.
 */
#include "screens/entry/StoryScene.h"

#include <algorithm>
#include <array>

#include "engine/Director.h"
#include "engine/Services.h"
#include "engine/Utf8.h"
#include "screens/entry/EnterGameScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/UiBuild.h"

namespace {

// One text key per page, in order. The array is sized by kPageCount, so a page added there without
// a key here would leave a null pointer in its place.
constexpr std::array<const char*, StoryScene::kPageCount> kPageKeys{
    "story_text_one", "story_text_two", "story_text_three"};

}  // namespace

eng::Scene* StoryScene::scene() { return Screens().CreateScene<StoryScene>(); }

StoryScene::~StoryScene() { Screens().Unregister(this); }

void StoryScene::Clear() {
  m_pPageLabel = nullptr;
  m_pContinueLabel = nullptr;
  m_strText.clear();
  m_nTextLen = 0;
  m_nPage = 0;
  m_nCharCount = 0;
  m_nBytePos = 0;
  m_bPageComplete = false;
  m_bFast = false;
}

bool StoryScene::init() {
  if (!eng::ColorLayer::initWithColor({0, 0, 0, 255})) return false;
  UiBuild::Background(this, "juqing.png");
  // Every touch is claimed, so no tap reaches anything underneath.
  setTouchPriority(0);
  setSwallowsTouches(true);
  return true;
}

void StoryScene::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  if (m_pPageLabel) return;
  m_pContinueLabel = UiBuild::LabelAt(this, UiBuild::Text("story_continue"), kFontTitle, 40, 0, kContinueY);
  PlaceContinueLabel();
  m_pContinueLabel->setVisible(false);
  m_pPageLabel = eng::Label::create("", kFontTitle, 40, eng::Size(kTextBox, kTextBox), eng::TextAlign::Left);
  m_pPageLabel->setAnchorPoint(eng::Vec2(0, 0));
  addChild(m_pPageLabel);
  PlacePageLabel();
  m_nPage = 0;
  InitText();
  schedule(&StoryScene::gameLogic, kTick);
  setTouchEnabled(true);
}

void StoryScene::onExit() {
  eng::ColorLayer::onExit();
  Screens().Unregister(this);
  Clear();
}

void StoryScene::InitText() {
  if (m_nPage < 0 || m_nPage >= kPageCount) return;
  m_strText = UiBuild::Text(kPageKeys[static_cast<size_t>(m_nPage)]);
  m_nTextLen = static_cast<int>(m_strText.size());
  // The first page stops here, because onEntranceFinished has just made the labels and schedules
  // the timer itself. Later pages must empty the label and start the timer again.
  if (m_nPage == 0) return;
  m_nCharCount = 0;
  m_nBytePos = 0;
  if (m_pPageLabel) m_pPageLabel->setString("");
  schedule(&StoryScene::gameLogic, kTick);
  if (m_pContinueLabel) {
    m_pContinueLabel->setVisible(false);
    if (m_nPage == kPageCount - 1) {
      m_pContinueLabel->setString(UiBuild::Text("story_continue"));
      PlaceContinueLabel();
    }
  }
}

std::string StoryScene::getContentByLength(int len) {
  const size_t limit = len <= 0 ? 0 : std::min(static_cast<size_t>(len), m_strText.size());
  // Whole characters only: stop before one that would pass the limit.
  size_t end = 0;
  int chars = 0;
  while (end < limit) {
    const size_t step = eng::utf8CharLength(m_strText, end);
    // With three-byte characters and a limit of 4, the first ends at 3 and the second would end at
    // 6, so one character of 3 bytes is shown.
    if (end + step > limit) break;
    end += step;
    ++chars;
  }
  std::string shown = m_strText.substr(0, end);
  m_nBytePos = static_cast<int>(end);
  m_nCharCount = chars;
  if (m_pPageLabel) m_pPageLabel->setString(shown);
  return shown;
}

void StoryScene::gameLogic(float) {
  getContentByLength(m_nTextLen);
  // The label's height can change with its text, so it is placed again to keep its top edge still.
  PlacePageLabel();
  unschedule(&StoryScene::gameLogic);
  if (m_pContinueLabel) m_pContinueLabel->setVisible(true);
  m_bPageComplete = true;
  eng::Services::speech().say(m_strText);
}

bool StoryScene::onTouchBegan(eng::Touch*) { return true; }

void StoryScene::onTouchEnded(eng::Touch*) {
  if (m_bPageComplete) {
    NextPage();
    return;
  }
  // Only the first early tap on a page reschedules, from 0.1 to 0.01 seconds; further ones leave
  // the timer alone.
  if (!m_bFast) {
    schedule(&StoryScene::gameLogic, kFastTick);
    m_bFast = true;
  }
}

void StoryScene::NextPage() {
  ++m_nPage;
  if (m_nPage >= kPageCount) {
    // Taps that follow before the scene changes must not ask again.
    setTouchEnabled(false);
    m_bPageComplete = false;
    if (!Services().m_pEnterGameScene)
      if (eng::Scene* next = EnterGameScene::scene()) eng::Director::instance()->replaceScene(next);
    return;
  }
  // gameLogic runs later, from the timer, so resetting the flags after InitText does not undo its
  // result.
  InitText();
  m_bPageComplete = false;
  m_bFast = false;
}

void StoryScene::PlacePageLabel() {
  if (!m_pPageLabel) return;
  const float h = eng::Director::instance()->getWinSize().height;
  // The anchor is the lower-left corner, so the height is subtracted: on a screen 960 high, a
  // label 600 high sits at y = 206.
  m_pPageLabel->setPosition(kTextX, h - kTextTopGap - m_pPageLabel->getContentSize().height);
}

void StoryScene::PlaceContinueLabel() {
  if (!m_pContinueLabel) return;
  const float w = eng::Director::instance()->getWinSize().width;
  m_pContinueLabel->setPosition((w - m_pContinueLabel->getContentSize().width) / 2, kContinueY);
}
