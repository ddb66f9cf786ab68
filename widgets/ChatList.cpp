#include "widgets/ChatList.h"

#include "widgets/UiBuild.h"

namespace {

// The colour of a line by its kind; the kinds without a colour of their own
// are white, so a label that takes over another line's text after the log
// moved does not keep that line's colour.
eng::Color3B KindColor(int kind) {
  switch (kind) {
    case 2: return {175, 30, 30};
    case 3: return {30, 175, 50};
    case 4:
    case 5: return {255, 0, 0};
    case 6:
    case 7:
    case 8: return {255, 255, 0};
    default: return eng::kWhite;
  }
}

}  // namespace

void SChat::Clear() {
  m_nType = -1;
  m_nKind = -1;
  m_pLabel = nullptr;
  m_nHeight = 0;
}

void SChat::Init(int channel, int kind, const char* text) {
  m_nType = channel;
  m_nKind = kind;
  const std::string line = text ? text : "";
  if (!m_pLabel) {
    m_pLabel = eng::Label::create(line, kFontHelvetica, ChatList::kFontSize,
                                  eng::Size(ChatList::kBoxWidth, ChatList::kBoxHeight), eng::TextAlign::Left);
    if (!m_pLabel) return;
    m_pLabel->setAnchorPoint(eng::Vec2(0, 1));
  } else {
    m_pLabel->setString(line);
  }
  // The height of the text as last rendered: unchanged when the text was.
  m_nHeight = static_cast<int32_t>(m_pLabel->getTextSize().height);
  m_pLabel->setColor(KindColor(kind));
}

void ChatList::Clear() {
  m_nX = 0;
  m_nBottom = 0;
  m_nTop = 0;
  m_nFilter = 0;
  m_bLayoutPending = false;
  for (SChat& c : m_Chat) c.Clear();
}

void ChatList::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  Refill();
}

void ChatList::onExit() {
  eng::Layer::onExit();
  unschedule(&ChatList::LayOut);
  Clear();
}

void ChatList::SetPos(int x, int bottom, int top) {
  m_nX = x;
  m_nBottom = bottom;
  m_nTop = top;
}

void ChatList::AddChat(int) {
  if (m_bLayoutPending) return;
  m_bLayoutPending = true;
  scheduleOnce(&ChatList::LayOut, 0);
}

void ChatList::LayOut(float) {
  m_bLayoutPending = false;
  // Every new label is added, not only the one at the index: a line the
  // list was not told about (its screen was hidden then) would otherwise
  // keep a label that nothing owns.
  Refill();
  ShowChat(m_nFilter);
}

void ChatList::Refill() {
  const auto& log = g_PlayerInfo.m_ChatText;
  size_t i = 0;
  for (; i < log.size() && log[i].m_nType >= 0; ++i) {
    SChat& line = m_Chat[i];
    line.Init(log[i].m_nType, log[i].m_nKind, log[i].m_szText);
    if (line.m_pLabel && !line.m_pLabel->getParent()) addChild(line.m_pLabel);
  }
  // A line taken back shortened the log: the labels past its end show nothing.
  for (; i < m_Chat.size(); ++i) {
    m_Chat[i].m_nType = -1;
    if (m_Chat[i].m_pLabel) m_Chat[i].m_pLabel->setVisible(false);
  }
}

void ChatList::ShowChat(int filter) {
  m_nFilter = filter;
  if (m_bLayoutPending) return;
  int y = m_nBottom;
  for (size_t k = m_Chat.size(); k-- > 0;) {
    SChat& line = m_Chat[k];
    if (line.m_nType == -1 || !line.m_pLabel) continue;
    if (filter != 0 && line.m_nType != filter) {
      line.m_pLabel->setVisible(false);
    } else if (y < m_nTop) {
      y += line.m_nHeight;
      line.m_pLabel->setPosition(static_cast<float>(m_nX), static_cast<float>(y));
      line.m_pLabel->setVisible(true);
    } else {
      line.m_pLabel->setVisible(false);
    }
  }
}
