#include "platform/html_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace qm {
namespace {

// Every variant of the family on the characters where they part ways.
TEST(HtmlEscape, EachVariantEscapesWhatItsPagesNeed) {
  struct Case {
    const char* in;
    const char* text;      // the site's element text
    const char* attr;      // the site's attribute value
    const char* url;       // the site's href
    const char* classic;   // the classic pages' text
    const char* target;    // the classic pages' link target
  };
  const Case cases[] = {
      {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d", "a%26b%3Cc%3Ed", "a&amp;b&lt;c&gt;d",
       "a&amp;b&lt;c&gt;d"},
      {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; &#39;a&#39;", "%22q%22%20%27a%27", "\"q\" 'a'",
       "&quot;q&quot; 'a'"},
      {"50%#1?x", "50%#1?x", "50%#1?x", "50%25%231%3Fx", "50%#1?x", "50%25%231%3Fx"},
      {"Forms/Main-1.frm_~", "Forms/Main-1.frm_~", "Forms/Main-1.frm_~", "Forms/Main-1.frm_~",
       "Forms/Main-1.frm_~", "Forms/Main-1.frm_~"},
      // Tab kept, other C0 controls and DEL left out of the site's text; the classic
      // pages keep every byte.
      {"a\tb\x01" "c\x7F", "a\tbc", "a\tbc", "a%09b%01c%7F", "a\tb\x01" "c\x7F", "a\tb\x01" "c\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text, attr, url, bytes;
    html::appendText(text, c.in);
    html::appendAttr(attr, c.in);
    html::appendUrl(url, c.in);
    appendEscapedHtml(c.in, bytes);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(attr, c.attr);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(bytes, c.classic);
    EXPECT_EQ(escapeHtml(fromUtf8(c.in)), fromUtf8(c.classic));
    EXPECT_EQ(linkTarget(fromUtf8(c.in)), fromUtf8(c.target));
  }
}

TEST(HtmlEscape, TheSiteLeavesOutC1ControlsAndNoncharactersAndIdsMarkThem) {
  std::string text;
  html::appendText(text, "a\xC2\x85" "b\xEF\xBF\xBE" "c\xEF\xB7\x90" "d\xC3\xA9");
  EXPECT_EQ(text, "abcd\xC3\xA9");
  EXPECT_EQ(html::idText("a b\xC2\x85" "c"), "a_b_c");
}

}  // namespace
}  // namespace qm
