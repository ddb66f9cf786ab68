/*
 * Builds story lines from coloured text parts and shows them at once or one after another. AddLine
 * lays the parts out in a holder node; without a callback the line appears and is spoken
 * immediately. With one set through SetTimed, which must therefore come before AddLine, the holder
 * is hidden and its own delayed action reveals it. The last line then leads to Finish, and
 * ShowRest takes a shortcut to the same end.
 */
#include "widgets/StoryLine.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Services.h"
#include "services/AppServices.h"
#include "widgets/UiBuild.h"

void StoryLine::Clear() {
  m_fX0 = 62;
  m_fY0 = 420;
  m_fFontSize = 32;
  m_nLineCount = 0;
  m_OnLast = nullptr;
  m_Told.clear();
  m_bTelling = false;
}

// Starts a new story at the top line but, unlike Clear, keeps the origin, the font size and the
// callback.
void StoryLine::Reset() {
  m_nLineCount = 0;
  m_Told.clear();
  m_bTelling = false;
}

void StoryLine::SetOrigin(float x0, float y0, float fontSize) {
  m_fX0 = x0;
  m_fY0 = y0;
  m_fFontSize = fontSize;
}

void StoryLine::SetTimed(std::function<void()> onLast) { m_OnLast = std::move(onLast); }

eng::Node* StoryLine::AddLine(eng::Node* layer, const std::vector<SStoryPart>& parts,
                              std::optional<AppServices::Effect> effect) {
  eng::Node* holder = eng::Node::create();
  if (!holder || !layer) return nullptr;
  holder->setAnchorPoint(eng::Vec2(0, 0));
  holder->setPosition(m_fX0, m_fY0 - kLineStep * static_cast<float>(m_nLineCount));
  float x = 0;
  for (const SStoryPart& part : parts) {
    eng::Label* label = UiBuild::LabelAt(holder, part.m_strText, kFontHelvetica, m_fFontSize, x, 0, part.m_Color);
    if (!label) continue;
    if (part.m_nQuality != SStoryPart::kNoQuality) Services().SetTTFColor(label, part.m_nQuality);
    x += label->getContentSize().width + kPartGap;
  }
  layer->addChild(holder);
  if (m_OnLast) {
    ShowAnim(holder, effect);
  } else {
    ++m_nLineCount;
    Appear(holder, effect);
  }
  return holder;
}

void StoryLine::Appear(eng::Node* holder, std::optional<AppServices::Effect> effect) {
  holder->setVisible(true);
  eng::Services::speech().say(LineText(holder));
  if (effect) AppServices::PlayEffect(*effect);
}

void StoryLine::ShowAnim(eng::Node* holder, std::optional<AppServices::Effect> effect) {
  holder->setTag(m_nLineCount);
  ++m_nLineCount;
  holder->setVisible(false);
  m_Told.push_back({eng::WeakNode<eng::Node>(holder), effect});
  m_bTelling = true;
  // Every delay counts from the moment the lines are made together.
  holder->runAction(eng::Sequence::create({eng::Delay::create(static_cast<float>(m_nLineCount) - 0.8f),
                                           eng::CallWithNode::create(this, &StoryLine::onShowTTF)}));
}

void StoryLine::onShowTTF(eng::Node* holder) {
  std::optional<AppServices::Effect> effect;
  for (const STold& told : m_Told)
    if (told.m_Holder.get() == holder) effect = told.m_Effect;
  Appear(holder, effect);
  // The tag is the line's index, so of three lines only tag 2 passes and goes on to Finish.
  if (holder->getTag() + 1 != m_nLineCount || !m_OnLast) return;
  // The holder runs the call, so stopping a story's holders stops it too.
  holder->runAction(eng::Sequence::create({eng::Delay::create(0.5f), eng::Call::create([this] { Finish(); })}));
}

void StoryLine::Finish() {
  // State is cleared before the callback runs, so a story begun inside it is not wiped afterwards.
  m_Told.clear();
  m_bTelling = false;
  if (m_OnLast) m_OnLast();
}

bool StoryLine::ShowRest() {
  if (!m_bTelling) return false;
  // Every line is said; of the effects only the last one sounds.
  std::optional<AppServices::Effect> last;
  for (const STold& told : m_Told) {
    eng::Node* holder = told.m_Holder.get();
    if (!holder) continue;
    // Also stops the last line's pending Finish, which would otherwise run a second time.
    holder->stopAllActions();
    // A visible line has already been spoken and has played its effect.
    if (holder->isVisible()) continue;
    Appear(holder, std::nullopt);
    if (told.m_Effect) last = told.m_Effect;
  }
  if (last) AppServices::PlayEffect(*last);
  Finish();
  return true;
}

std::string StoryLine::LineText(const eng::Node* holder) {
  std::string text;
  if (!holder) return text;
  for (const eng::Node* child : holder->getChildren()) {
    if (const auto* label = dynamic_cast<const eng::Label*>(child)) {
      if (!text.empty()) text += ' ';
      text += label->getString();
    }
  }
  return text;
}
