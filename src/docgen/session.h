#pragma once
// What a front end keeps from one command to the next: the open project's record, the
// colourer's word lists and the converter's colour slots. The window and the command line
// each own one, as long as they run, and hand it to the logic; nothing of it is kept
// anywhere else.
#include "colouring/keyword_lists.h"
#include "colouring/rtf_to_html.h"
#include "platform/read_root.h"
#include "project/project_state.h"

namespace qm {

struct Session {
  ProjectState project;
  // The folder the open project's files may be read in (none: anywhere); set when a
  // project is opened, from the user's choice or the project's checkout.
  ReadRoot readRoot;
  // Loaded by every documentation run; kept, with the slots the last page set, for the
  // next one.
  WordLists wordLists;
  ColourSlots colourSlots;
};

}  // namespace qm
