/*
 * Plays the intro as a chain in which each stage starts the next: three picture stages handed on
 * by their backdrops, two texts typed out by a timer, a last backdrop, then the logo and the
 * landing screen. BuildNodes first creates every node hidden at its starting place, and the stages
 * only show and move them. A tap toggles a skip button that leaves for the landing screen early.
 * The sprite sheet and the draw interval are set for the intro and undone in onExit.
 */
#include "screens/entry/AnimScene.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MusicPlayer.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "screens/entry/LandingScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kSheet = "Anim.plist";
// The screen size in points from which the centred and off-screen positions below are worked out.
constexpr float kW = 640, kH = 960;
// The array index, not the number in the file name, is what the stages use: index 2 is kc_4 and
// index 3 is kc_3.
constexpr std::array<const char*, AnimScene::kPicCount> kPicFrames = {
    "kc_1.png", "kc_2.png", "kc_4.png", "kc_3.png", "kc_5.png", "kc_6.png", "kc_7.png"};
constexpr std::array<const char*, AnimScene::kBackdropCount> kBackdropFrames = {
    "anim1.png", "anim2.png", "anim3.png", "anim4.png"};

float Width(const eng::Node* n) { return n->getContentSize().width; }
float Height(const eng::Node* n) { return n->getContentSize().height; }
// The x that centres a node placed by its lower-left corner, and the y.
float CentreX(const eng::Node* n) { return (kW - Width(n)) / 2; }
// Uses the unscaled content size, so it fits only nodes at scale 1: a picture 400 high goes to
// (960 - 400) / 2 = 280.
float CentreY(const eng::Node* n) { return (kH - Height(n)) / 2; }

eng::MoveTo* MoveTo(float t, float x, float y) { return eng::MoveTo::create(t, eng::Vec2(x, y)); }
eng::Spawn* Both(eng::FiniteTimeAction* a, eng::FiniteTimeAction* b) { return eng::Spawn::create({a, b}); }
eng::Sequence* Then(std::initializer_list<eng::FiniteTimeAction*> steps) { return eng::Sequence::create(steps); }

// BuildNodes leaves the nodes hidden, so an action run without this would play unseen.
void Start(eng::Node* node, eng::Action* action) {
  node->setVisible(true);
  node->runAction(action);
}

}  // namespace

eng::Scene* AnimScene::scene() { return Screens().CreateScene<AnimScene>(); }

AnimScene::~AnimScene() { Screens().Unregister(this); }

// Besides dropping the node pointers, this puts the typing state back to the first text with
// nothing shown. StartLogic depends on those zeros, as it does not reset the counters itself.
void AnimScene::Clear() {
  m_pPic.fill(nullptr);
  m_pTTF1 = nullptr;
  m_pTTF2 = nullptr;
  m_pLogo = nullptr;
  m_pBK.fill(nullptr);
  m_strText.clear();
  m_nTextLen = 0;
  m_nBytePos = 0;
  m_nCharCount = 0;
  m_bSecondText = false;
  m_bShowBtn = false;
  m_bPress = false;
  m_pSkipBtn = nullptr;
  m_pSkipMenu = nullptr;
}

bool AnimScene::init() {
  if (!eng::ColorLayer::initWithColor(eng::Color4B{255, 255, 255, 255})) return false;
  // Must come before BuildNodes, which creates its sprites by frame name.
  eng::FrameCache::instance().addSheet(kSheet);
  setKeypadEnabled(true);
  return true;
}

void AnimScene::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  // Holds for the whole director, not just this layer, which is why onExit sets it back to 0.
  eng::Director::instance()->setMinDrawInterval(kDrawInterval);
  BuildNodes();
  StartAnim1();
  BuildSkipButton();
  // Without a stored setting the default of 1 applies and the music plays.
  if (eng::Services::settings().getInt("music", 1) == 1) eng::Services::music().play("loading.mp3", true);
  // Enabled last, when the skip button that a tap toggles already exists.
  setTouchEnabled(true);
}

void AnimScene::onExit() {
  eng::ColorLayer::onExit();
  eng::Director::instance()->setMinDrawInterval(0);
  Screens().Unregister(this);
  Clear();
  eng::FrameCache::instance().removeSheet(kSheet);
}

void AnimScene::BuildNodes() {
  // All start at the origin, because the positions below need the sizes of the created sprites.
  // Those that slide in are then put just outside the edge they enter from.
  for (size_t i = 0; i < kPicFrames.size(); ++i) m_pPic[i] = UiBuild::SpriteAt(this, kPicFrames[i], 0, 0);
  m_pPic[0]->setPosition(CentreX(m_pPic[0]), kH);
  m_pPic[1]->setPosition(kW, 70);
  m_pPic[2]->setPosition(158, kH);
  m_pPic[3]->setPosition(386, -Height(m_pPic[3]));
  m_pPic[4]->setAnchorPoint({0.5f, 0.5f});
  // The anchor is the centre here, so half the height is added: a picture 200 high is centred at
  // 711. The scale then shrinks it around that point, to 160 high, from 631 to 791.
  m_pPic[4]->setPosition(kW / 2, 611 + Height(m_pPic[4]) / 2);
  m_pPic[4]->setScale(0.8f);
  m_pPic[5]->setPosition(kW, 428);
  m_pPic[6]->setPosition(-Width(m_pPic[6]), 261);

  m_pTTF1 = UiBuild::LabelAt(this, "", kFontHelvetica, 80, 50, 598, eng::kBlack);
  m_pTTF2 = UiBuild::LabelAt(this, "", kFontHelvetica, 80, 100, 400, eng::kBlack);

  m_pLogo = eng::Sprite::createFromFrameName("kc_8.png");
  m_pLogo->setPosition(kW / 2, kH / 2);
  // Starts at nothing; StartAnim5 grows it to full size.
  m_pLogo->setScale(0);
  addChild(m_pLogo);

  for (size_t i = 0; i < 3; ++i) {
    // The doubled picture's top at the top of the screen.
    m_pBK[i] = UiBuild::SpriteAt(this, kBackdropFrames[i], 0, 0);
    m_pBK[i]->setScale(2);
    // The content height does not include the scale, hence the factor 2. A picture 600 high starts
    // at 960 - 1200 = -240, and RunBackdrop later slides it up to 0.
    m_pBK[i]->setPositionY(kH - 2 * Height(m_pBK[i]));
  }
  m_pBK[3] = eng::Sprite::createFromFrameName(kBackdropFrames[3]);
  m_pBK[3]->setPosition(kW / 2, kH / 2);
  m_pBK[3]->setScale(3.5f);
  m_pBK[3]->setOpacity(0);
  addChild(m_pBK[3]);

  for (eng::Node* n : m_pPic) n->setVisible(false);
  for (eng::Node* n : m_pBK) n->setVisible(false);
  m_pTTF1->setVisible(false);
  m_pTTF2->setVisible(false);
  m_pLogo->setVisible(false);
}

void AnimScene::BuildSkipButton() {
  const SUiText look{kFontHelvetica, 48, eng::kBlack};
  m_pSkipBtn = UiBuild::CaptionButton("tiaoguo_1.png", "tiaoguo_2.png", nullptr,
                                      eng::bindMenu(this, &AnimScene::onBack), UiBuild::Text("btn_jump"), look);
  // Anchored at its lower-right corner, so the position (640, 0) tucks it into that corner of the
  // screen whatever its width.
  m_pSkipBtn->setAnchorPoint({1, 0});
  m_pSkipBtn->setPosition(kW, 0);
  m_pSkipBtn->setVisible(false);
  // Hidden and disabled go together, here and in onTouchEnded, so the unseen button does not react
  // to a tap meant to bring it up.
  m_pSkipBtn->setEnabled(false);
  m_pSkipMenu = eng::Menu::create({m_pSkipBtn});
  m_pSkipMenu->setPosition(0, 0);
  addChild(m_pSkipMenu, 1);
}

// Times a stage: the backdrop stays hidden for 4 seconds while the pictures play, then slides for
// 3 and fades in during the first 2 of them. At about 7 seconds `next` is called while this
// backdrop fades out, so the next stage's pictures enter over it.
void AnimScene::RunBackdrop(eng::Sprite* backdrop, void (AnimScene::*next)()) {
  backdrop->runAction(Then({eng::Delay::create(4), eng::CallWithNode::create(this, &AnimScene::onShowBK),
                            Both(MoveTo(3, 0, 0), eng::FadeIn::create(2)),
                            Both(eng::Call::create(this, next), eng::FadeOut::create(2))}));
}

void AnimScene::StartAnim1() {
  eng::Sprite* p1 = m_pPic[0];
  // Drops from above the screen to 250 in 0.3 seconds, holds for 3 and fades for 2. At 5.3 seconds
  // it is done before the backdrop calls StartAnim2 at about 7.
  Start(p1, Then({MoveTo(0.3f, p1->getPositionX(), 250), eng::Delay::create(3), eng::FadeOut::create(2)}));
  eng::Sprite* p2 = m_pPic[1];
  Start(p2, Then({Both(eng::FadeIn::create(2), MoveTo(2.5f, CentreX(p2), p2->getPositionY())),
                  Both(MoveTo(1.5f, -Width(p2), p2->getPositionY()), eng::FadeOut::create(2))}));
  RunBackdrop(m_pBK[0], &AnimScene::StartAnim2);
}

// The two pictures cross: one sinks from above the top through the middle and out below, the other
// rises the opposite way. Each takes 5 seconds.
void AnimScene::StartAnim2() {
  eng::Sprite* p3 = m_pPic[2];
  Start(p3, Then({Both(MoveTo(2.5f, p3->getPositionX(), CentreY(p3)), eng::FadeIn::create(2)),
                  Both(MoveTo(2.5f, p3->getPositionX(), -Height(p3)), eng::FadeOut::create(2))}));
  eng::Sprite* p4 = m_pPic[3];
  Start(p4, Then({Both(MoveTo(2.5f, p4->getPositionX(), CentreY(p4)), eng::FadeIn::create(2)),
                  Both(MoveTo(2.5f, p4->getPositionX(), kH), eng::FadeOut::create(2))}));
  RunBackdrop(m_pBK[1], &AnimScene::StartAnim3);
}

// One picture fades in and out on the spot while the other two pass through the centre in opposite
// directions. This stage hands over to the typing, and gameLogic starts StartAnim4 when that is
// finished.
void AnimScene::StartAnim3() {
  Start(m_pPic[4], Then({eng::FadeIn::create(2), eng::FadeOut::create(2)}));
  eng::Sprite* p6 = m_pPic[5];
  Start(p6, Then({Both(eng::FadeIn::create(2), MoveTo(2.5f, CentreX(p6), p6->getPositionY())),
                  Both(MoveTo(2.5f, -Width(p6), p6->getPositionY()), eng::FadeOut::create(2))}));
  eng::Sprite* p7 = m_pPic[6];
  Start(p7, Then({Both(eng::FadeIn::create(2), MoveTo(2.5f, CentreX(p7), p7->getPositionY())),
                  Both(MoveTo(2.5f, kW, p7->getPositionY()), eng::FadeOut::create(2))}));
  RunBackdrop(m_pBK[2], &AnimScene::StartLogic);
}

void AnimScene::StartAnim4() {
  // The label's width is read now, with the text fully typed; before typing the label is empty and
  // its width would not carry it off the screen.
  Start(m_pTTF1, Both(MoveTo(2, -Width(m_pTTF1), m_pTTF1->getPositionY()), eng::FadeOut::create(2)));
  Start(m_pTTF2, Both(MoveTo(2, kW, m_pTTF2->getPositionY()), eng::FadeOut::create(2)));
  Start(m_pBK[3], Then({Both(eng::ScaleTo::create(2, 2), eng::FadeIn::create(2)), eng::FadeOut::create(2),
                        eng::Call::create(this, &AnimScene::StartAnim5)}));
}

void AnimScene::StartAnim5() {
  Start(m_pLogo, Then({eng::ScaleTo::create(2, 1), eng::Call::create([this] { onEnd(); })}));
}

void AnimScene::onEnd() {
  // A quit question still open goes on to the landing screen: the intro
  // ending by itself must not drop it unanswered.
  AppServices& mng = Services();
  // Looked up before onBack, which replaces the scene the question was shown over.
  const bool asking = mng.m_pTipWnd && mng.m_pTipWnd->getType() == TipWnd::TIP_QUIT;
  onBack();
  // The question is raised again on the landing screen's parent, the scene holding it. Without a
  // landing screen or a parent it is not raised.
  if (asking && mng.m_pLandingScene)
    if (eng::Node* landing = mng.m_pLandingScene->getParent()) mng.onShowQuitTip(landing);
}

void AnimScene::LoadText(const char* key) {
  m_strText = UiBuild::Text(key);
  // A length in bytes, to be compared with m_nBytePos and not with the character count.
  m_nTextLen = static_cast<int>(m_strText.size());
}

void AnimScene::StartLogic() {
  m_pTTF1->setVisible(true);
  m_pTTF2->setVisible(true);
  LoadText("anim_ttf_8");
  schedule(&AnimScene::gameLogic, kTypeInterval);
}

// Each tick shows one character more. The tick that completes the first text also resets the
// counters and loads the second, whose first character appears on the next tick; the tick that
// completes the second stops the timer before the lines slide away.
void AnimScene::gameLogic(float) {
  ++m_nCharCount;
  CurrentLabel()->setString(getContentByLength(m_nCharCount));
  if (m_nBytePos < m_nTextLen) return;
  if (m_bSecondText) {
    unschedule(&AnimScene::gameLogic);
    StartAnim4();
    return;
  }
  m_nBytePos = 0;
  m_nCharCount = 0;
  LoadText("anim_ttf_9");
  m_bSecondText = true;
}

std::string AnimScene::getContentByLength(int n) {
  // `n` counts characters and the length counts bytes. A character takes at least one byte, so an
  // `n` this large covers the whole text; an empty text is therefore complete on its first tick.
  if (n >= m_nTextLen) {
    m_nBytePos = m_nTextLen;
    return m_strText;
  }
  // A byte with its high bit set starts a three-byte character. The walk
  // never passes the end, whatever the text holds.
  size_t pos = 0;
  // For one plain letter, one three-byte character and another letter, 5 bytes in all, n = 2 stops
  // at 1 + 3 = 4 and so never cuts a character in half.
  for (int i = 0; i < n && pos < m_strText.size(); ++i)
    pos += (static_cast<unsigned char>(m_strText[pos]) & 0x80) ? 3 : 1;
  // Needed when the text ends inside a character: with only 2 of its 3 bytes there, the step lands
  // on 3 and is brought back to 2.
  pos = std::min(pos, m_strText.size());
  m_nBytePos = static_cast<int>(pos);
  return m_strText.substr(0, pos);
}

void AnimScene::onShowBK(eng::Node* node) {
  if (node) node->setVisible(true);
}

void AnimScene::onBack() {
  // Both the skip button and the end of the intro come here; once a landing screen exists, a
  // further call changes nothing.
  if (Services().m_pLandingScene) return;
  if (eng::Scene* landing = LandingScene::scene()) eng::Director::instance()->replaceScene(landing);
}

void AnimScene::onBack(eng::Ref*) { onBack(); }

bool AnimScene::onTouchBegan(eng::Touch*) {
  m_bPress = true;
  // Claims the touch, so that its end is reported to onTouchEnded, where the button is toggled.
  return true;
}

void AnimScene::onTouchEnded(eng::Touch*) {
  m_bPress = false;
  if (!m_pSkipBtn) return;
  // The first tap shows the button and the next one hides it again; the intro runs on meanwhile.
  m_bShowBtn = !m_bShowBtn;
  m_pSkipBtn->setVisible(m_bShowBtn);
  m_pSkipBtn->setEnabled(m_bShowBtn);
}

// The back key goes to the quit handling and does not skip the intro; a quit question it leaves
// open is what onEnd carries over.
void AnimScene::keyBackClicked() { Services().onQuitKey(); }
