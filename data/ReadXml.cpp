/*
 * Collects element text from an XML file through SAX callbacks. The parser calls back into this
 * object: startElement records the current name, and characters stores text under it.
 */
#include "data/ReadXml.h"

#include "engine/Log.h"

bool ReadXml::initHXmlParse(const char* path) {
  eng::SaxParser parser;
  if (!parser.init("UTF-8")) {
    eng::Log("----- please use utf-8 format");
    return false;
  }
  parser.setDelegate(this);
  return parser.parse(path ? path : "");
}

const std::string& ReadXml::GetText(const std::string& key) const {
  static const std::string kEmpty;
  const auto it = m_mapText.find(key);
  return it == m_mapText.end() ? kEmpty : it->second;
}

void ReadXml::startElement(const char* name, const char** /*attributes*/) {
  m_strCurElement = name;
  // The first element opened becomes the root; later ones only change the current name.
  if (!m_bInRoot) {
    m_bInRoot = true;
    m_strRoot = name;
  }
}

void ReadXml::endElement(const char* name) {
  m_strEndElement = name;
  if (m_strEndElement == m_strRoot) {
    m_bInRoot = false;
    m_strRoot.clear();
  }
}

void ReadXml::characters(const char* text, int length) {
  // The indentation between elements always starts with a line feed.
  if (length <= 0 || m_strRoot.empty() || text[0] == '\n') return;
  m_strText.assign(text, static_cast<size_t>(length));
  const auto it = m_mapText.find(m_strCurElement);
  if (it != m_mapText.end()) {
    // A SAX parser may deliver one text in several pieces, so they are joined; repeated elements
    // are joined too.
    it->second += m_strText;
  } else {
    m_mapText.emplace(m_strCurElement, m_strText);
  }
}
