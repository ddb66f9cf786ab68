/*
 * Plays parsed commands into the game as queued input and then steps frames so that the game acts
 * on it. run() reads a line, has it parsed, passes the command to execute() and prints the result,
 * stopping at the first error or at quit. Commands that wait for something count frames of game
 * time, not the clock, and look at the scene again after each frame. Nearly every loop also ends
 * when the director has ended, as no further frame would change the answer.
 */
#include "desktop/ScriptDriver.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "desktop/SceneQuery.h"
#include "engine/Director.h"
#include "engine/EditableLabel.h"
#include "engine/Scene.h"

namespace desk {
namespace {

// Takes the length of a UTF-8 character from its first byte: 0xE4 gives 3. A byte that cannot
// start a character counts as 1, and a sequence cut off at the end of the string is shortened to
// what is left, so the caller always moves forward and stays inside the text.
size_t utf8Length(const std::string& s, size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  return std::min(len, s.size() - at);
}

std::string quoted(const std::string& text) { return "\"" + escapeText(text) + "\""; }

// What has the keyboard focus: a button's caption, a field as "[field]"
// and the text it shows, or "(none)".
std::string focusLine(eng::Director& d) {
  const eng::Node* f = d.getFocus()->focused();
  if (!f) return "(none)";
  // A field is answered before captions are tried. The text comes from shownText, so a masked
  // field prints its mask here.
  if (dynamic_cast<const eng::EditableLabel*>(f)) return "[field] " + escapeText(shownText(f).value_or(""));
  const std::string caption = eng::FocusNavigator::captionOf(f);
  // A focused node without a caption is named by the frame it shows, in brackets to tell it from a
  // text.
  return caption.empty() ? "[" + shownFrame(f) + "]" : escapeText(caption);
}

std::string secondsText(double seconds) {
  char secs[32];
  std::snprintf(secs, sizeof secs, "%g", seconds);
  return secs;
}

}  // namespace

int ScriptDriver::framesFor(double seconds) const {
  // Rounds to the nearest frame: at 60 frames a second 0.5 s is 30 frames, and 0.004 s is none.
  return static_cast<int>(std::lround(seconds / game_.frameSeconds()));
}

void ScriptDriver::frames(int count) {
  for (int i = 0; i < count && !game_.director().isEnded(); ++i) game_.stepFrame();
}

void ScriptDriver::tapAt(eng::Vec2 point) {
  eng::Director& d = game_.director();
  // Each touch gets a fresh id, which its Began and Ended share. The frame between the two lets
  // the game handle the press before the release is queued.
  const int id = nextTouchId_++;
  d.queueTouch(eng::TouchPhase::Began, id, point);
  frames(1);
  d.queueTouch(eng::TouchPhase::Ended, id, point);
  frames(1);
}

std::string ScriptDriver::tapSettled(const std::function<eng::Node*()>& find, double seconds,
                                     const std::string& what) {
  const int limit = framesFor(seconds);
  const eng::Node* last = nullptr;  // compared, never followed: it may be gone
  eng::Rect lastBox;
  bool seen = false;
  for (int i = 0;; ++i) {
    eng::Director& d = game_.director();
    // During a transition the search is not made at all, and the null result also clears `last`,
    // so the comparison starts afresh in the scene that arrives.
    eng::Node* node = d.isInTransition() ? nullptr : find();
    if (node) {
      seen = true;
      eng::Node* target = tapTarget(node);
      const eng::Rect box = boxInWorld(target);
      // Rest takes two sightings in a row of the same node with the same box. The first look can
      // only record, so at least one frame passes before a tap, and a wait that rounds to no
      // frames ends without one. A target scrolled out of its window is not tapped even when it
      // lies still.
      if (node == last && box == lastBox && isInsideClip(target)) {
        tapAt(centreInWorld(target));
        return {};
      }
      last = node;
      lastBox = box;
    } else {
      last = nullptr;
    }
    // Tested after the look and before the step, so a limit of n frames gives n + 1 looks, the
    // last one after the final frame.
    if (i >= limit || d.isEnded()) break;
    game_.stepFrame();
  }
  // `seen` separates a target that kept moving or stayed clipped from one that was never found.
  return (seen ? "no resting " : "no visible ") + what + " after " + secondsText(seconds) + " s";
}

CommandResult ScriptDriver::key(ScriptKey key) {
  eng::Director& d = game_.director();
  switch (key) {
    case ScriptKey::Back:
      d.queueKey(eng::KeypadKey::Back);
      break;
    case ScriptKey::Menu:
      d.queueKey(eng::KeypadKey::Menu);
      break;
    case ScriptKey::Backspace:
      d.queueDeleteBackward();
      break;
    case ScriptKey::Enter: d.queueNavKey(eng::NavKey::Enter); break;
    case ScriptKey::Up: d.queueNavKey(eng::NavKey::Up); break;
    case ScriptKey::Down: d.queueNavKey(eng::NavKey::Down); break;
    case ScriptKey::Left: d.queueNavKey(eng::NavKey::Left); break;
    case ScriptKey::Right: d.queueNavKey(eng::NavKey::Right); break;
    case ScriptKey::Tab: d.queueNavKey(eng::NavKey::Tab); break;
    case ScriptKey::Space: d.queueNavKey(eng::NavKey::Space); break;
    case ScriptKey::PageUp: d.queueNavKey(eng::NavKey::PageUp); break;
    case ScriptKey::PageDown: d.queueNavKey(eng::NavKey::PageDown); break;
  }
  // Every key is only queued above; this one frame is where the game receives it.
  frames(1);
  return {};
}

CommandResult ScriptDriver::type(const std::string& text) {
  eng::Director& d = game_.director();
  CommandResult r;
  // Without an attached field the text has nowhere to go, so it is reported instead of being
  // queued.
  if (!d.getKeyboard()->attachedClient()) {
    r.error = "no text field is attached";
    return r;
  }
  // One character at a time, as a keyboard delivers it.
  for (size_t i = 0; i < text.size();) {
    const size_t len = utf8Length(text, i);
    d.queueText(text.substr(i, len));
    i += len;
  }
  // All the characters are queued first and share this single frame, however long the text is.
  frames(1);
  return r;
}

CommandResult ScriptDriver::expectText(const ScriptCommand& c) {
  CommandResult r;
  const auto found = [&] {
    for (const std::string& t : visibleTexts(game_.director().getRunningScene()))
      if (t.find(c.text) != std::string::npos) return true;
    return false;
  };
  const int limit = framesFor(c.seconds);
  for (int i = 0;; ++i) {
    // Looks before stepping, so a text already on screen succeeds without the game moving on. A
    // part of a shown text is enough, unlike a search for the whole.
    if (found()) return r;
    if (i >= limit || game_.director().isEnded()) break;
    game_.stepFrame();
  }
  r.error = "no visible text contains " + quoted(c.text) + " after " + secondsText(c.seconds) + " s";
  return r;
}

CommandResult ScriptDriver::execute(const ScriptCommand& c) {
  eng::Director& d = game_.director();
  CommandResult r;
  // Once the game has ended only quit is still carried out, so a script can finish normally.
  if (d.isEnded() && c.kind != CommandKind::Quit) {
    r.error = "the game has ended";
    return r;
  }
  eng::Scene* scene = d.getRunningScene();
  switch (c.kind) {
    case CommandKind::Wait:
      frames(framesFor(c.seconds));
      break;
    case CommandKind::Tap:
      tapAt({c.a.x, c.a.y});
      break;
    case CommandKind::Drag: {
      const int id = nextTouchId_++;
      // At least one step, so a drag of 0 seconds still sends a move to its end point and avoids a
      // division by zero. At 60 frames a second a drag of 0.1 s has 6 moves and takes 8 frames
      // with the press and the release.
      const int steps = std::max(1, framesFor(c.seconds));
      d.queueTouch(eng::TouchPhase::Began, id, {c.a.x, c.a.y});
      frames(1);
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        d.queueTouch(eng::TouchPhase::Moved, id, {c.a.x + (c.b.x - c.a.x) * t, c.a.y + (c.b.y - c.a.y) * t});
        frames(1);
      }
      d.queueTouch(eng::TouchPhase::Ended, id, {c.b.x, c.b.y});
      frames(1);
      break;
    }
    // The scene is looked up each frame: the one that arrives is the one tapped.
    case CommandKind::TapText:
      r.error = tapSettled([&] { return topmostWithText(d.getRunningScene(), c.text); }, c.seconds,
                           "text " + quoted(c.text));
      break;
    case CommandKind::TapFrame:
      r.error = tapSettled([&] { return topmostWithFrame(d.getRunningScene(), c.text); }, c.seconds,
                           "sprite or menu item showing " + quoted(c.text));
      break;
    case CommandKind::TapField: {
      // Written by the search on each look and read after it, so the error tells how many fields
      // the last look found. It stays 0 when no look was made.
      size_t visible = 0;
      r.error = tapSettled(
          [&]() -> eng::Node* {
            const auto fields = visibleTextFields(d.getRunningScene());
            visible = fields.size();
            return static_cast<size_t>(c.index) < fields.size() ? fields[static_cast<size_t>(c.index)] : nullptr;
          },
          c.seconds, "text field " + std::to_string(c.index));
      if (!r.ok()) r.error += " (" + std::to_string(visible) + " visible)";
      break;
    }
    case CommandKind::Type:
      return type(c.text);
    case CommandKind::Key:
      return key(c.key);
    case CommandKind::ExpectText:
      return expectText(c);
    case CommandKind::Texts:
      for (const std::string& t : visibleTexts(scene)) r.lines.push_back(escapeText(t));
      break;
    case CommandKind::Focus:
      r.lines.push_back(focusLine(d));
      break;
    case CommandKind::Dump:
      r.lines = dumpTree(scene);
      break;
    case CommandKind::Screenshot: {
      std::string why;
      if (!game_.screenshot(c.text, why)) r.error = why.empty() ? "screenshot failed" : why;
      break;
    }
    case CommandKind::Quit:
      r.quit = true;
      break;
  }
  return r;
}

int ScriptDriver::run(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    const ParsedLine parsed = parseScriptLine(line);
    if (std::holds_alternative<SkipLine>(parsed)) continue;
    CommandResult r;
    if (const auto* e = std::get_if<ParseError>(&parsed)) {
      r.error = e->reason;
    } else {
      r = execute(std::get<ScriptCommand>(parsed));
    }
    for (const std::string& l : r.lines) out << l << '\n';
    // The answer is one line whatever a reason quotes.
    std::string reason = r.error;
    // Skips the two characters just put in before searching on.
    for (size_t at = reason.find('\n'); at != std::string::npos; at = reason.find('\n', at + 2))
      reason.replace(at, 1, "\\n");
    out << (r.ok() ? std::string("ok") : "error: " + reason) << std::endl;
    // The first error ends the script, so later commands never run against a state they did not
    // expect.
    if (!r.ok()) return 1;
    if (r.quit) return 0;
  }
  return 0;
}

}  // namespace desk
