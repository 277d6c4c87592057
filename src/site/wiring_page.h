#pragma once
// The wiring of a member with a designer: its control tree, each control with the event
// handlers of the code beside it, and the handlers whose control is gone.
#include <string>

#include "vb/model.h"
#include "vb/wiring.h"

namespace qm::site {

// Appends the "Controls" section of a member page (nothing for a module without a
// designer). Each control carries the id "ctl-<name>", an element of a control array
// "ctl-<name>-<index>", the first element of an array "ctl-<name>" as well. No other id of
// the page has a letter after "ctl-" (declaration names have no "-"; a repeated one gets
// "-2", "-3", ...), so these cannot clash with them.
// The handlers with no control are those `orphans` tells apart (see vb::wire).
// The section's headings have the ids "sec-controls", "sec-withevents" and "sec-orphans";
// what it wrote is counted in the result, for the page's table of contents.
struct ControlTreeCounts {
  int controls = 0;   // the member itself included; 0 when there is no tree
  int variables = 0;  // WithEvents variables
  int orphans = 0;    // handlers with no control
};
ControlTreeCounts writeControlTree(std::string& out, const vb::Module& module,
                                   const vb::OrphanRule& orphans = {});

}  // namespace qm::site
