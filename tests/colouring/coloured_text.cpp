/*
 * Turns coloured output into plain values the tests can compare, and makes random input for them.
 * A RichTextBuffer becomes one letter per byte, while page HTML becomes UTF-16 text with a
 * parallel vector of colours in the buffer's own number layout, red in the low byte. pageBody
 * takes the frame off a page, which leaves the markup readHtml can read. generateLines draws on
 * the shared word lists and on the caller's engine alone, so the engine's state decides the lines
 * it gives.
 */
#include "coloured_text.h"

#include <gtest/gtest.h>

#include "colouring/keyword_lists.h"
#include "platform/text.h"

namespace qm::test {

namespace {

// "FF8000" parses to 0xFF8000; red 0xFF moves to the low byte, green 0x80 stays in the middle and
// blue 0 goes to the top, which gives 0x0080FF.
std::uint32_t htmlColourValue(std::u16string_view hex) {
  std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(toUtf8(hex), nullptr, 16));
  // "#RRGGBB" to red + 256 * green + 65536 * blue.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace

const WordLists& loadedLists() {
  // Built on the first call and then shared by every caller, so the lists are loaded once per run
  // and handed out as const.
  static const WordLists lists = [] {
    WordLists loaded;
    loaded.load();
    return loaded;
  }();
  return lists;
}

std::string bytesOf(std::u16string_view text) {
  std::string bytes;
  appendWindows1252(text, bytes);
  return bytes;
}

std::u16string textOf(const RichTextBuffer& buffer) { return decodeWindows1252(buffer.text()); }

std::vector<std::u16string> listEntries(const std::u16string& list) {
  std::vector<std::u16string> entries;
  // Starts behind the leading star; each later star ends an entry, so the closing star is what
  // delivers the last one. "*If*In*" gives "If" (1 to 3) and "In" (4 to 6), then the search from 7
  // finds nothing. An empty list gives no entries.
  std::size_t start = 1;
  for (std::size_t end; (end = list.find(u'*', start)) != std::u16string::npos; start = end + 1)
    entries.push_back(list.substr(start, end - start));
  return entries;
}

std::string colourCodes(const RichTextBuffer& buffer) {
  std::string codes;
  // CR and LF count as characters here and get a letter each, so the codes line up with the
  // buffer's offsets.
  for (std::size_t p = 0; p < buffer.size(); ++p) {
    switch (buffer.colourAt(p)) {
      case kBlack:
        codes += '.';
        break;
      case kKeywordBlue:
        codes += 'k';
        break;
      case kCommentGreen:
        codes += 'c';
        break;
      default:
        codes += '?';
    }
  }
  return codes;
}

ColouredText readHtml(std::u16string_view html) {
  static constexpr std::u16string_view kFontStart = u"<FONT COLOR=\"#";
  ColouredText out;
  std::vector<std::uint32_t> fonts;
  // Gives each character the colour of the innermost open FONT, or black outside of them, and
  // keeps text and colours the same length.
  auto put = [&](std::u16string_view chars) {
    for (char16_t c : chars) {
      out.text += c;
      out.colours.push_back(fonts.empty() ? kBlack : fonts.back());
    }
  };
  std::size_t i = 0;
  while (i < html.size()) {
    std::u16string_view rest = html.substr(i);
    // The 8 covers six hex digits and the closing quote and bracket. The size is tested before
    // substr, which throws when its start lies past the end.
    if (rest.starts_with(kFontStart) && rest.size() >= kFontStart.size() + 8 &&
        rest.substr(kFontStart.size() + 6, 2) == u"\">") {
      fonts.push_back(htmlColourValue(rest.substr(kFontStart.size(), 6)));
      i += kFontStart.size() + 8;
    } else if (rest.starts_with(u"</FONT>")) {
      if (fonts.empty()) ADD_FAILURE() << "</FONT> without a FONT element at " << i;
      else fonts.pop_back();
      i += 7;
    } else if (rest.starts_with(u"<br>")) {
      put(u"\r\n");
      i += 4;
    } else if (rest.starts_with(u"&lt;")) {
      put(u"<");
      i += 4;
    } else if (rest.starts_with(u"&gt;")) {
      put(u">");
      i += 4;
    } else if (rest.starts_with(u"&amp;")) {
      put(u"&");
      // Stepping over the whole entity means its "&" is not read again: "&amp;lt;" comes out as
      // the text "&lt;", not as "<".
      i += 5;
    } else if (rest[0] == u'<' || rest[0] == u'>' || rest[0] == u'&') {
      ADD_FAILURE() << "unexpected markup at " << i << ": " << toUtf8(rest.substr(0, 20));
      // The stray character is kept as text, so the scan moves on and reports later trouble too.
      put(rest.substr(0, 1));
      ++i;
    } else {
      put(rest.substr(0, 1));
      ++i;
    }
  }
  return out;
}

std::u16string pageBody(std::u16string_view page) {
  static constexpr std::u16string_view kStart = u"<HTML><TITLE>Source Code</TITLE><BODY><PRE>";
  static constexpr std::u16string_view kEnd = u"</PRE></BODY></HTML>\r\n";
  // The size test keeps the unsigned subtraction in the return from wrapping if start and end were
  // to share characters.
  if (!page.starts_with(kStart) || !page.ends_with(kEnd) ||
      page.size() < kStart.size() + kEnd.size()) {
    ADD_FAILURE() << "not a source page: " << toUtf8(page.substr(0, 80));
    return {};
  }
  return std::u16string(page.substr(kStart.size(), page.size() - kStart.size() - kEnd.size()));
}


std::vector<std::u16string> generateLines(std::mt19937& random, bool fileBytes) {
  // Entries that a list holds twice stay in twice, so they are drawn twice as often.
  static const std::vector<std::u16string> words = [] {
    std::vector<std::u16string> all = listEntries(loadedLists().functionNames());
    for (auto& e : listEntries(loadedLists().keywords())) all.push_back(e);
    return all;
  }();
  static const std::u16string_view kPunctuation[] = {u"(", u")", u",", u".", u":", u"=", u"<",
                                                     u">", u"&", u"{", u"}", u"\\", u"<>", u"+",
                                                     u"1", u"42", u"&H7F", u"#If", u"#End If"};
  // The repeated single blank makes up half of the draws; the empty one lets neighbouring pieces
  // touch, so a word may run straight into a literal or another word.
  static const std::u16string_view kBlanks[] = {u" ", u" ", u" ", u"  ", u"\t", u""};
  static const std::u16string_view kHigh[] = {u"\u00e9", u"\u00fc", u"\u00f1", u"\u00df",
                                              u"\u0160", u"\u0153", u"\u0178", u"\u20ac",
                                              u"\u00a9", u"\u00ae", u"\u201c", u"\u00ff"};
  // NUL needs its length spelled out, since a view made from the bare literal would stop at it and
  // be empty.
  static const std::u16string_view kOdd[] = {std::u16string_view(u"\0", 1), u"\x0c", u"\x01",
                                             u"\u0081", u"\u009d", u"\x7f", u"\u00a0"};
  // Gives 0 to n - 1; n must be at least 1, as n - 1 would wrap at zero.
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  auto anyCase = [&](std::u16string word) {
    for (auto& c : word) {
      switch (below(3)) {
        case 0: c = toLowerChar(c); break;
        case 1: c = toUpperChar(c); break;
        default: break;
      }
    }
    return word;
  };
  auto identifier = [&] {
    static const char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
    // The first 52 characters are the letters, so an identifier starts with one; 63 adds the
    // underscore and the ten digits but leaves out the array's closing NUL.
    std::u16string id(1, kLetters[below(52)]);
    for (std::size_t k = below(8); k > 0; --k) id += kLetters[below(63)];
    if (below(6) == 0) id += kHigh[below(std::size(kHigh))];
    return id;
  };
  // Free text of a literal or comment: anything but a line end.
  auto freeText = [&](bool inString) {
    std::u16string text;
    for (std::size_t k = below(6); k > 0; --k) {
      switch (below(8)) {
        case 0: text += anyCase(words[below(words.size())]); break;
        case 1: text += kPunctuation[below(std::size(kPunctuation))]; break;
        case 2: text += kHigh[below(std::size(kHigh))]; break;
        case 3: text += inString ? u"\"\"" : u"\""; break;
        case 4: text += u"'"; break;
        case 5: if (fileBytes) text += kOdd[below(std::size(kOdd))]; break;
        default: text += identifier(); break;
      }
      text += kBlanks[below(std::size(kBlanks))];
    }
    return text;
  };

  std::vector<std::u16string> lines(below(25));
  for (auto& line : lines) {
    for (std::size_t pieces = below(10); pieces > 0; --pieces) {
      std::size_t kind = below(20);
      if (kind < 6) {
        line += anyCase(words[below(words.size())]);
      } else if (kind < 9) {
        line += identifier();
      } else if (kind < 12) {
        line += kPunctuation[below(std::size(kPunctuation))];
      } else if (kind < 14) {
        line += u"\"" + freeText(true) + u"\"";
      } else if (kind == 14) {
        line += kHigh[below(std::size(kHigh))];
      } else if (kind == 15 && fileBytes) {
        // Without fileBytes this kind adds only the blank below, as do kind 19 and three in four
        // of kind 18.
        line += kOdd[below(std::size(kOdd))];
      } else if (kind == 16) {
        line += u"'" + freeText(false);
        // A comment takes the rest of the line, so no piece may follow it.
        break;
      } else if (kind == 17) {
        line += anyCase(u"Rem") + (below(3) == 0 ? u"" : u" " + freeText(false));
        break;
      } else if (kind == 18 && below(4) == 0) {
        line += u"\"" + freeText(false);  // a literal that is never closed
        break;
      }
      line += kBlanks[below(std::size(kBlanks))];
    }
  }
  return lines;
}

}  // namespace qm::test
