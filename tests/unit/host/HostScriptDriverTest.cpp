// Every automation command against a small scene of our own, in process:
// the driver steps a headless director frame by frame.
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/SceneQuery.h"
#include "desktop/ScriptDriver.h"
#include "engine/Actions.h"
#include "engine/EditableLabel.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/TtfTextRenderer.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

// The host as the driver sees it, over the test harness's director.
class TestGame final : public desk::GameControl {
 public:
  // Keeps only a reference, so the engine must outlive this object; the fixture ensures that by
  // declaring engine_ before game_.
  explicit TestGame(eng::test::HeadlessEngine& engine) : engine_(engine) {}
  void stepFrame() override {
    // Each call is exactly one director step and one count, so a frame count can be read as game
    // time: 30 frames are 0.5 s at the rate given below.
    engine_.step();
    ++frames;
  }
  double frameSeconds() const override { return 1.0 / 60; }
  eng::Director& director() override { return *engine_.director(); }
  bool screenshot(const std::string& file, std::string& error) override {
    // The canvas is built on the first screenshot and then reused. It takes the text renderer at
    // that moment, so text has to be set before any screenshot command runs.
    if (!canvas_) canvas_ = std::make_unique<eng::OffscreenCanvas>(text);
    canvas_->drawScene(director());
    return canvas_->savePng(file, &error);
  }
  // Counts from the start of the fixture's life; tests put it back to 0 just before the command
  // they want to measure.
  int frames = 0;
  // Shared between the director, which gets it in SetUp, and the offscreen canvas, so both draw
  // text with the same fonts.
  std::shared_ptr<eng::TtfTextRenderer> text;

 private:
  eng::test::HeadlessEngine& engine_;
  std::unique_ptr<eng::OffscreenCanvas> canvas_;
};

// Records each touch phase with its location, in order of arrival. The dispatcher is given a plain
// pointer to it, so a test that registers one on its stack also removes it before the log goes out
// of scope.
struct TouchLog : eng::TouchDelegate {
  std::vector<std::pair<eng::TouchPhase, eng::Vec2>> seen;
  bool onTouchBegan(eng::Touch* t) override {
    seen.emplace_back(eng::TouchPhase::Began, t->getLocation());
    // Accepts the touch, so that the moves and the end of the same touch are reported here as well
    // as its start.
    return true;
  }
  void onTouchMoved(eng::Touch* t) override { seen.emplace_back(eng::TouchPhase::Moved, t->getLocation()); }
  void onTouchEnded(eng::Touch* t) override { seen.emplace_back(eng::TouchPhase::Ended, t->getLocation()); }
};

// Builds one scene for every test: a title, a hidden label, a button with a caption and two empty
// text fields. The order of the addChild calls matters, because texts, dump and tap-field are
// checked against drawing order.
class HostScriptDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset folder comes first, since the sheet loaded a few lines below is named without a
    // path.
    engine_.useAssetFolders({LW_TEST_ASSET_DIR});
    game_.text = std::make_shared<eng::TtfTextRenderer>(std::make_shared<eng::FontLibrary>());
    engine_.director()->setTextRenderer(game_.text);
    // The button is made from frame names, so a sheet that fails to load ends the set-up here
    // instead of causing confusing failures later.
    ASSERT_TRUE(eng::FrameCache::instance().addSheet("Btn3.plist", "Btn3.png"));
    scene_ = engine_.runScene();
    scene_->addChild(eng::ColorLayer::create({30, 30, 60, 255}));

    title_ = eng::Label::create("标题", "Helvetica", 30);
    title_->setPosition(320, 900);
    scene_->addChild(title_);

    // Kept out of the fields on purpose: tests reach this label only by its text, to show that
    // tap-text, expect-text and dump all pass over it.
    eng::Label* hidden = eng::Label::create("隐藏", "Helvetica", 30);
    hidden->setVisible(false);
    scene_->addChild(hidden);

    auto* item = eng::ImageMenuItem::createWithFrameNames("jue_1.png", "jue_2.png", "", [this](eng::Ref*) {
      ++pressed_;
    });
    item->setPosition(320, 600);
    eng::Label* caption = eng::Label::create("开始", "Helvetica", 28);
    // The caption sits at the centre of the button, so a tap aimed at the caption also lands
    // inside the button and presses it.
    caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(caption);
    scene_->addChild(eng::Menu::create({item}));

    // Added before field1_, which makes this field number 0 and the other number 1 for tap-field.
    // It also stands higher (300 against 200), so the focus reaches it first.
    field0_ = eng::EditableLabel::create("", "Helvetica", 24, {200, 40});
    field0_->setPosition(100, 300);
    scene_->addChild(field0_);
    field1_ = eng::EditableLabel::create("", "Helvetica", 24, {200, 40});
    field1_->setPosition(100, 200);
    scene_->addChild(field1_);
    // Runs one frame so that each test starts with the scene already running.
    engine_.step();
  }

  // Parses and executes one line. A blank line, a comment or a parse error gives no ScriptCommand:
  // the test is marked as failed and a result carrying the error "unparsed" comes back, so nothing
  // null is dereferenced. EXPECT is used because ASSERT only works in functions returning void.
  desk::CommandResult run(const std::string& line) {
    const desk::ParsedLine p = desk::parseScriptLine(line);
    const auto* c = std::get_if<desk::ScriptCommand>(&p);
    EXPECT_NE(c, nullptr) << line;
    return c ? driver_.execute(*c) : desk::CommandResult{{}, "unparsed", false};
  }

  // Declaration order matters from here: game_ refers to engine_ and driver_ to game_, so they are
  // built in this order and destroyed in reverse.
  eng::test::HeadlessEngine engine_;
  TestGame game_{engine_};
  desk::ScriptDriver driver_{game_};
  eng::Scene* scene_ = nullptr;
  eng::Label* title_ = nullptr;
  eng::EditableLabel* field0_ = nullptr;
  eng::EditableLabel* field1_ = nullptr;
  // Total presses of every button a test makes, never reset, so the expected values add up through
  // a test.
  int pressed_ = 0;
};

TEST_F(HostScriptDriver, WaitRunsTheGameForThatLong) {
  game_.frames = 0;
  EXPECT_TRUE(run("wait 0.5").ok());
  // 0.5 s at 60 frames a second is 30 steps; the zero wait that follows must succeed without
  // adding any.
  EXPECT_EQ(game_.frames, 30);
  EXPECT_TRUE(run("wait 0").ok());
  EXPECT_EQ(game_.frames, 30);
}

TEST_F(HostScriptDriver, TapTextAndTapFramePressMenuItemsAndMissesAreErrors) {
  EXPECT_TRUE(run("tap-text 开始").ok());
  EXPECT_EQ(pressed_, 1);
  EXPECT_TRUE(run("tap-frame jue_1.png").ok());
  EXPECT_EQ(pressed_, 2);
  const desk::CommandResult hidden = run("tap-text 隐藏");  // invisible labels do not count
  EXPECT_FALSE(hidden.ok());
  EXPECT_NE(hidden.error.find("隐藏"), std::string::npos);
  EXPECT_FALSE(run("tap-text 开").ok());  // exact text only
  // The scene has no node showing this frame, so the command fails once its wait is over instead
  // of tapping somewhere else.
  EXPECT_FALSE(run("tap-frame jue_3.png").ok());
  // These are the coordinates SetUp gave the button, so a tap by position presses it just as the
  // two lookups did, bringing the count to 3.
  EXPECT_TRUE(run("tap 320 600").ok());
  EXPECT_EQ(pressed_, 3);
  EXPECT_TRUE(run("tap 20 20").ok());  // nothing there: still a tap
  EXPECT_EQ(pressed_, 3);
}

TEST_F(HostScriptDriver, TapAndDragDeliverTouchesAtDesignPoints) {
  TouchLog log;
  engine_.director()->getTouchDispatcher()->addTargetedDelegate(&log, -200, false);
  EXPECT_TRUE(run("tap 10 20").ok());
  // A tap is one Began and one Ended with no move between them, so exactly two entries are
  // expected.
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(log.seen[0].second, eng::Vec2(10, 20));
  EXPECT_EQ(log.seen[1].first, eng::TouchPhase::Ended);

  log.seen.clear();
  // Only the drag is to be measured, so the frames used by the tap above are dropped, as its
  // touches were.
  game_.frames = 0;
  EXPECT_TRUE(run("drag 100 100 100 400 0.25").ok());
  ASSERT_GE(log.seen.size(), 17u);  // down, 15 moves, up
  EXPECT_EQ(log.seen.front().first, eng::TouchPhase::Began);
  EXPECT_EQ(log.seen.front().second, eng::Vec2(100, 100));
  EXPECT_EQ(log.seen.back().first, eng::TouchPhase::Ended);
  EXPECT_EQ(log.seen.back().second, eng::Vec2(100, 400));
  // Looks at the entries between the first and the last. Writing i + 1 < size avoids subtracting
  // from an unsigned size. Each move must be strictly higher than the entry before it, so a drag
  // that stands still or jumps back fails.
  for (size_t i = 1; i + 1 < log.seen.size(); ++i) {
    EXPECT_EQ(log.seen[i].first, eng::TouchPhase::Moved);
    EXPECT_GT(log.seen[i].second.y, log.seen[i - 1].second.y);
  }
  // 0.25 s is 15 frames of movement, and the press and the release take one frame each: 15 + 2 =
  // 17.
  EXPECT_EQ(game_.frames, 17);
  engine_.director()->getTouchDispatcher()->removeDelegate(&log);
}

TEST_F(HostScriptDriver, FieldsAreTappedInDrawingOrderAndTypedInto) {
  TouchLog log;
  engine_.director()->getTouchDispatcher()->addTargetedDelegate(&log, -200, false);
  EXPECT_TRUE(run("tap-field 1").ok());
  ASSERT_FALSE(log.seen.empty());
  // Fields are numbered from 0, so number 1 is the second one added. The expected point is
  // computed by centreInWorld rather than written out, which keeps it right if the field is moved.
  EXPECT_EQ(log.seen[0].second, desk::centreInWorld(field1_));
  // There are two fields, so the valid numbers are 0 and 1.
  EXPECT_FALSE(run("tap-field 2").ok());
  engine_.director()->getTouchDispatcher()->removeDelegate(&log);

  // The tap above has not given any field the keyboard in this set-up, so typing must fail with an
  // error that says so.
  const desk::CommandResult none = run("type abc");
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error.find("attached"), std::string::npos);

  // Attaches the field directly, because type and backspace act on whichever field holds the
  // keyboard.
  ASSERT_TRUE(field0_->attachWithIME());
  EXPECT_TRUE(run("type 你好 ab").ok());
  EXPECT_EQ(field0_->getString(), "你好 ab");
  // Three presses remove b, a and the space, leaving the two Chinese characters. Each of those
  // takes three bytes in UTF-8, so the fourth press shows that backspace removes characters and
  // not bytes.
  EXPECT_TRUE(run("key backspace").ok());
  EXPECT_TRUE(run("key backspace").ok());
  EXPECT_TRUE(run("key backspace").ok());
  EXPECT_EQ(field0_->getString(), "你好");
  EXPECT_TRUE(run("key backspace").ok());
  EXPECT_EQ(field0_->getString(), "你");  // a whole character at a time
  EXPECT_TRUE(run("key enter").ok());     // Enter closes the keyboard
  EXPECT_FALSE(field0_->isAttachedWithIME());
  EXPECT_FALSE(run("type x").ok());
}

TEST_F(HostScriptDriver, KeysReachTheKeypadHandlers) {
  struct Keys : eng::KeypadDelegate {
    int back = 0, menu = 0;
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
  } keys;
  // The handler is a local object registered by pointer, hence the removeDelegate at the end of
  // the test.
  engine_.director()->getKeyDispatcher()->addDelegate(&keys);
  EXPECT_TRUE(run("key back").ok());
  EXPECT_TRUE(run("key menu").ok());
  EXPECT_TRUE(run("key back").ok());
  EXPECT_EQ(keys.back, 2);
  EXPECT_EQ(keys.menu, 1);
  engine_.director()->getKeyDispatcher()->removeDelegate(&keys);
}

TEST_F(HostScriptDriver, NavigationKeysMoveTheFocusAndPressIt) {
  // Asks the driver for the focus. Any answer other than exactly one line becomes "?", which
  // matches none of the expected values, so the comparison fails without indexing an empty list.
  const auto focus = [&] {
    const desk::CommandResult r = run("focus");
    EXPECT_TRUE(r.ok());
    return r.lines.size() == 1 ? r.lines[0] : std::string("?");
  };
  EXPECT_EQ(focus(), "(none)");
  ASSERT_TRUE(run("key down").ok());
  EXPECT_EQ(focus(), "开始") << "the first key shows the focus on the first button";
  // Reading order runs from the top down: the button at y 600, then field0_ at 300, then field1_
  // at 200. Two more tabs later therefore pass field1_ and wrap round to the button.
  ASSERT_TRUE(run("key tab").ok());
  EXPECT_EQ(focus(), "[field] ");
  EXPECT_TRUE(field0_->isAttachedWithIME()) << "a field reached by the focus takes the keyboard";
  ASSERT_TRUE(run("key space").ok());
  EXPECT_EQ(field0_->getString(), " ") << "Space types into it";
  ASSERT_TRUE(run("key tab").ok());
  ASSERT_TRUE(run("key tab").ok());
  EXPECT_EQ(focus(), "开始") << "around the three in reading order";
  EXPECT_FALSE(field0_->isAttachedWithIME()) << "left behind, the field closed";
  // Moving the focus, and the space typed into the field, must not have pressed anything; on the
  // button the same Space key counts as a press.
  EXPECT_EQ(pressed_, 0);
  ASSERT_TRUE(run("key space").ok());
  EXPECT_EQ(pressed_, 1);
  ASSERT_TRUE(run("key enter").ok());
  EXPECT_EQ(pressed_, 2);
  ASSERT_TRUE(run("key up").ok());
  EXPECT_EQ(focus(), "[field] ") << "up from the top goes round to the last";
  ASSERT_TRUE(run("key left").ok());
  ASSERT_TRUE(run("key right").ok());
  EXPECT_EQ(focus(), "[field] ");
  for (const char* k : {"key pageup", "key pagedown"}) EXPECT_TRUE(run(k).ok()) << k << ": no list, nothing to scroll";
}

TEST_F(HostScriptDriver, ExpectTextWaitsInGameTimeThenGivesUp) {
  // The text changes after 0.5 s of game time, about 30 frames. The bounds 29 to 32 leave room for
  // rounding in the summed frame times and for the frame on which the driver looks.
  title_->runAction(eng::Sequence::create(
      {eng::Delay::create(0.5f), eng::Call::create([this] { title_->setString("第一行\r\n登录成功"); })}));
  game_.frames = 0;
  // The new title has two lines and only the second is asked for, so expect-text accepts part of a
  // label, where tap-text wants the whole of it.
  EXPECT_TRUE(run("expect-text 登录成功 2").ok());
  EXPECT_GE(game_.frames, 29);
  EXPECT_LE(game_.frames, 32);
  EXPECT_TRUE(run("expect-text 行\\r\\n登").ok());  // a line break written as in texts' output

  game_.frames = 0;
  const desk::CommandResult miss = run("expect-text 不存在 0.25");
  EXPECT_FALSE(miss.ok());
  // A miss uses up its whole wait and no more: 0.25 s at 60 frames a second is 15 frames.
  EXPECT_EQ(game_.frames, 15);
  EXPECT_FALSE(run("expect-text 隐藏 0").ok());
}

TEST_F(HostScriptDriver, TextsAndDumpShowTheVisibleTreeInDrawingOrder) {
  field0_->setString("secret");
  title_->setString("两行\n文字");
  const desk::CommandResult texts = run("texts");
  ASSERT_TRUE(texts.ok());
  // Title, caption, then the two fields. The hidden label is left out, the empty field still gets
  // its own line, and the line break is escaped so that one text stays one line.
  EXPECT_EQ(texts.lines, (std::vector<std::string>{"两行\\n文字", "开始", "secret", ""}));

  const desk::CommandResult dump = run("dump");
  ASSERT_TRUE(dump.ok());
  ASSERT_GE(dump.lines.size(), 7u);
  // rfind with position 0 can only match at the start, so comparing it with 0 means "begins with";
  // whatever follows the size is left free.
  EXPECT_EQ(dump.lines[0].rfind("Scene tag=-1 pos=(0,0) size=(640,960)", 0), 0u);
  bool sawItem = false, sawCaption = false;
  for (const std::string& l : dump.lines) {
    EXPECT_EQ(l.find("隐藏"), std::string::npos);
    if (l.find("ImageMenuItem") != std::string::npos) {
      sawItem = true;
      // Two spaces of indent per level: the item is two levels below the scene, which gives four.
      EXPECT_EQ(l.rfind("    ImageMenuItem", 0), 0u) << l;  // scene > menu > item
      EXPECT_NE(l.find("frame=jue_1.png"), std::string::npos) << l;
      EXPECT_NE(l.find("pos=(320,600)"), std::string::npos) << l;
    }
    if (l.find("text=\"开始\"") != std::string::npos) sawCaption = true;
  }
  EXPECT_TRUE(sawItem);
  EXPECT_TRUE(sawCaption);
}

TEST_F(HostScriptDriver, ScreenshotWritesTheFrameAsA640By960Png) {
  const std::string file = std::string(LW_TEST_BINARY_DIR) + "/host_driver_shot.png";
  // Clears the picture of an earlier run, which could otherwise make this test pass without
  // anything being written.
  std::filesystem::remove(file);
  ASSERT_TRUE(run("screenshot " + file).ok());
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 960);
  SDL_FreeSurface(shot);
  const desk::CommandResult bad = run("screenshot /nonexistent-folder/x.png");
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error.empty());
}

TEST_F(HostScriptDriver, RunAnswersEveryLineAndStopsAtTheFirstError) {
  std::istringstream in("# comment\n\ntexts\nwait 0.1\nbogus\ntexts\n");
  std::ostringstream out;
  EXPECT_EQ(driver_.run(in, out), 1);
  // The comment and the blank line get no answer at all. texts prints its four lines, two of them
  // empty, and then ok; wait prints ok; the unknown command prints the error. The last texts is
  // not reached and run returns 1.
  EXPECT_EQ(out.str(), "标题\n开始\n\n\nok\nok\nerror: unknown command \"bogus\"\n");

  std::istringstream quit("wait 0\nquit\ntexts\n");
  std::ostringstream out2;
  EXPECT_EQ(driver_.run(quit, out2), 0);
  // quit is answered with ok like any other command, ends the script before texts, and gives 0.
  EXPECT_EQ(out2.str(), "ok\nok\n");

  std::istringstream ended("key back\nwait 1\n");
  std::ostringstream out3;
  // With the director ended beforehand, the script gets a single error line and the wait after it
  // gets no answer.
  engine_.director()->end();
  EXPECT_EQ(driver_.run(ended, out3), 1);
  EXPECT_EQ(out3.str(), "error: the game has ended\n");
}

}  // namespace

TEST_F(HostScriptDriver, TapsWaitForTheirTargetToArriveAndComeToRest) {
  // A button that slides in from off screen over half a second, as a pop-up
  // does: the tap lands once it has stopped, on it, once.
  auto* item = eng::ImageMenuItem::createWithFrameNames("jue_1.png", "jue_2.png", "", [this](eng::Ref*) {
    ++pressed_;
  });
  eng::Label* caption = eng::Label::create("滑入", "Helvetica", 28);
  item->addChild(caption);
  // Starts off the left edge, so a tap aimed at the first sighting would miss the place where the
  // button ends up.
  item->setPosition(-300, 400);
  scene_->addChild(eng::Menu::create({item}));
  item->runAction(eng::MoveTo::create(0.5f, {320, 400}));
  game_.frames = 0;
  EXPECT_TRUE(run("tap-text 滑入").ok());
  EXPECT_GE(game_.frames, 30) << "not before it rests";
  EXPECT_EQ(pressed_, 1);

  // A label that shows up later is waited for; one that never does fails
  // after the wait, naming it.
  title_->runAction(eng::Sequence::create({eng::Delay::create(0.3f), eng::Call::create([this] {
                                             title_->setString("稍后");
                                           })}));
  // The title is no button: tapping a plain label counts as success once it has been found, even
  // though nothing is pressed.
  EXPECT_TRUE(run("tap-text 稍后").ok());
  game_.frames = 0;
  const desk::CommandResult never = run("tap-text 从不 0.5");
  EXPECT_FALSE(never.ok());
  EXPECT_NE(never.error.find("no visible text \"从不\" after 0.5 s"), std::string::npos) << never.error;
  EXPECT_EQ(game_.frames, 30);
}

TEST_F(HostScriptDriver, NodesOutsideTheirClippingAncestorsAreNotShown) {
  // A list window 300 x 100 at (0, 700): one row inside, one scrolled out.
  auto* window = eng::Layer::create();
  window->setContentSize({300, 100});
  window->setPosition(0, 700);
  window->setClipsChildren(true);
  scene_->addChild(window);
  eng::Label* in = eng::Label::create("窗内", "Helvetica", 24);
  // Relative to the window, which covers heights 700 to 800 of the scene: this row is centred at
  // 750, and the other at 700 + 160 = 860, well above the top edge.
  in->setPosition(150, 50);
  window->addChild(in);
  eng::Label* out = eng::Label::create("窗外", "Helvetica", 24);
  out->setPosition(150, 160);
  window->addChild(out);
  engine_.step();

  const desk::CommandResult texts = run("texts");
  ASSERT_TRUE(texts.ok());
  EXPECT_NE(std::find(texts.lines.begin(), texts.lines.end(), "窗内"), texts.lines.end());
  EXPECT_EQ(std::find(texts.lines.begin(), texts.lines.end(), "窗外"), texts.lines.end());
  EXPECT_TRUE(run("expect-text 窗内 0").ok());
  EXPECT_FALSE(run("expect-text 窗外 0").ok());
  EXPECT_FALSE(run("tap-text 窗外 0.1").ok());
  bool marked = false;
  for (const std::string& l : run("dump").lines) {
    // Unlike a hidden label, which dump omits, a clipped one is listed with a mark. Starting from
    // false means a missing line fails the test too.
    if (l.find("窗外") != std::string::npos) marked = l.find(" clipped") != std::string::npos;
    if (l.find("窗内") != std::string::npos) {
      EXPECT_EQ(l.find(" clipped"), std::string::npos) << l;
    }
  }
  EXPECT_TRUE(marked) << "dump lists the clipped row and marks it";
}

TEST_F(HostScriptDriver, PrintedTextsEscapeControlCharacters) {
  // The literal is split after \x07 because a C++ hex escape would otherwise take the b as another
  // digit. Printed raw, the escape sequence could change the state of a terminal showing the
  // output.
  title_->setString("a\x1b[0m\x07" "b\t\xe2\x80\xae");
  const desk::CommandResult texts = run("texts");
  ASSERT_TRUE(texts.ok());
  ASSERT_FALSE(texts.lines.empty());
  // The tab and each of the three bytes of the last character are written as \x and two hex
  // digits, while the printable [0m stays as it is.
  EXPECT_EQ(texts.lines[0], "a\\x1b[0m\\x07b\\x09\\xe2\\x80\\xae");
  // The parser turns the escapes back into bytes before searching, so printed output can be pasted
  // into a script; the final 0 is the wait.
  EXPECT_TRUE(run("expect-text a\\x1b[0m\\x07b 0").ok()) << "read back as written";
}
