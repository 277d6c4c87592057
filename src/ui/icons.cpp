/*
 * Turns a row status or a toolbar button number into an icon read from the program's built-in
 * resources, which are registered before the first icon is loaded.
 */
#include "ui/icons.h"

#include <QString>

// The resources of a static library are registered by name, outside any namespace.
static void registerIconResources() {
  // The static's initialiser runs once, however many icons are asked for. Without this call, the
  // linker may leave the library's resources out and the icon paths would find nothing.
  static const bool registered = [] {
    Q_INIT_RESOURCE(icons);
    return true;
  }();
  (void)registered;
}

namespace qm::icons {

namespace {

QIcon fromResource(const char* name) {
  registerIconResources();
  return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name));
}

}  // namespace

QIcon statusIcon(FileStatus status) {
  switch (status) {
    case FileStatus::Listed: break;
    case FileStatus::Writing: return fromResource("writing.svg");
    case FileStatus::Ok: return fromResource("ok.svg");
    case FileStatus::Error: return fromResource("error.svg");
  }
  // Listed breaks out of the switch to here, and so does a value outside the enumerators.
  return fromResource("unread.svg");
}

QIcon toolbarIcon(int button) {
  switch (button) {
    case 1: return fromResource("new.svg");
    case 2: return fromResource("open.svg");
    case 3: return fromResource("document.svg");
    case 4: return fromResource("site.svg");
    default: return {};
  }
}

QIcon windowIcon() { return fromResource("source-quillmark.svg"); }

}  // namespace qm::icons
