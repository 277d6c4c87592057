#pragma once
// The source page of one file row: the file's code without the designer's header,
// coloured and rendered as HTML.
#include <string_view>

#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"
#include "colouring/rtf_to_html.h"

namespace qm {

class InputGuard;
class MainView;

// Writes the source page of `sourcePath` to `pagePath` through `buffer`: the code is put
// into the buffer and coloured with `lists`, saved as RTF into the page's file, loaded
// back as plain text and converted, which sets `slots`. A module (".bas") loses its first line, every other file all lines
// up to and including the header's last line ("Attribute VB_Exposed = False" or
// "= True", in any letter case). On any failure marks row `row` Error and returns; on
// success leaves the row's status as it is. Never writes over one of `inputs`, which
// hold the source file itself.
void writeSourcePage(MainView& view, RichTextBuffer& buffer, const WordLists& lists,
                     ColourSlots& slots, std::u16string_view sourcePath,
                     std::u16string_view pagePath, int row, const InputGuard& inputs);

}  // namespace qm
