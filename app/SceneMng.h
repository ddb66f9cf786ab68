#pragma once
// The scene manager: the application's implementation of the services that
// code below it reaches through Services() (texts, tip window, toast,
// loading layer, buff layer, tutorial arrows, server announcements, shared
// lookups), the holder of the screen members (read from the screen
// registry), and the one-second game tick.
#include "data/ReadXml.h"
#include "engine/Ref.h"
#include "services/AppServices.h"

class SceneMng : public eng::Ref, public AppServices {
 public:
  // Tag and z-order of the tip window in its scene.
  static constexpr int kTipWndTag = 10001;
  static constexpr int kTipWndZOrder = 12;

  SceneMng();
  ~SceneMng() override;

  void Clear();
  // Sprite sheets, text table, the one-second tick. Runs once per Release.
  void Build();
  void Release();
  // Entering the world: the map sheets, and the tick (again).
  void onEnterGame() override;

  void onShowTipWnd(const char* text, int type, std::function<void()> onOk = {},
                    std::function<void()> onCancel = {}, eng::Node* scene = nullptr) override;
  void onShowQuitTip(eng::Node* scene = nullptr) override;
  void onHideTipWnd() override;
  void onShowLoading() override;
  void onHideLoading() override;
  void onShowBuffer() override;
  void onHideBuffer() override;
  void onShowServerGG() override;
  void onShowTipLayer(const char* text) override;

  void CreateHelpFlagLayer();
  int IsShowHelp() override;
  void SetShowHelp() override;
  bool IsModalShown() const override;

  // The back key on the intro and the landing screen: ends the program at
  // once, or, when the host asks first (a desktop, where Escape is pressed
  // by mistake), shows the quit question, and closes it again when it is
  // already showing.
  void onQuitKey() override;
  bool m_bAskBeforeQuit = false;

  void SetPlayerMusic(int on) override;
  void SetPassTime() override;
  void SetTTFColor(eng::Node* label, int quality) override;
  const char* GetEquipAttrib(int index) override;
  const char* GetEquipType(int index) override;
  const char* GetEquipPos(int index) override;
  bool IsEmail(const char* text, int len) override;
  bool IsNumber(const char* text, int len) override;

  // The application's parts, from the application object.
  SocketMng& Socket() override;
  LibMngData& LibData() override;
  float GetRequestTimeout() const override;
  void OnRequestTimeout() override;
  void RequestRank(int type, int from) override;
  void doBill(int package) override;
  int GetBackFlag() override;
  std::string GetAndroid_IMME() override;
  int& BuyShop() override;
  int& PayFlag() override;

  // The one-second game tick: doctor wait and buff time.
  void Tick(float dt);

  const char* GetText(const char* key) const override;

  ReadXml m_ReadXml;
};
