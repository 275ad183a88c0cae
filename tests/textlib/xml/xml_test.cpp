#include "textlib/xml/xml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/on_demand_library.h"
#include "support/test_util.h"

namespace broma {
namespace {

class XmlTransform : public ::testing::Test {
 protected:
  // Runs the transform on reply; the length must be the text's.
  std::string run(const std::string& reply, std::string_view sheet = "response.xlt") {
    std::string out = "stale";
    const int len = xml_transform(reply.data(), static_cast<int>(reply.size()), sheet, out, iret);
    EXPECT_EQ(len, static_cast<int>(out.size()));
    return out;
  }

  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
  test::ScopedEnv desk{"KZDESK", std::nullopt};
  test::ScopedEnv site{"KZSITE", std::nullopt};
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  int iret = 99;
};

// A stylesheet that shows everything of the reply: texts and attributes.
constexpr const char* kShowAll = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/"><xsl:for-each select="//*"><xsl:value-of select="name()"/>=<xsl:value-of select="."/><xsl:for-each select="@*">@<xsl:value-of select="."/></xsl:for-each>;</xsl:for-each></xsl:template>
</xsl:stylesheet>
)X";

TEST_F(XmlTransform, ShippedStylesheetJoinsTheItems) {
  EXPECT_EQ(run("<response><item> 100512/1200 </item><item>100512/1800</item></response>"),
            "100512/1200|100512/1800");
  EXPECT_EQ(iret, 0);
  // An error reply gives no text; that is no failure of the transform.
  EXPECT_EQ(run("<response><error>no such grid</error></response>"), "");
  EXPECT_EQ(iret, 0);
}

TEST_F(XmlTransform, RefusedInputsAndMissingStylesheet) {
  std::string out = "stale";
  EXPECT_EQ(xml_transform(nullptr, 10, "response.xlt", out, iret), 0);
  EXPECT_EQ(iret, XML_NO_BUFFER);
  // An empty reply is refused before the stylesheet is looked for.
  EXPECT_EQ(xml_transform("<r/>", 0, "absent.xlt", out, iret), 0);
  EXPECT_EQ(iret, XML_EMPTY_BUFFER);
  EXPECT_EQ(out, "");
  run("<response/>", "absent.xlt");
  EXPECT_EQ(iret, XML_NO_STYLESHEET);
}

// Either library missing when the first transform needs it: no result,
// and a message that names the library; the next transform loads it.
TEST_F(XmlTransform, LibrariesThatCannotBeLoaded) {
  const std::string reply = "<response><item>a</item></response>";
  for (const std::string& soname : {libxml2_soname(), libxslt_soname()}) {
    {
      const ScopedLibraryFile gone(soname, "libbroma-absent.so.1");
      std::string err;
      const std::string out = test::capture_stderr([&] { err = run(reply); });
      EXPECT_EQ(err, "");
      EXPECT_EQ(iret, XML_NO_RESULT);
      EXPECT_EQ(out, "TIRVEX cannot load libbroma-absent.so.1: cannot open shared object file: No such file or "
                     "directory\n");
    }
    EXPECT_EQ(run(reply), "a") << soname;
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(XmlTransform, WhatDoesNotParseGivesNoResult) {
  td.write("broken.xlt", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>");
  const struct {
    const char* reply;
    const char* sheet;
  } cases[] = {{"not xml at all", "response.xlt"},
               {"<response><item>a</response>", "response.xlt"},
               {"<response/>", "broken.xlt"}};
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.reply, c.sheet), "") << c.reply;
    EXPECT_EQ(iret, XML_NO_RESULT) << c.reply;
  }
}

TEST_F(XmlTransform, StylesheetFoundByTheTableSearch) {
  // The working directory first, then the table roots; a full path directly.
  td.write("mine.xlt", kShowAll);
  EXPECT_EQ(run("<a>x</a>", "mine.xlt"), "a=x;");
  test::TempDir other;
  other.write("xslt/theirs.xlt", kShowAll);
  test::ScopedEnv root("ZAVTBL", other.path());
  EXPECT_EQ(run("<b>y</b>", "theirs.xlt"), "b=y;");
  EXPECT_EQ(run("<c>z</c>", td.file("mine.xlt")), "c=z;");
}

TEST_F(XmlTransform, NothingOutsideTheReplyGetsIn) {
  td.write("show.xlt", kShowAll);
  const std::string secret = td.write("secret.txt", "TOPSECRET");
  const std::string dtd = td.write("outside.dtd", "<!ATTLIST item mark CDATA 'FROMDTD'>\n<!ENTITY e 'FROMDTD'>\n");
  const std::string cases[] = {
      // An external entity naming a local file.
      "<!DOCTYPE response [<!ENTITY x SYSTEM 'file://" + secret + "'>]><response><item>&x;</item></response>",
      // A parameter entity pulling in an outside DTD.
      "<!DOCTYPE response [<!ENTITY % p SYSTEM 'file://" + dtd + "'> %p;]><response><item>&e;</item></response>",
      // An external DTD with a default attribute.
      "<!DOCTYPE response SYSTEM 'file://" + dtd + "'><response><item>v</item></response>",
      // A reply naming a network DTD.
      "<!DOCTYPE response SYSTEM 'http://127.0.0.1:9/x.dtd'><response><item>w</item></response>",
  };
  for (const std::string& reply : cases) {
    const std::string out = run(reply, "show.xlt");
    EXPECT_EQ(out.find("TOPSECRET"), std::string::npos) << reply;
    EXPECT_EQ(out.find("FROMDTD"), std::string::npos) << reply;
  }
}

TEST_F(XmlTransform, AnEntityBombDoesNotExpand) {
  std::string reply = "<?xml version='1.0'?><!DOCTYPE response [<!ENTITY a0 'laughlaughlaughlaugh'>";
  for (int i = 1; i <= 12; ++i) {
    reply += "<!ENTITY a" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k) reply += "&a" + std::to_string(i - 1) + ";";
    reply += "'>";
  }
  reply += "]><response><item>&a12;</item></response>";
  const auto t0 = std::chrono::steady_clock::now();
  const std::string out = run(reply);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_LT(out.size(), 1000u);
}

TEST_F(XmlTransform, TheStylesheetMayReadNoFile) {
  const std::string secret = td.write("secret.xml", "<s>TOPSECRET</s>");
  td.write("reader.xlt", R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">[<xsl:value-of select="document('file://)X" + secret + R"X(')"/>]</xsl:template>
</xsl:stylesheet>
)X");
  const std::string out = run("<response/>", "reader.xlt");
  EXPECT_EQ(out.find("TOPSECRET"), std::string::npos);
  EXPECT_EQ(iret, XML_NO_RESULT);
}

}  // namespace
}  // namespace broma
