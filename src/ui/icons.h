#pragma once
// The window's images: SVG files of our own in the program's resources, so that they stay
// sharp at every size and pixel ratio.
#include <QIcon>

#include "project/project_state.h"

namespace qm::icons {

// The row icon of a status ("unread", "writing", "ok", "error"). Each has its own outline
// as well as its own colour, so the four are told apart at a glance.
QIcon statusIcon(FileStatus status);

// The images of the toolbar buttons: 1 New, 2 Open, 3 Document, 4 Make Site. Any other
// number gives a null icon.
QIcon toolbarIcon(int button);

// The window's own icon: a page of coloured code lines with a quill across it.
QIcon windowIcon();

}  // namespace qm::icons
