/*
 * Shows the kill list, the survival list and the attack log in one view. A tab sets m_nKind, then
 * the scene asks the server for a missing page and stops; RanksChanged brings it back until
 * nothing is left to ask, and the list is drawn from g_PlayerInfo.m_Rank. The attack log runs the
 * other way round: the model's entries are drawn first, then a request goes out and
 * AttackListEnded redraws. Row holders are pooled by list index and refilled, so one may carry
 * both a striped row and a log sentence.
 */
#include "screens/social/RankingListScene.h"

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
PlayerRank& Rank() { return g_PlayerInfo.m_Rank; }

constexpr float kRowFontSize = 32;
const SUiText kTabText{kFontTitle, 40};
const SUiText kBackText{kFontTitle, 42, kCaptionYellow};
constexpr eng::Color4B kLineColor{183, 129, 51, 255};

// Sets a label's text and centres it on x, its bottom edge at y.
void CentreOn(eng::Label* label, const std::string& text, float x, float y) {
  if (!label) return;
  // The text goes in first because the width read below is that of the new text. With the anchor
  // at the left edge, a label 100 wide centred on 232 starts at 182.
  label->setString(text);
  label->setAnchorPoint(eng::Vec2(0, 0));
  label->setPosition(x - label->getContentSize().width / 2, y);
}

}  // namespace

// One row.

void SRank::Clear() {
  m_pNode = nullptr;
  m_pStripe = nullptr;
  m_pPlace = m_pName = m_pState = m_pValue = nullptr;
  m_pAttack = nullptr;
  m_nAttackHeight = 0;
}

// The four labels hang on the stripe, so hiding the stripe hides them while an attack label on the
// node stays visible. The node has no parent yet; RankingList::SetShowRank adds it.
void SRank::Create(int index, int x, int y) {
  m_pNode = eng::ColorLayer::create({0, 0, 0, 0});
  m_pNode->setAnchorPoint(eng::Vec2(0, 0));
  m_pNode->setPosition(static_cast<float>(x), static_cast<float>(y));
  m_pStripe = UiBuild::SpriteAt(m_pNode, index % 2 == 0 ? "paihang_t1.png" : "paihang_t2.png", 0, 0);
  for (eng::Label** label : {&m_pPlace, &m_pName, &m_pState, &m_pValue})
    *label = UiBuild::LabelAt(m_pStripe, "", kFontHelvetica, kRowFontSize, 0, kLabelY);
}

// The caller must keep index within the list's count. Either the stripe or the attack label is
// shown, so a holder can change kind without being rebuilt.
void SRank::Init(int kind, int index, int x, int y) {
  if (kind == 2) {
    InitAttackList(index, x, y);
    if (m_pStripe) m_pStripe->setVisible(false);
    return;
  }
  const bool kills = kind == 0;
  const SRankKillList& entry = kills ? Rank().m_KillList[static_cast<size_t>(index)]
                                     : static_cast<const SRankKillList&>(Rank().m_LifeList[static_cast<size_t>(index)]);
  if (!m_pNode) Create(index, x, y);
  m_pNode->setVisible(true);
  m_pStripe->setVisible(true);
  if (m_pAttack) m_pAttack->setVisible(false);
  // The place is set every time: a holder first made for an attack row has none.
  CentreOn(m_pPlace, std::to_string(index + 1), kPlaceX, kLabelY);
  CentreOn(m_pName, std::string(entry.m_szName, strnlen(entry.m_szName, sizeof entry.m_szName)), kNameX, kLabelY);
  CentreOn(m_pState, UiBuild::Text(entry.m_nState < 0 ? "text_state_zc" : "text_state_sw"), kStateX, kLabelY);
  // Survival is held in seconds and shown in whole hours: 7199 gives 1 and 7200 gives 2.
  CentreOn(m_pValue, std::to_string(kills ? entry.m_nValue : entry.m_nValue / RankingList::kOneHour), kValueX,
           kLabelY);
  // An attack row's y depends on the sentences above it, so a holder coming back from the log has
  // to be moved to its fixed slot.
  m_pNode->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void SRank::InitAttackList(int index, int x, int y) {
  const SAttackDeadList& entry = Rank().m_DeadList[static_cast<size_t>(index)];
  const std::string text(entry.m_szText, strnlen(entry.m_szText, sizeof entry.m_szText));
  // Read before Create sets m_pNode; afterwards a new holder could no longer be told from a reused
  // one, and the label's font depends on it.
  const bool fresh = !m_pNode;
  if (fresh) Create(index, x, y);
  if (!m_pAttack) {
    eng::RenderedTextExtent& extent = eng::Director::instance()->renderedTextExtent();
    // The extent belongs to the director, so it is cleared just before the label is made and read
    // straight after; other text rendered in between would spoil the height.
    extent.clear();
    m_pAttack = eng::Label::create(text, fresh ? kFontTitle : kFontHelvetica, kRowFontSize, eng::Size(610, 120),
                                   eng::TextAlign::Left);
    // Anchored at its top left, the sentence hangs down from the node, which is why the list
    // lowers y by the measured height for the next row.
    m_pAttack->setAnchorPoint(eng::Vec2(0, 1));
    m_pAttack->setPosition(10, 0);
    m_pNode->addChild(m_pAttack);
    m_nAttackHeight = static_cast<int32_t>(extent.height);
  } else if (m_pAttack->getString() != text) {
    // The log shifted under this index: the row takes the entry's sentence.
    eng::RenderedTextExtent& extent = eng::Director::instance()->renderedTextExtent();
    extent.clear();
    m_pAttack->setString(text);
    m_nAttackHeight = static_cast<int32_t>(extent.height);
  }
  Mng().SetTTFColor(m_pAttack, entry.m_nColor);
  m_pAttack->setVisible(true);
  m_pNode->setVisible(true);
  m_pNode->setPosition(static_cast<float>(x), static_cast<float>(y));
}

// The list.

void RankingList::Clear() {
  m_nHeight = 0;
  m_Rank.Release();
  m_pTipTTF = nullptr;
}

void RankingList::onExit() {
  eng::Layer::onExit();
  Clear();
}

SRank& RankingList::Row(int index) {
  return *m_Rank.Get(static_cast<size_t>(index), [] { return std::make_unique<SRank>(); });
}

// Leaves the height used in m_nHeight, which the caller must pass to the scroll view. A node is
// added as a child when its holder is new, as holders live on between listings.
void RankingList::SetShowRank(int kind) {
  const PlayerRank& rank = Rank();
  int shown = 0;
  if (kind == 0 || kind == 1) {
    const int count = kind == 0 ? rank.m_nKillCount : rank.m_nLifeCount;
    for (int i = 0; i < count && i < MAX_RANK_LIST; ++i) {
      // Stopping at the first entry under an hour, not skipping it, counts on the list being
      // ordered from the longest life down.
      if (kind == 1 && rank.m_LifeList[static_cast<size_t>(i)].m_nValue < kOneHour) break;
      SRank& row = Row(i);
      const bool fresh = !row.m_pNode;
      row.Init(kind, i, kRowX, kFirstRowY - kRowStep * i);
      if (fresh && row.m_pNode) addChild(row.m_pNode);
      ++shown;
    }
    // The hint sits just under the last row: with three rows y is 664 - 10 - 192 = 462, and the
    // height below is 192 + 80 = 272. An empty list still shows the hint, at 654.
    SetTipTTF((kind == 0 ? rank.m_bKillEnd : rank.m_bLifeEnd) != 0, kFirstRowY - 10 - kRowStep * shown);
    m_nHeight = kRowStep * shown + 80;
  } else {
    m_nHeight = 0;
    int y = kFirstAttackY;
    // The log has no count here; it ends at the first empty text or at the end of the array.
    for (int i = 0; i < MAX_DEAD_LIST && rank.m_DeadList[static_cast<size_t>(i)].m_szText[0] != '\0'; ++i) {
      SRank& row = Row(i);
      const bool fresh = !row.m_pNode;
      row.Init(2, i, kRowX, y);
      if (fresh && row.m_pNode) addChild(row.m_pNode);
      m_nHeight += row.m_nAttackHeight + kAttackGap;
      // Sentences differ in height, so y runs along: one 40 high at 714 puts the next at 714 - 52
      // = 662.
      y -= row.m_nAttackHeight + kAttackGap;
      ++shown;
    }
    if (m_pTipTTF) m_pTipTTF->setVisible(false);
  }
  // Rows shown by the last listing beyond this one go; Init showed the rest.
  m_Rank.ShowRange(static_cast<size_t>(shown), [](SRank& row, bool on) {
    if (!on && row.m_pNode) row.m_pNode->setVisible(false);
  });
}

void RankingList::SetTipTTF(bool end, int y) {
  const std::string text = UiBuild::Text(end ? "tip_rank_no_more" : "tip_rank_more");
  if (!m_pTipTTF) m_pTipTTF = UiBuild::LabelAt(this, text, kFontTitle, 32, 0, 0);
  if (!m_pTipTTF) return;
  m_pTipTTF->setString(text);
  const float winW = eng::Director::instance()->getWinSize().width;
  m_pTipTTF->setPosition((winW - m_pTipTTF->getContentSize().width) / 2, static_cast<float>(y));
  m_pTipTTF->setVisible(true);
}

// The screen.

eng::Scene* RankingListScene::scene() { return Screens().CreateScene<RankingListScene>(); }

// onExit unregisters as well; this covers a screen destroyed without having been entered.
RankingListScene::~RankingListScene() { Screens().Unregister(this); }

void RankingListScene::Clear() {
  m_pRankingList = nullptr;
  m_pScrollView = nullptr;
  m_pTab.fill(nullptr);
  m_pMyRank = nullptr;
  m_nKind = 0;
  m_pValueHead = nullptr;
  m_pHeadBar = nullptr;
  m_pAttackLine = nullptr;
  m_bTouchMoved = false;
}

bool RankingListScene::init() {
  if (!eng::Layer::init()) return false;
  // Events can come before onEntranceFinished has built the list, so both handlers begin by
  // testing m_pRankingList.
  m_Subscriptions.on<events::RanksChanged>([this] { SetShowRank(); });
  m_Subscriptions.on<events::AttackListEnded>([this] { UpdataRand(); });
  setKeypadEnabled(true);
  setTouchEnabled(true);  // priority 0, swallowing: nothing behind reacts
  return true;
}

void RankingListScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  if (m_pRankingList) return;
  const float winW = eng::Director::instance()->getWinSize().width;
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::SpriteAt(this, "paihang_xia.png", 0, 0);
  m_pHeadBar = UiBuild::SpriteAt(this, "paihang_caidan.png", 0, 808);
  const std::pair<const char*, float> heads[] = {{"text_rank", 42}, {"roleinfo_name", 232}, {"text_state", 418}};
  for (const auto& [key, x] : heads) UiBuild::LabelCentredX(m_pHeadBar, UiBuild::Text(key), kFontTitle, 32, x, 8);

  using Handler = void (RankingListScene::*)(eng::Ref*);
  const std::pair<const char*, Handler> tabs[] = {{"btn_kill_list", &RankingListScene::onKillList},
                                                  {"btn_life_list", &RankingListScene::onLifeList},
                                                  {"btn_attack_list", &RankingListScene::onAttackList}};
  eng::Menu* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  for (size_t k = 0; k < 3; ++k) {
    eng::ImageMenuItem* tab = UiBuild::CaptionButton("paihang_1.png", "paihang_1.png", "paihang_2.png",
                                                     eng::bindMenu(this, tabs[k].second),
                                                     UiBuild::Text(tabs[k].first), kTabText);
    const eng::Size s = tab->getContentSize();
    tab->setPosition(static_cast<float>(k) * s.width + 7 + s.width / 2, s.height / 2 + 863);
    tab->setTag(static_cast<int>(k));
    m_pTab[k] = tab;
    menu->addChild(tab);
  }
  UiBuild::SelectTab(m_pTab, 0);
  eng::ImageMenuItem* back = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", nullptr,
                                                    eng::bindMenu(this, &RankingListScene::onBack),
                                                    UiBuild::Text("btn_back"), kBackText, 3);
  const eng::Size bs = back->getContentSize();
  back->setPosition(winW - bs.width / 2, bs.height / 2);
  menu->addChild(back);
  addChild(menu);

  m_pAttackLine = eng::ColorLayer::create(kLineColor, winW, 2);
  m_pAttackLine->setPosition(0, 863);
  m_pAttackLine->setVisible(false);
  addChild(m_pAttackLine);

  m_pRankingList = RankingList::create();
  m_pRankingList->setPosition(0, 0);
  m_pScrollView = MyScrollView::create();
  m_pScrollView->setPosition(0, kViewY);
  m_pScrollView->setViewSize(eng::Size(winW, kViewHeight));
  m_pScrollView->setContainer(m_pRankingList);
  m_pScrollView->setContentSize(eng::Size(winW, 0));
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setDelegate(this);
  m_pScrollView->SetScrollDelegate(this);
  addChild(m_pScrollView);

  SetShowRank();
  SetMyRank();
}

void RankingListScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  // While a screen is registered scene() gives an empty scene, so the place must be freed here for
  // the next visit.
  Screens().Unregister(this);
  Clear();
}

// m_nKind has to change before the two calls below it, which read it. If a page is missing, the
// rows of the former tab stay up until the last page has come.
void RankingListScene::SelectKind(int kind) {
  UiBuild::SelectTab(m_pTab, kind);
  m_nKind = kind;
  SetShowRank();
  SetMyRank();
  if (m_pScrollView) m_pScrollView->setContentOffset(eng::Vec2(0, 0));
}

void RankingListScene::onKillList(eng::Ref*) { SelectKind(0); }
void RankingListScene::onLifeList(eng::Ref*) { SelectKind(1); }
void RankingListScene::onAttackList(eng::Ref*) { SelectKind(2); }

// RanksChanged leads back here, so pages are fetched one after another until AskNextPage has
// nothing to ask. The heading bar and the line are switched then, together with the rows they
// belong to.
void RankingListScene::SetShowRank() {
  if (!m_pRankingList) return;
  if (AskNextPage()) return;  // drawn when the last page has come
  const bool attack = m_nKind == 2;
  if (m_pAttackLine) m_pAttackLine->setVisible(attack);
  if (m_pHeadBar) m_pHeadBar->setVisible(!attack);
  SetRankType();
}

void RankingListScene::SetRankType() {
  if (m_nKind == 0 || m_nKind == 1) {
    const char* text = UiBuild::Text(m_nKind == 0 ? "text_kill_nub" : "text_life");
    if (!m_pValueHead && m_pHeadBar) m_pValueHead = UiBuild::LabelAt(m_pHeadBar, text, kFontTitle, 32, 0, 8);
    if (m_pValueHead) {
      m_pValueHead->setString(text);
      // The two headings differ in width, so the label is centred on the value column again: 100
      // wide starts at 514.
      m_pValueHead->setPositionX(SRank::kValueX - m_pValueHead->getContentSize().width / 2);
    }
  }
  m_pRankingList->SetShowRank(m_nKind);
  FitContent();
  // The entries already held are drawn before asking, so they can be read while waiting. The reply
  // must go to UpdataRand rather than back here, or it would send another request.
  if (m_nKind == 2) {
    Services().Socket().Msg_CTOS_Attack_List(Rank().m_nAttackListState);
    Mng().onShowLoading();
  }
}

void RankingListScene::UpdataRand() {
  if (!m_pRankingList || m_nKind != 2) return;
  m_pRankingList->SetShowRank(m_nKind);
  FitContent();
}

void RankingListScene::FitContent() {
  if (!m_pScrollView || !m_pRankingList) return;
  m_pScrollView->setContentSize(
      eng::Size(eng::Director::instance()->getWinSize().width, static_cast<float>(m_pRankingList->m_nHeight)));
}

// The attack tab has no place of its own, so 0 is used and gives the out-of-list text, as does a
// place outside 1 to MAX_RANK_LIST. On the survival tab 3599 seconds is out and 3600 can be in.
void RankingListScene::SetMyRank() {
  const SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
  const int place = m_nKind == 0 ? a.m_nKillRank : m_nKind == 1 ? a.m_nLifeRank : 0;
  // The survival list holds roles alive for an hour or more; a role under
  // that is out of it, whatever place it was given.
  const bool outOfLifeList = m_nKind == 1 && a.m_nLifeTime < static_cast<uint32_t>(RankingList::kOneHour);
  char text[128];
  if (place < 1 || place > MAX_RANK_LIST || outOfLifeList)
    std::snprintf(text, sizeof text, "%s %s", UiBuild::Text("text_my_rank"), UiBuild::Text("text_rank_out"));
  else
    std::snprintf(text, sizeof text, "%s %d", UiBuild::Text("text_my_rank"), place);
  if (!m_pMyRank) m_pMyRank = UiBuild::LabelAt(this, text, kFontHelvetica, 32, 16, 18);
  else m_pMyRank->setString(text);
}

bool RankingListScene::AskNextPage() {
  // Zero counts as a start, so it takes a negative value to mean that there is nothing to ask.
  const int start = Rank().GetNextRankStart(m_nKind);
  if (start < 0) return false;
  Mng().onShowLoading();
  Services().RequestRank(m_nKind, start);
  return true;
}

void RankingListScene::onNext() { AskNextPage(); }

bool RankingListScene::onTouchBegan(eng::Touch*) {
  m_bTouchMoved = false;
  return true;
}

void RankingListScene::onTouchMoved(eng::Touch*) { m_bTouchMoved = true; }
void RankingListScene::onTouchEnded(eng::Touch*) { m_bTouchMoved = false; }

void RankingListScene::onBack(eng::Ref*) {
  if (Mng().m_pMainScene) return;
  eng::Director::instance()->replaceScene(MainScene::scene());
}

// onBack does not read its sender, so the key can share the button's path.
void RankingListScene::keyBackClicked() { onBack(nullptr); }
