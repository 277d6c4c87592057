// Writes tests/win32/qt_written.ini with the Qt window's settings class, once, by hand:
//   g++ -std=c++17 -fPIC make_qt_fixture.cpp $(pkg-config --cflags --libs Qt6Core) -o make_qt_fixture
//   ./make_qt_fixture qt_written.ini
// The INI reader and writer of the Windows window are checked against the file it wrote.
#include <QSettings>
#include <QStringList>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
  settings.setValue("recent/projects",
                    QStringList{"C:\\Projects\\Demo\\Demo.vbp", "/home/ann/vb/Stock, old.vbp",
                                " padded ", "Caf\u00e9 \u6771\u4eac.vbg", "quote \" here", "semi;colon",
                                "@at", "tab\there", "equals=sign", ""});
  settings.setValue("site/codePage", "windows-1251");
  settings.setValue("output/folders",
                    QStringList{"docs\tC:\\Projects\\Demo\\Demo.vbp\tC:\\Projects\\Demo docs"});
  settings.setValue("single/list", QStringList{"only"});
  settings.setValue("empty/list", QStringList{});
  settings.setValue("empty/text", "");
  settings.setValue("control/text", QString("ctl") + QChar(1) + QString("5 bell\a end"));
  settings.sync();
  return settings.status() == QSettings::NoError ? 0 : 1;
}
