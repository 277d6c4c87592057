#pragma once
// The colourer of a source page's Visual Basic code.
#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"

namespace qm {

// Colours the Visual Basic code in `buffer`, which holds every line ended by CR LF, all
// black: a word of the function-name list turns black, a word of the keyword list dark
// blue, both take the list's capitalisation; a comment (apostrophe or Rem) turns green,
// and a Rem comment is written in lower case. The text keeps its length. On return the
// selection start is 0. Raises what a buffer operation raises.
void colourSource(RichTextBuffer& buffer, const WordLists& lists);

}  // namespace qm
