#pragma once
// The user's settings of the tool: an INI file on every system, so that one settings path
// (QSettings::setPath) places it anywhere, for tests too.
#include <QSettings>
#include <QString>

namespace qm {

class ToolSettings final : public QSettings {
 public:
  ToolSettings()
      : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Source Quillmark"),
                  QStringLiteral("source-quillmark")) {}
};

}  // namespace qm
