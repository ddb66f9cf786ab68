#pragma once
// The item panel of a list: opened under a row, it pushes the rows below that
// row down by its height; the same row again closes it, another row moves it
// there. Rows are laid from the top at a fixed step.
#include <algorithm>

class Accordion {
 public:
  explicit Accordion(float panelHeight) : m_fPanelHeight(panelHeight) {}

  float PanelHeight() const { return m_fPanelHeight; }
  int OpenRow() const { return m_nOpenRow; }
  bool IsOpen() const { return m_nOpenRow >= 0; }

  // Opens, closes or moves the panel for `row`; `shiftBelow(row, dy)` moves
  // every row after `row` by dy. True when the panel is open afterwards.
  template <class Shift>
  bool Toggle(int row, Shift&& shiftBelow) {
    if (m_nOpenRow == row) {
      shiftBelow(row, m_fPanelHeight);
      m_nOpenRow = -1;
      return false;
    }
    if (m_nOpenRow >= 0) shiftBelow(m_nOpenRow, m_fPanelHeight);
    m_nOpenRow = row;
    shiftBelow(row, -m_fPanelHeight);
    return true;
  }
  // The same for rows whose button `buttonOf(k)` (a node) is what moves.
  template <class ButtonOf>
  bool ToggleRows(int row, int rows, ButtonOf&& buttonOf) {
    return Toggle(row, [&](int from, float dy) {
      for (int k = from + 1; k < rows; ++k)
        if (auto* b = buttonOf(k)) b->setPositionY(b->getPositionY() + dy);
    });
  }
  // A new listing lays every row again: the panel just goes.
  void CloseWithoutMoving() { m_nOpenRow = -1; }

  // The list's height: its rows, the open panel, at least the window.
  float ContentHeight(int rows, float rowStep, float window) const {
    return std::max(rowStep * static_cast<float>(rows) + (IsOpen() ? m_fPanelHeight : 0.f), window);
  }

 private:
  float m_fPanelHeight;
  int m_nOpenRow = -1;
};
