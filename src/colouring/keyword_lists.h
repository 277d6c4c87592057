#pragma once
// The two word lists of the colourer and the colourer itself.
#include <string>

#include "colouring/rich_text_buffer.h"

namespace qm {

// Sets both lists to their texts; calling it again sets the same texts.
void loadKeywordLists();

// Each list is one text: "*", the entries joined by "*", and a closing "*", every entry in
// the capitalisation that the colourer writes back. Empty until loadKeywordLists.
const std::u16string& functionNameList();
const std::u16string& keywordList();

// Colours the Visual Basic code in `buffer`, which holds every line ended by CR LF, all
// black: a word of the function-name list turns black, a word of the keyword list dark
// blue, both take the list's capitalisation; a comment (apostrophe or Rem) turns green,
// and a Rem comment is written in lower case. The text keeps its length. On return the
// selection start is 0. Raises what a buffer operation raises.
void colourSource(RichTextBuffer& buffer);

}  // namespace qm
