#pragma once
// The narration of the encounter screens: numbered lines, each a transparent
// holder at (x0, y0 - 40 n) whose parts (labels) follow each other 10 points
// apart. Shown at once, or timed: each line appears (n + 0.2) seconds after
// it was made, and a callback runs 0.5 s after the last line appears; the
// player may have the rest shown at once. Each line is said as it appears.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "services/AppServices.h"

// One part of a line: its text, and its colour (or a quality code for
// SceneMng::SetTTFColor when m_nQuality is not kNoQuality).
struct SStoryPart {
  static constexpr int kNoQuality = -1000;
  std::string m_strText;
  eng::Color3B m_Color = eng::kWhite;
  int m_nQuality = kNoQuality;
};

class StoryLine {
 public:
  static constexpr float kLineStep = 40;
  static constexpr float kPartGap = 10;

  StoryLine() { Clear(); }
  void Clear();
  // Where line 0 lies, the font size of the parts.
  void SetOrigin(float x0, float y0, float fontSize);
  // Timed mode: lines are made hidden and appear one a second; `onLast`
  // runs 0.5 s after the last one made so far appears. Null: shown at once.
  void SetTimed(std::function<void()> onLast);
  // Starts counting lines from 0 again (a new story on another layer); the
  // old story's lines are no longer told.
  void Reset();
  // Timed lines still to appear, or the callback still to come.
  bool IsTelling() const { return m_bTelling; }
  // Shows every line still hidden and runs the callback now; false when
  // nothing was being told.
  bool ShowRest();
  int GetLineCount() const { return m_nLineCount; }

  // A new line on `layer`; returns its holder (its parts are its children
  // in order). The effect sounds when the line appears.
  eng::Node* AddLine(eng::Node* layer, const std::vector<SStoryPart>& parts,
                     std::optional<AppServices::Effect> effect = std::nullopt);

  // The text of a line: its parts joined by single spaces.
  static std::string LineText(const eng::Node* holder);

 private:
  void ShowAnim(eng::Node* holder, std::optional<AppServices::Effect> effect);
  void onShowTTF(eng::Node* holder);
  // Says the line and plays its effect.
  void Appear(eng::Node* holder, std::optional<AppServices::Effect> effect);
  void Finish();

  float m_fX0, m_fY0, m_fFontSize;
  int m_nLineCount;
  std::function<void()> m_OnLast;
  struct STold {
    eng::WeakNode<eng::Node> m_Holder;
    std::optional<AppServices::Effect> m_Effect;
  };
  std::vector<STold> m_Told;  // the timed lines of this story
  bool m_bTelling;
};
