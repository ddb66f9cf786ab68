#pragma once
// Carries out automation commands against the running game, one line at a
// time: every command prints its output lines, then "ok" or "error: why".
// The game advances only inside commands (wait, taps, expect-text), one
// frame of 1/fps game time at a time, paced in real time by the host.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"
#include "engine/Geometry.h"

namespace eng {
class Director;
class Node;
}

namespace desk {

// What the driver needs of the host.
class GameControl {
 public:
  virtual ~GameControl() = default;
  // Runs one frame (input, timers, actions, drawing if any) and paces it.
  virtual void stepFrame() = 0;
  virtual double frameSeconds() const = 0;
  virtual eng::Director& director() = 0;
  // Writes the current frame as a 640 x 960 PNG.
  virtual bool screenshot(const std::string& file, std::string& error) = 0;
};

struct CommandResult {
  std::vector<std::string> lines;  // output before the answer
  std::string error;               // empty: ok
  bool quit = false;
  bool ok() const { return error.empty(); }
};

class ScriptDriver {
 public:
  explicit ScriptDriver(GameControl& game) : game_(game) {}

  CommandResult execute(const ScriptCommand& command);
  // Reads and runs commands until the end of `in`, `quit` or an error,
  // writing every answer to `out` and flushing it. The exit status: 0 at
  // the end or on quit, 1 on an error.
  int run(std::istream& in, std::ostream& out);

 private:
  void frames(int count);
  int framesFor(double seconds) const;
  void tapAt(eng::Vec2 point);
  // Waits, up to `seconds`, until `find` gives a node whose tap target is
  // shown and kept its place and size over one frame, with no scene
  // arriving; then taps it. An error text when none came to rest.
  std::string tapSettled(const std::function<eng::Node*()>& find, double seconds, const std::string& what);
  CommandResult expectText(const ScriptCommand& c);
  CommandResult key(ScriptKey key);
  CommandResult type(const std::string& text);

  GameControl& game_;
  int nextTouchId_ = 1;
};

}  // namespace desk
