#pragma once
// Reads a flat XML document (a root element whose children are named by
// keys) into a map from element name to text.
#include <map>
#include <string>

#include "engine/SaxParser.h"

class ReadXml : public eng::SaxDelegate {
 public:
  // Parses the file at a full path; false when the parser refuses UTF-8, the
  // file cannot be read or the XML is malformed. What was stored before an
  // error stays in the map.
  bool initHXmlParse(const char* path);
  void Release() {}

  // The text of a key; "" when absent.
  const std::string& GetText(const std::string& key) const;

  void startElement(const char* name, const char** attributes) override;
  void endElement(const char* name) override;
  void characters(const char* text, int length) override;

  std::string m_strRoot;
  bool m_bInRoot = false;
  std::map<std::string, std::string> m_mapText;
  std::string m_strCurElement;
  std::string m_strEndElement;
  std::string m_strText;
};
