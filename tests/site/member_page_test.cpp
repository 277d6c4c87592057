// A member's page: its lines as written, its declarations linked to their lines, the
// accessors of a property in one row, the control tree and the folded designer header.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/page_text.h"
#include "site/member_page.h"
#include "support/temp_dir.h"
#include "vb/module_parser.h"

namespace qm::test {
namespace {

using site::MemberPageInput;
using site::writeMemberPage;

// The path also serves as the member's value, so tests that need only a kind and a path can leave
// the rest at its defaults.
vb::Member memberOf(vb::MemberKind kind, std::string relativePath) {
  vb::Member m;
  m.kind = kind;
  m.relativePath = relativePath;
  m.value = relativePath;
  return m;
}

// Parses the text and writes the page from the parsed module and the same text, so line numbers of
// both agree. The default page path fits M.bas only; a member in another folder passes its own,
// because the relative links depend on how deep the page lies.
std::string pageOf(const vb::Member& member, const std::string& text, const char* pagePath = "files/M.bas.html") {
  const vb::Module module = vb::parseModule(text);
  std::string page;
  writeMemberPage(page, MemberPageInput{member, module, text, pagePath, "Demo"});
  return page;
}

TEST(MemberPage, EveryLineIsItsElementWithTheTextAsWritten) {
  struct Case {
    const char* line;
    const char* shown;  // the text content; control characters HTML cannot carry are left out
  } cases[] = {
      {"Attribute VB_Name = \"M\"", "Attribute VB_Name = \"M\""},
      {"\tx = 1   ", "\tx = 1   "},
      {"If a < b And c > d Then s = \"<b>&amp;</b>\" ' a & b", "If a < b And c > d Then s = \"<b>&amp;</b>\" ' a & b"},
      {"s = \"Gr\xC3\xB6\xC3\x9F\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\"", "s = \"Gr\xC3\xB6\xC3\x9F\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\""},
      {"x = 1\x01\x7F\xC2\x85 ' bell\x07", "x = 1 ' bell"},
      {"", ""},
      {"dim   X as LONG  ' kept in its case", "dim   X as LONG  ' kept in its case"},
      {"n = &HFF& + #1/2/2000# + 1.5E3", "n = &HFF& + #1/2/2000# + 1.5E3"},
      {"' a comment _", "' a comment _"},
      {"  goes on as a comment", "  goes on as a comment"},
      {"' ends in cmd_", "' ends in cmd_"},
      {"y = 2", "y = 2"},
      // U+0080..U+009F are left out; U+00A0 and on are kept.
      {"s = \"\xE2\x82\xAC\xC2\x80\xC2\x9F\xC2\xA0\xC2\xBF\" ' \xC2\x81\xC2\x8D\xC2\xAE", "s = \"\xE2\x82\xAC\xC2\xA0\xC2\xBF\" ' \xC2\xAE"},
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.line) + "\r\n";
  const std::string page = pageOf(memberOf(vb::MemberKind::Module, "M.bas"), text);

  int n = 0;
  for (const Case& c : cases) {
    ++n;
    EXPECT_EQ(lineText(page, n).value_or("<none>"), c.shown) << "line " << n;
  }
  EXPECT_FALSE(lineText(page, n + 1));
  // Colours only: keywords, comments, strings and numbers; the text between stays bare.
  EXPECT_TRUE(contains(page, "<span class=k>dim</span>")) << page;
  EXPECT_TRUE(contains(page, "<span class=c>' kept in its case</span>"));
  EXPECT_TRUE(contains(page, "<span class=c>  goes on as a comment</span>"));
  // No blank before its "_": the comment ends with its line.
  EXPECT_TRUE(contains(page, "<span class=c>' ends in cmd_</span></span>\n<span id=\"L12\">y = <span class=n>2</span></span>"));
  EXPECT_TRUE(contains(page, "<span class=s>\"&lt;b&gt;&amp;amp;&lt;/b&gt;\"</span>"));
  EXPECT_FALSE(contains(page, "\x01"));
  EXPECT_FALSE(contains(page, "\x7F"));
}

TEST(MemberPage, DeclarationsAreGroupedAndLinkedToTheirLines) {
  const std::string text = joinLines({
      "Attribute VB_Name = \"Account\"",  // 1
      "' Keeps the balance of one account.",
      "Option Explicit",
      "Public Event Changed(ByVal Amount As Currency)",
      "Private mBalance As Currency",  // 5
      "Const Limit = 100",
      "' The balance.",
      "Public Property Get Balance() As Currency",
      "    Balance = mBalance",
      "End Property",  // 10
      "Friend Property Let Balance(ByVal v As Currency)",
      "    mBalance = v",
      "End Property",
      "Sub Deposit(ByVal Amount As Currency)",
      "' Adds to the balance.",  // 15
      "End Sub",
      "Public Enum Colour",
      "    Red = 1",
      "    Green",
      "End Enum",  // 20
      "Private Function L5() As Long",
      "End Function",
      "Public Property Get Total() As Currency",  // 23
      "End Property",
      "Public Property Set Owner(ByVal v As Object)",  // 25
      "End Property",
  });
  const std::string page = pageOf(memberOf(vb::MemberKind::Class, "Account.cls"), text, "files/Account.cls.html");

  // The groups in their order.
  std::size_t last = 0;
  for (const char* heading : {">Events<", ">Properties<", ">Methods<", ">Enums<", ">Constants<", ">Variables<"}) {
    const std::size_t at = page.find(heading);
    ASSERT_NE(at, std::string::npos) << heading;
    EXPECT_GT(at, last) << heading;
    last = at;
  }
  // Get and Let of one name are one row, each accessor linked to its line.
  const std::string properties = between(page, ">Properties<", "</table>");
  // Balance (Get and Let), Total and Owner.
  std::size_t rows = 0;
  for (std::size_t at = properties.find("<tr><td>"); at != std::string::npos;
       at = properties.find("<tr><td>", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 3u) << properties;
  EXPECT_TRUE(contains(properties, "<a class=\"line-link\" href=\"#L8\">Get</a> · "
                                   "<a class=\"line-link\" href=\"#L11\">Let</a> "
                                   "<span class=\"rw\">read/write</span>"))
      << properties;
  EXPECT_TRUE(contains(properties, "href=\"#L23\">Get</a> <span class=\"rw\">read-only</span>"));
  EXPECT_TRUE(contains(properties, "href=\"#L25\">Set</a> <span class=\"rw\">write-only</span>"));
  EXPECT_TRUE(contains(properties, "Public / Friend"));
  EXPECT_TRUE(contains(properties, "The balance."));
  const std::string methods = between(page, ">Methods<", "</table>");
  EXPECT_TRUE(contains(methods, "<a class=\"line-link\" href=\"#L14\">Deposit</a>"));
  EXPECT_TRUE(contains(methods, "Public (default)"));
  EXPECT_TRUE(contains(methods, "Adds to the balance."));
  EXPECT_TRUE(contains(between(page, ">Enums<", "</table>"), "href=\"#L18\">Red</a>"));
  EXPECT_TRUE(contains(page, "<p class=\"doc lead\">Keeps the balance of one account.</p>"));
  // Each table sits in a region of its own that scrolls sideways on a narrow screen, named
  // after its heading and reachable from the keyboard.
  for (const char* label : {"Attributes", "Events", "Properties", "Methods", "Enums"}) {
    const std::string region =
        "<div class=\"table-wrap\" role=\"region\" tabindex=\"0\" aria-label=\"";
    EXPECT_TRUE(contains(page, region + label + "\">\n<table "))
        << label;
  }
  std::size_t tables = 0, regions = 0;
  for (std::size_t at = page.find("<table "); at != std::string::npos;
       at = page.find("<table ", at + 1)) {
    ++tables;
  }
  for (std::size_t at = page.find("</table>\n</div>"); at != std::string::npos;
       at = page.find("</table>\n</div>", at + 1)) {
    ++regions;
  }
  EXPECT_EQ(regions, tables);

  // Every name links to a line that carries the declaration's anchor; ids stay unique,
  // a name that looks like a line's id too.
  EXPECT_TRUE(contains(between(page, "<span id=\"L14\"", "\n"), "<span class=\"decl\" id=\"Deposit\">Deposit</span>"));
  EXPECT_TRUE(contains(between(page, "<span id=\"L21\"", "\n"), "<span class=\"decl\" id=\"L5-2\">L5</span>"));
  const auto ids = idsOf(page);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  const std::set<std::string> idSet(ids.begin(), ids.end());
  for (std::size_t at = page.find("href=\"#"); at != std::string::npos; at = page.find("href=\"#", at + 1)) {
    const std::string id = page.substr(at + 7, page.find('"', at + 7) - at - 7);
    EXPECT_TRUE(idSet.contains(id)) << id;
  }
}

TEST(MemberPage, AFormShowsItsControlTreeAndFoldsItsDesignerHeader) {
  const std::string text = joinLines({
      "VERSION 5.00",  // 1
      "Begin VB.Form Main ",
      "   Caption         =   \"Main & <more>\"",
      "   Begin VB.CommandButton cmdGo ",
      "      Caption         =   \"&Go\"",  // 5
      "      Index           =   2",
      "   End",
      "   Begin VB.Menu mnuFile ",
      "      Caption         =   \"&File\"",
      "      Begin VB.Menu mnuOpen ",  // 10
      "         Caption         =   \"&Open\"",
      "      End",
      "   End",
      "End",
      "Attribute VB_Name = \"Main\"",  // 15
      "Private Sub cmdGo_Click(Index As Integer)",
      "End Sub",
  });
  const std::string page =
      pageOf(memberOf(vb::MemberKind::Form, "Forms/Main.frm"), text, "files/Forms/Main.frm.html");

  const std::string tree = between(page, "<ul class=\"controls\">", "</ul>\n</li>\n</ul>");
  EXPECT_TRUE(contains(tree, "<span class=\"ctl-type\">VB.Form</span> <a class=\"line-link\" href=\"#L2\">Main</a> "
                             "<q>Main &amp; &lt;more&gt;</q>"))
      << tree;
  EXPECT_TRUE(contains(tree, "VB.CommandButton</span> <a class=\"line-link\" href=\"#L4\">cmdGo</a> (2) <q>&amp;Go</q>"));
  EXPECT_TRUE(contains(tree, "<li class=\"menu\"><span class=\"ctl\" id=\"ctl-mnuFile\"><span class=\"ctl-type\">Menu</span> "
                             "<a class=\"line-link\" href=\"#L8\">mnuFile</a>"));
  EXPECT_LT(page.find("mnuFile"), page.find("mnuOpen"));

  // The header's lines inside the folded block; the code after it numbered on from there.
  const std::string designer = between(page, "<details class=\"designer\">", "</details>");
  ASSERT_NE(designer, "");
  EXPECT_TRUE(contains(designer, "id=\"L1\""));
  EXPECT_TRUE(contains(designer, "id=\"L14\""));
  EXPECT_FALSE(contains(designer, "id=\"L15\""));
  EXPECT_TRUE(contains(page, "</details>\n<pre class=\"src\" tabindex=\"0\">"
                             "<span class=\"ch\"><span id=\"L15\" style=\"counter-reset:ln 14\">"));
  EXPECT_TRUE(contains(page, "<a class=\"home\" href=\"../../index.html\">Demo</a>"));
  EXPECT_TRUE(contains(page, "href=\"../../assets/site.css\""));
  EXPECT_TRUE(contains(page, "<body data-root=\"../../\">"));
}

// Each declaration's anchor is its name where that is free: never an id the page holds of
// its own (the main landmark, the search box, a section, a control of the tree), a line's,
// another declaration's or an empty one, and a name's characters that HTML cannot carry
// are "_" in it.
TEST(MemberPage, EachDeclarationsAnchorIsAnIdOfItsOwn) {
  const struct {
    const char* code;  // after a form's header with a control "a": its first line is line 7
    std::vector<std::pair<int, std::string>> anchors;  // each declaration's line and anchor
  } cases[] = {
      {"Sub main()\r\nEnd Sub", {{7, "main-2"}}},
      {"Sub search()\r\nEnd Sub\r\nSub Main()\r\nEnd Sub", {{7, "search-2"}, {9, "Main"}}},
      {"Sub L5()\r\nEnd Sub\r\nSub L12x()\r\nEnd Sub", {{7, "L5-2"}, {9, "L12x"}}},
      {"Sub A()\r\nEnd Sub\r\nSub A()\r\nEnd Sub", {{7, "A"}, {9, "A-2"}}},  // a damaged module
      {"Sub A\xC2\x81()\r\nEnd Sub\r\nSub A_()\r\nEnd Sub\r\nSub \xC2\x85()\r\nEnd Sub",
       {{7, "A_"}, {9, "A_-2"}, {11, "_"}}},
      // A damaged line that names what it implements like a control's id.
      {"Implements ctl-a\r\nImplements sec-controls", {{7, "_ctl-a"}, {8, "sec-controls-2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text = "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin VB.TextBox a\r\n   End\r\nEnd\r\n"
                             "Attribute VB_Name = \"F\"\r\n" + std::string(c.code) + "\r\n";
    const std::string page = pageOf(memberOf(vb::MemberKind::Form, "F.frm"), text, "files/F.frm.html");
    for (const auto& [line, anchor] : c.anchors)
      EXPECT_TRUE(contains(between(page, "<span id=\"L" + std::to_string(line) + "\"", "\n"),
                           " id=\"" + anchor + "\""))
          << anchor;
    const auto ids = idsOf(page);
    const std::set<std::string> idSet(ids.begin(), ids.end());
    EXPECT_EQ(idSet.size(), ids.size());
    EXPECT_FALSE(idSet.contains(""));
    for (std::size_t at = page.find("href=\"#"); at != std::string::npos; at = page.find("href=\"#", at + 1)) {
      const std::string id = page.substr(at + 7, page.find('"', at + 7) - at - 7);
      EXPECT_TRUE(idSet.contains(id)) << id;
    }
  }
}

TEST(MemberPage, NamesWithMarkupAreEscapedEverywhere) {
  // A model made by hand: a parser never gives such names, but the page must not trust it.
  vb::Module module;
  module.name = "A<b>&\"'";
  module.lineCount = 1;
  vb::Declaration d;
  d.kind = vb::DeclKind::Sub;
  d.name = "x<y>&\"'";
  d.signature = "Sub x<y>&\"'()";
  d.line = 1;
  d.doc = {"says <hi> & \"bye\""};
  module.declarations.push_back(d);
  const vb::Member member = memberOf(vb::MemberKind::Module, "M.bas");
  std::string page;
  // The source text has the plain name x, so the markup looked for below can only come from the
  // module, the declaration and the project's name.
  writeMemberPage(page, MemberPageInput{member, module, "Sub x()\r\n", "files/M.bas.html", "P<&>\"'"});

  // In text only <, > and & are escaped and quotes stay as they are. The title takes the file's
  // name and the heading below takes the module's name.
  EXPECT_TRUE(contains(page, "<title>M.bas – P&lt;&amp;&gt;\"'</title>")) << page.substr(0, 400);
  EXPECT_TRUE(contains(page, "<h1>A&lt;b&gt;&amp;\"'</h1>"));
  EXPECT_TRUE(contains(page, ">x&lt;y&gt;&amp;\"'</a>"));
  // Inside an attribute the quotes are escaped too, since a bare one would end the id's value in
  // the middle of the name.
  EXPECT_TRUE(contains(page, "<a id=\"x&lt;y&gt;&amp;&quot;&#39;\"></a>"));
  EXPECT_TRUE(contains(page, "<code>Sub x&lt;y&gt;&amp;\"'()</code>"));
  EXPECT_TRUE(contains(page, "says &lt;hi&gt; &amp; \"bye\""));
  // No raw tag from a name may turn up in any part of the page, including parts that the checks
  // above do not look at.
  EXPECT_FALSE(contains(page, "<y>"));
  EXPECT_FALSE(contains(page, "<b>"));
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// A long source comes in blocks of lines that each number their own lines from where the
// block before ended, so that numbers run on however many blocks the browser skips.
TEST(MemberPage, ALongSourceIsWrittenInBlocksThatNumberOnFromTheBlockBefore) {
  std::string text;
  // 450 lines fill two blocks of 200 and leave a third with 50, so a short last block is covered
  // as well.
  for (int n = 1; n <= 450; ++n) text += "x = " + std::to_string(n) + "\r\n";
  const std::string page = pageOf(memberOf(vb::MemberKind::Module, "M.bas"), text);
  for (int first : {1, 201, 401})
    EXPECT_TRUE(contains(page, "<span class=\"ch\"><span id=\"L" + std::to_string(first) +
                                   "\" style=\"counter-reset:ln " + std::to_string(first - 1) +
                                   "\">"))
        << first;
  std::size_t blocks = 0;
  for (std::size_t p = page.find("class=\"ch\""); p != std::string::npos; p = page.find("class=\"ch\"", p + 1))
    ++blocks;
  EXPECT_EQ(blocks, 3u);
  // The last line of the short block still has its own text under its own id.
  EXPECT_EQ(lineText(page, 450).value_or(""), "x = 450");
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The entries of the page's "On this page", each as "text -> #id".
std::vector<std::string> tocOf(const std::string& page) {
  const std::string nav = between(page, "<nav class=\"toc\" aria-label=\"On this page\">", "</nav>");
  std::vector<std::string> entries;
  for (std::size_t at = nav.find("<li>"); at != std::string::npos; at = nav.find("<li>", at + 1)) {
    const std::size_t href = nav.find("href=\"", at) + 6;
    entries.push_back(textContent(nav, at) + " -> " + nav.substr(href, nav.find('"', href) - href));
  }
  return entries;
}

TEST(MemberPage, OnThisPageLinksTheSectionsThePageHolds) {
  struct Case {
    const char* what;
    vb::MemberKind kind;
    std::string text;
    std::vector<std::string> toc;
  } cases[] = {
      {"a module",
       vb::MemberKind::Module,
       "Attribute VB_Name = \"M\"\r\n"
       "Const A = 1\r\nConst B = 2\r\n"
       "Public Sub Go()\r\nEnd Sub\r\n"
       "Property Get P() As Long\r\nEnd Property\r\nProperty Let P(v As Long)\r\nEnd Property\r\n",
       {"Attributes 1 -> #sec-attributes", "Properties 1 -> #sec-properties", "Methods 1 -> #sec-methods",
        "Constants 2 -> #sec-constants", "Source 9 lines -> #sec-source"}},
      {"a form with its wiring",
       vb::MemberKind::Form,
       "VERSION 5.00\r\n"
       "Begin VB.Form F\r\n"
       "   Begin VB.CommandButton cmdGo\r\n"
       "   End\r\n"
       "End\r\n"
       "Attribute VB_Name = \"F\"\r\n"
       "Private WithEvents mConn As ADODB.Connection\r\n"
       "Private Sub cmdGo_Click()\r\nEnd Sub\r\n"
       "Private Sub cmdGone_Click()\r\nEnd Sub\r\n",
       {"Attributes 1 -> #sec-attributes", "Methods 2 -> #sec-methods", "Variables 1 -> #sec-variables",
        "Controls 2 -> #sec-controls", "WithEvents variables 1 -> #sec-withevents",
        "Handlers with no control 1 -> #sec-orphans", "Source 11 lines -> #sec-source"}},
      {"an empty module", vb::MemberKind::Module, "", {"Notes on the text 1 -> #sec-notes", "Source 0 lines -> #sec-source"}},
  };
  for (const Case& c : cases) {
    const std::string page = pageOf(memberOf(c.kind, "M.bas"), c.text);
    EXPECT_EQ(tocOf(page), c.toc) << c.what;
    // It comes before the first section, and every entry names an id of the page.
    EXPECT_LT(page.find("aria-label=\"On this page\""), page.find("<h2 id=")) << c.what;
    const auto ids = idsOf(page);
    for (const std::string& entry : tocOf(page))
      EXPECT_NE(std::find(ids.begin(), ids.end(), entry.substr(entry.find("#") + 1)), ids.end()) << entry;
  }
}

}  // namespace
}  // namespace qm::test
