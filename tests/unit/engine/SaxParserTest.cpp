/*
 * Checks the event stream of the XML parser by turning each callback into one line of text and
 * comparing the whole list. A parser must be given an accepted encoding before it parses; a
 * delegate is optional and can be changed between runs. Most cases parse text from memory, and one
 * goes through the file service with a log sink installed. Text between two tags arrives as one
 * piece, and events sent before an error are not taken back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SaxParser.h"
#include "engine/Services.h"

namespace {

// Records every event as a line: "<name a=v>", "</name>", "'text'".
class Recorder : public eng::SaxDelegate {
 public:
  void startElement(const char* name, const char** attributes) override {
    std::string e = "<" + std::string(name);
    // Attributes come as one flat array of name, value, name, value, ended by a null pointer,
    // hence the step of 2. The array pointer itself is also checked before use.
    for (int i = 0; attributes && attributes[i]; i += 2) e += " " + std::string(attributes[i]) + "=" + attributes[i + 1];
    events.push_back(e + ">");
  }
  void endElement(const char* name) override { events.push_back("</" + std::string(name) + ">"); }
  // The text is taken by its length, since nothing here relies on a terminating zero.
  void characters(const char* text, int length) override { events.push_back("'" + std::string(text, length) + "'"); }
  std::vector<std::string> events;
};

bool parseText(eng::SaxParser& p, const std::string& xml) { return p.parseBuffer(xml.data(), xml.size()); }

}  // namespace

// Letter case is ignored, but the rest must match exactly, so a trailing space is refused. A
// refused init leaves the parser unable to parse until a later init succeeds.
TEST(SaxParser, OnlyUtf8IsAccepted) {
  eng::SaxParser p;
  for (const char* bad : {"GBK", "UTF-16", "", "UTF-8 ", "ISO-8859-1"}) EXPECT_FALSE(p.init(bad)) << bad;
  EXPECT_FALSE(parseText(p, "<a/>"));  // refused init: no parse
  EXPECT_TRUE(p.init("UTF-8"));
  EXPECT_TRUE(p.init("utf-8"));
  EXPECT_TRUE(parseText(p, "<a/>"));
}

TEST(SaxParser, DeliversElementsAttributesAndTextPieces) {
  eng::SaxParser p;
  ASSERT_TRUE(p.init("UTF-8"));
  Recorder r;
  p.setDelegate(&r);
  ASSERT_TRUE(parseText(p, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <t k=\"1\" v=\"二\">a&amp;b 中文</t>\n</root>"));
  // The indentation is one piece starting with its line feed; a text split by
  // expat around the reference comes as one piece.
  const std::vector<std::string> expected = {"<root>", "'\n  '", "<t k=1 v=二>", "'a&b 中文'",
                                             "</t>",   "'\n'",   "</root>"};
  EXPECT_EQ(r.events, expected);
}

TEST(SaxParser, OneTextRunIsOnePieceNeverJoinedAcrossTags) {
  eng::SaxParser p;
  ASSERT_TRUE(p.init("UTF-8"));
  Recorder r;
  p.setDelegate(&r);
  // Line ends are normalised, so the CR LF pair arrives as one line feed, and &#10; adds another.
  // The empty element b separates y from z, while the CDATA section and the comment do not end a
  // run, which gives z<c>w as one piece.
  ASSERT_TRUE(parseText(p, "<r>\n<t>one\ntwo\r\nthree&#10;</t>y<b/>z<![CDATA[<c>]]><!-- note -->w</r>"));
  const std::vector<std::string> expected = {"<r>", "'\n'", "<t>", "'one\ntwo\nthree\n'", "</t>", "'y'",
                                             "<b>", "</b>",  "'z<c>w'", "</r>"};
  EXPECT_EQ(r.events, expected);

  // A long run that expat reads in many pieces still arrives whole.
  std::string big = "<r>";
  for (int i = 0; i < 20000; ++i) big += "line&amp;\n";
  big += "</r>";
  Recorder whole;
  p.setDelegate(&whole);
  ASSERT_TRUE(parseText(p, big));
  ASSERT_EQ(whole.events.size(), 3u);
  // Each round adds six characters once the reference is resolved: line, & and a line feed. That
  // makes 120000, plus the two quotes the recorder puts around the text.
  EXPECT_EQ(whole.events[1].size(), 2u + 20000u * 6u);
}

TEST(SaxParser, EventsBeforeAnErrorStayDelivered) {
  eng::SaxParser p;
  ASSERT_TRUE(p.init("UTF-8"));
  Recorder r;
  p.setDelegate(&r);
  EXPECT_FALSE(parseText(p, "<root><a>kept</a><b>oops</c></root>"));
  const std::vector<std::string> kept = {"<root>", "<a>", "'kept'", "</a>", "<b>", "'oops'"};
  EXPECT_EQ(r.events, kept);  // the text read before the bad tag included
  EXPECT_NE(p.error().find("line 1"), std::string::npos);

  // In order: no input, blanks without an element, an element left open, a second root, and a byte
  // that is not valid UTF-8.
  for (const std::string& bad : {std::string(), std::string("   "), std::string("<a>"), std::string("<a/><b/>"),
                                std::string("<a>\xff</a>")}) {
    EXPECT_FALSE(parseText(p, bad)) << bad;
  }
  EXPECT_FALSE(p.parseBuffer(nullptr, 0));
}

TEST(SaxParser, ParsesFilesThroughTheFileService) {
  eng::ScopedServices scope;
  auto files = std::make_shared<eng::MemoryFileAccess>();
  files->add("ok.xml", std::string_view("<a>x</a>"));
  files->add("empty.xml", std::string_view(""));
  eng::Services::setFiles(files);
  std::vector<std::string> lines;
  auto old = eng::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });

  eng::SaxParser p;
  ASSERT_TRUE(p.init("UTF-8"));
  Recorder r;
  p.setDelegate(&r);
  EXPECT_TRUE(p.parse(files->fullPath("ok.xml")));
  EXPECT_EQ(r.events, (std::vector<std::string>{"<a>", "'x'", "</a>"}));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(p.parse(files->fullPath("empty.xml")));
  EXPECT_FALSE(p.parse("mem:/missing.xml"));
  // One line for the empty file and one for the missing file; the successful parse before them
  // logged nothing.
  EXPECT_EQ(lines.size(), 2u);
  // The sink writes to a local vector, so it must be replaced before that vector goes out of
  // scope.
  eng::SetLogSink(old);
}

TEST(SaxParser, WorksWithoutADelegate) {
  eng::SaxParser p;
  ASSERT_TRUE(p.init("UTF-8"));
  EXPECT_TRUE(parseText(p, "<a>text</a>"));
}
