#pragma once
// The ids of the Windows window's resources and commands, shared by the resource script
// and the sources.
#define QM_ICON_APP 1
#define QM_ICON_UNREAD 10
#define QM_ICON_WRITING 11
#define QM_ICON_OK 12
#define QM_ICON_ERROR 13
#define QM_ICON_NEW 14
#define QM_ICON_OPEN 15
#define QM_ICON_DOCUMENT 16
#define QM_ICON_SITE 17

#ifndef RC_INVOKED
#include "window/window_logic.h"

namespace qm::win32 {

// Menu and toolbar ids: a command's, a recent project's by its place, a code page's by its
// place in WindowLogic::codePages().
constexpr int kCommandBase = 100;
constexpr int kRecentBase = 200;
constexpr int kCodePageBase = 300;
constexpr int kControlBase = 400;  // the child windows

constexpr int commandId(window::Command command) { return kCommandBase + static_cast<int>(command); }

}  // namespace qm::win32
#endif
