#pragma once
// The platform message box: shows a text with a title and returns at once;
// the caller carries on.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void show(std::string_view text, std::string_view title) = 0;
};

// Writes the box to the log; the default where the host offers none.
class LogMessageBox final : public MessageBox {
 public:
  void show(std::string_view text, std::string_view title) override;
};

// Keeps every box shown, for tests.
class RecordingMessageBox final : public MessageBox {
 public:
  struct Shown {
    std::string text;
    std::string title;
  };

  void show(std::string_view text, std::string_view title) override {
    shown_.push_back({std::string(text), std::string(title)});
  }
  const std::vector<Shown>& shown() const { return shown_; }
  void clear() { shown_.clear(); }

 private:
  std::vector<Shown> shown_;
};

}  // namespace eng
