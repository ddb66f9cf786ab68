/*
 * Carries out the services that screens ask for: it puts overlays on the running scene, looks up
 * texts, steps the tutorial and forwards the rest to the application object. Overlays other than
 * toasts are remembered in members, which the show calls test and the hide calls clear. Build
 * reads the text table, so it has to come before any text is looked up. The tutorial step lives in
 * g_PlayerInfo, and SetShowHelp turns it into a hint on the screen it belongs to.
 */
#include "app/SceneMng.h"

#include <array>
#include <utility>

#include "app/CMainApp.h"
#include "engine/Director.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "screens/game/BufferLayer.h"
#include "screens/game/HelpFlagLayer.h"
#include "screens/game/MainScene.h"
#include "screens/game/MapScene.h"
#include "screens/game/ServerGGLayer.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipScene.h"
#include "widgets/LoadingLayer.h"
#include "widgets/TipLayer.h"
#include "widgets/TipWnd.h"

namespace {

eng::Scene* RunningScene() { return eng::Director::instance()->getRunningScene(); }

CMainApp& App() { return g_MainApp; }

// Removes a recorded overlay from wherever it was added and forgets it; one
// that left with its scene already reads null.
template <class T>
void RemoveOverlay(OverlayPtr<T>& overlay) {
  // Read into a plain pointer for the removal; the record is reset afterwards even when the layer
  // had no parent to leave.
  if (T* layer = overlay) {
    if (layer->getParent()) layer->removeFromParentAndCleanup(true);
  }
  overlay = nullptr;
}

template <size_t N>
const char* KeyAt(const std::array<const char*, N>& keys, int index) {
  // The sign is tested before the cast, because -1 would turn into a huge size_t. With the four
  // type keys, index 3 gives "weapon_tou", while 4 and -1 give null.
  if (index < 0 || static_cast<size_t>(index) >= N) return nullptr;
  return keys[static_cast<size_t>(index)];
}

// The position in each of these tables is the index callers pass in, so reordering entries changes
// which text they get.
constexpr std::array<const char*, 8> kEquipAttribKeys = {
    "attrib_hp",  "attrib_attack",      "attrib_fanyu",      "attrib_hit",
    "attrib_miss", "attrib_attack_back", "attrib_attack_add", "attrib_attack_del"};
constexpr std::array<const char*, 4> kEquipTypeKeys = {"weapon_dun", "weapon_dao", "weapon_she",
                                                       "weapon_tou"};
constexpr std::array<const char*, 5> kEquipPosKeys = {"text_weapon", "text_equip_head",
                                                      "text_equip_cloth", "text_equip_foot",
                                                      "text_equip_jew"};

}  // namespace

SceneMng::SceneMng() { Clear(); }

SceneMng::~SceneMng() = default;

// Only forgets the overlays, without taking them off their scenes. The text table and
// m_bAskBeforeQuit keep their values.
void SceneMng::Clear() {
  m_pBufferLayer = nullptr;
  m_pServerGGLayer = nullptr;
  m_pTipWnd = nullptr;
  m_pLoadingLayer = nullptr;
  m_nSelServer = 0;
  m_pHelpFlagLayer = nullptr;
  m_PassTime = {};
  m_bBackLanding = false;
  m_nLinkState = 0;
}

void SceneMng::Build() {
  // The click sound is hooked in once for menu items, not screen by screen; Release takes the hook
  // out again.
  eng::MenuItem::setOnAnyActivate([] { PlayEffect(Effect::Click); });
  eng::FrameCache& frames = eng::FrameCache::instance();
  frames.addSheet("BtnPVR.plist");
  frames.addSheet("Acount.plist");
  frames.addSheet("RolePic.plist");
  frames.addSheet("Btn3.plist", "Btn3.png");
  frames.addSheet("NewGame.plist");
  const std::string path = eng::Services::files().fullPath("commtext.xml");
  // A table that can't be read is logged and Build carries on, so the client still starts.
  if (!m_ReadXml.initHXmlParse(path.c_str())) eng::Log("commtext.xml could not be read");
  eng::Director::instance()->getScheduler()->schedule(this, &SceneMng::Tick, 1.0f);
  m_PassTime.tv_sec = 0;
}

void SceneMng::Release() {
  eng::MenuItem::setOnAnyActivate(nullptr);
  // Drops the map sheets that onEnterGame added as well, not just the five from Build.
  eng::FrameCache::instance().removeAllFrames();
  // Undo the rest of Build too, so that a later Build reads the table afresh
  // (the reader appends to keys it already holds) and the tick is not left
  // running for a released manager.
  eng::Director::instance()->getScheduler()->unschedule(this, &SceneMng::Tick);
  m_ReadXml.m_mapText.clear();
  m_ReadXml.m_strRoot.clear();
  m_ReadXml.m_bInRoot = false;
}

void SceneMng::onEnterGame() {
  eng::FrameCache& frames = eng::FrameCache::instance();
  frames.addSheet("Map.plist");
  frames.addSheet("Map1.plist");
  eng::Director::instance()->getScheduler()->schedule(this, &SceneMng::Tick, 1.0f);
}

void SceneMng::onShowTipWnd(const char* text, int type, std::function<void()> onOk,
                            std::function<void()> onCancel, eng::Node* scene) {
  // A new window replaces the open one instead of stacking on it. This happens before the parent
  // is known, so with no scene to go on the old window is gone and no new one appears.
  if (m_pTipWnd) onHideTipWnd();
  eng::Node* parent = scene ? scene : RunningScene();
  if (!parent) return;
  TipWnd* wnd = TipWnd::create();
  if (!wnd) return;
  m_pTipWnd = wnd;
  parent->addChild(wnd, kTipWndZOrder, kTipWndTag);
  wnd->setString(text ? text : "");
  wnd->setType(type);
  wnd->setActions(std::move(onOk), std::move(onCancel));
}

void SceneMng::onShowQuitTip(eng::Node* scene) {
  onShowTipWnd(
      GetText("tip_quit"), TipWnd::TIP_QUIT, [] { eng::Director::instance()->end(); }, {}, scene);
}

void SceneMng::onHideTipWnd() { RemoveOverlay(m_pTipWnd); }

void SceneMng::onShowLoading() {
  eng::Scene* running = RunningScene();
  if (!running) return;
  // Only a layer on the running scene counts: one on a scene that is leaving
  // through a transition blocks nothing.
  if (LoadingLayer* shown = m_pLoadingLayer; shown && shown->getParent() == running) return;
  LoadingLayer* layer = LoadingLayer::create();
  if (!layer) return;
  // Overwrites the record of a layer on a scene that is leaving, so a later onHideLoading removes
  // only this one.
  m_pLoadingLayer = layer;
  running->addChild(layer);
}

void SceneMng::onHideLoading() { RemoveOverlay(m_pLoadingLayer); }

void SceneMng::onShowBuffer() {
  eng::Scene* running = RunningScene();
  // A recorded buff layer blocks a second one whichever scene it is on, unlike the loading layer,
  // which is compared with the running scene.
  if (m_pBufferLayer || !running) return;
  BufferLayer* layer = BufferLayer::create();
  if (!layer) return;
  m_pBufferLayer = layer;
  running->addChild(layer);
}

void SceneMng::onHideBuffer() { RemoveOverlay(m_pBufferLayer); }

void SceneMng::onShowServerGG() {
  // One panel at a time; it registers itself once its entrance has finished.
  eng::Scene* running = RunningScene();
  if (m_pServerGGLayer || !running) return;
  if (ServerGGLayer* layer = ServerGGLayer::create()) running->addChild(layer);
}

void SceneMng::onShowTipLayer(const char* text) {
  eng::Scene* running = RunningScene();
  if (!running) return;
  // A null text is not spoken but still gives an empty toast. Toasts are not recorded, so a second
  // call adds another beside the first.
  if (text) eng::Services::speech().say(text);
  TipLayer* toast = TipLayer::create();
  if (!toast) return;
  toast->setAnchorPoint(eng::Vec2(0, 0));
  toast->setPosition(0, 0);
  toast->SetText(text ? text : "");
  running->addChild(toast);
}

// Only creates and records the layer; the caller has to add it to a screen.
void SceneMng::CreateHelpFlagLayer() {
  if (m_pHelpFlagLayer) return;
  HelpFlagLayer* layer = HelpFlagLayer::create();
  if (!layer) return;
  layer->setAnchorPoint(eng::Vec2(0, 0));
  layer->setPosition(0, 0);
  m_pHelpFlagLayer = layer;
}

int SceneMng::IsShowHelp() {
  // Step 0, which closing the last tutorial window sets, means there is nothing to show. With a
  // positive step the answer is 1 even when no hint was drawn, for instance at step 4, which has
  // no case in SetShowHelp.
  if (g_PlayerInfo.m_Attr.m_nHelpStep <= 0) return -1;
  SetShowHelp();
  return 1;
}

namespace {

// The hint of `step` on `screen`, only while that screen shows (a screen
// that is not showing is null), and only once: a layer already on screen
// keeps its hint. The layer is created only when it is added, so the manager
// never holds one that nothing keeps alive.
void AddHelpTo(SceneMng& mng, eng::Node* screen, int step) {
  if (!screen) return;
  if (HelpFlagLayer* held = mng.m_pHelpFlagLayer; held && held->getParent()) return;
  // A recorded layer without a parent would make CreateHelpFlagLayer return early, so the record
  // is cleared to get a fresh one.
  mng.m_pHelpFlagLayer = nullptr;
  // Recorded before its button is built: the level-up notice inside it
  // looks for it when it enters.
  mng.CreateHelpFlagLayer();
  HelpFlagLayer* layer = mng.m_pHelpFlagLayer;
  if (!layer) return;
  layer->SetBtn(step);
  screen->addChild(layer);
}

}  // namespace

// The step picks both the hint and the screen it belongs to: step 3 appears on the bag while that
// shows and does nothing otherwise.
void SceneMng::SetShowHelp() {
  const int step = g_PlayerInfo.m_Attr.m_nHelpStep;
  switch (step) {
    case 1:
      onShowTipWnd(GetText("help_1"), TipWnd::TIP_HELP_START, [this] {
        // Confirming the welcome moves the tutorial to step 2 and calls this method again, so the
        // arrow appears at once when the main screen shows. Otherwise step 2 waits for the next
        // call.
        g_PlayerInfo.m_Attr.m_nHelpStep = 2;
        if (m_pMainScene) SetShowHelp();
      });
      break;
    case 2:
    case 7:
    case 12:
    case 17: AddHelpTo(*this, m_pMainScene, step); break;
    case 3: AddHelpTo(*this, m_pBagScene, step); break;
    case 8: AddHelpTo(*this, m_pEquipScene, step); break;
    case 13: AddHelpTo(*this, m_pMapScene, step); break;
    case 5:
    case 10:
    case 15:
    case 19:
      // These steps switch a layer already on screen to the new hint, which AddHelpTo would refuse
      // to do. Going from step 3 to step 5 with the layer still up keeps it and changes its
      // button; with none up, the hint goes on the running scene.
      if (HelpFlagLayer* held = m_pHelpFlagLayer; held && held->getParent())
        held->SetBtn(step);
      else
        AddHelpTo(*this, RunningScene(), step);
      break;
    case 14: AddHelpTo(*this, m_pTouchMonsterScene, step); break;
    case 18: AddHelpTo(*this, m_pTouchItemScene, step); break;
    case 21:
      onShowTipWnd(GetText("help_2"), TipWnd::TIP_HELP_END,
                   [] { g_PlayerInfo.m_Attr.m_nHelpStep = 0; });
      break;
    default: break;
  }
}

void SceneMng::onQuitKey() {
  if (!m_bAskBeforeQuit) {
    eng::Director::instance()->end();
    return;
  }
  // Only the quit question is closed by a second press. A tip window of another type is replaced
  // by the question, since onShowTipWnd hides whatever is open.
  if (TipWnd* shown = m_pTipWnd; shown && shown->getType() == TipWnd::TIP_QUIT) {
    onHideTipWnd();
    return;
  }
  onShowQuitTip();
}

// The tip window, the buff layer and the announcement panel do not count as modal here.
bool SceneMng::IsModalShown() const { return m_pLoadingLayer.get() || m_pHelpFlagLayer.get(); }

void SceneMng::SetPlayerMusic(int on) {
  eng::MusicPlayer& music = eng::Services::music();
  if (on == 1) {
    // A track that is already playing is left alone, so calling this again on each screen does not
    // start it from the beginning.
    if (music.isPlaying()) return;
    music.play("main.mp3", true);
  } else if (music.isPlaying()) {
    music.stop();
  }
}

void SceneMng::SetPassTime() { gettimeofday(&m_PassTime, nullptr); }

void SceneMng::SetTTFColor(eng::Node* label, int quality) {
  if (!label) return;
  switch (quality) {
    case 1: label->setColor({0, 255, 0}); break;
    case 2: label->setColor({0, 153, 255}); break;
    case 3: label->setColor({198, 0, 255}); break;
    case 4: label->setColor({255, 102, 0}); break;
    // Quality 0 and values above 4 fall back to white.
    default: label->setColor({255, 255, 255}); break;
  }
}

const char* SceneMng::GetEquipAttrib(int index) {
  // An index outside the table gives null, not an empty text, so callers have to test the result.
  // The type and position look-ups below do the same.
  const char* key = KeyAt(kEquipAttribKeys, index);
  return key ? GetText(key) : nullptr;
}

const char* SceneMng::GetEquipType(int index) {
  const char* key = KeyAt(kEquipTypeKeys, index);
  return key ? GetText(key) : nullptr;
}

const char* SceneMng::GetEquipPos(int index) {
  const char* key = KeyAt(kEquipPosKeys, index);
  return key ? GetText(key) : nullptr;
}

bool SceneMng::IsEmail(const char*, int) { return true; }
bool SceneMng::IsNumber(const char*, int) { return true; }

// The manager serves the one application object; a second one (a test's)
// answers with the first one's parts, as its services are never installed.
SocketMng& SceneMng::Socket() { return App().m_SocketMng; }
LibMngData& SceneMng::LibData() { return App().m_LibMngData; }
float SceneMng::GetRequestTimeout() const { return SocketMng::GetRequestTimeout(); }
void SceneMng::OnRequestTimeout() { App().m_SocketMng.OnRequestTimeout(); }
void SceneMng::RequestRank(int type, int from) { App().m_SocketMng.Msg_CTOS_Rank(type, from); }
void SceneMng::doBill(int package) { App().doBill(package); }
int SceneMng::GetBackFlag() { return App().GetBackFlag(); }
std::string SceneMng::GetAndroid_IMME() { return App().GetAndroid_IMME(); }
// Handed out by reference, so an assignment by the caller changes the application object's own
// field.
int& SceneMng::BuyShop() { return App().m_nBuyShop; }
int& SceneMng::PayFlag() { return App().m_nPayFlag; }

void SceneMng::Tick(float) {
  // The timers stand on the left of each &&, so they are stepped every tick even when no screen is
  // there to redraw.
  if (g_PlayerInfo.TickDoctorTime() && m_pMainScene) m_pMainScene->UpdateDoctorTime();
  if (g_PlayerInfo.TickBufferTime() && m_pBufferLayer) m_pBufferLayer->UpdateTime();
}

const char* SceneMng::GetText(const char* key) const {
  // The result is never null: a null key gives an empty string.
  return key ? m_ReadXml.GetText(key).c_str() : "";
}
