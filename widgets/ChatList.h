#pragma once
// The chat and event log drawn as up to 30 text lines stacked upward from a
// bottom edge, newest at the bottom, optionally filtered by channel. The
// main screen shows it in its small log window, the chat screen full size.
#include <array>
#include <cstdint>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "model/PlayerInfo.h"

// One drawn line: the log line's channel and kind, its label (a child of the
// list once added) and the height of its rendered text.
struct SChat {
  SChat() { Clear(); }
  void Clear();
  // (Re)fills the line: creates its label on the first call, then only
  // changes the text; colours it by kind.
  void Init(int channel, int kind, const char* text);

  int32_t m_nType;  // channel; -1: no line
  int32_t m_nKind;
  eng::Label* m_pLabel;
  int32_t m_nHeight;
};

class ChatList : public eng::Layer {
 public:
  static constexpr float kFontSize = 32;
  static constexpr float kBoxWidth = 610;
  static constexpr float kBoxHeight = 120;

  ENG_CREATE_FUNC(ChatList)
  ChatList() { Clear(); }
  void Clear();

  void onEntranceFinished() override;
  void onExit() override;

  // Left x of the lines, the bottom edge the newest line sits on, and the
  // top above which no line starts.
  void SetPos(int x, int bottom, int top);
  // A new log line at `index`; -1 when the log dropped its oldest line and
  // every line moved up by one. The lines are laid out once, at the next
  // frame, however many came before it: a flood costs one layout a frame.
  void AddChat(int index);
  // Stacks the lines from the bottom; filter 0 shows every channel, any
  // other value only that channel. While new lines wait for their frame,
  // only the filter is kept, for that layout.
  void ShowChat(int filter);
  bool IsLayoutPending() const { return m_bLayoutPending; }

  int m_nX;
  int m_nBottom;
  int m_nTop;
  int m_nFilter;
  bool m_bLayoutPending;
  std::array<SChat, MAX_CHAT_TEXT> m_Chat;

 private:
  // Refills the drawn lines from the log, up to its first empty line, and
  // adds every label that has no parent yet; the lines past it are emptied.
  void Refill();
  void LayOut(float dt);
};
