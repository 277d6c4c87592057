#pragma once
// Dialog answers given in advance, and the window under test with the process-wide state
// reset around it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docgen/folder_chooser.h"
#include "project/project_state.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/main_window.h"

namespace qm::test {

class ScriptedDialogs final : public Dialogs {
 public:
  struct FolderCall {
    QWidget* owner = nullptr;
    std::u16string title;
    FolderLocation initial;
    FolderLocation root;
    std::u16string suggestedName;
  };

  // The next answers of the Open dialog and the folder chooser; empty text, or none left,
  // is a cancel.
  std::deque<QString> openAnswers;
  std::deque<QString> openFolderAnswers;
  std::deque<QString> folderAnswers;
  // The next answers of the Yes/No question; none left is No.
  std::deque<bool> questionAnswers;
  // Runs while the folder chooser would be open.
  std::function<void()> whileChoosing;

  int openCalls = 0;
  std::vector<FolderCall> folderCalls;
  QStringList messages;
  QStringList questions;
  QStringList questionDetails;
  // The kind of each message and question, in order, and whether Yes was the question's
  // default button.
  QList<window::MessageKind> messageKinds;
  QList<window::MessageKind> questionKinds;
  QList<bool> questionDefaults;
  // The files the window asked the browser to open; whether the browser starts.
  QStringList openedInBrowser;
  bool browserStarts = true;

  QString openProjectFile(QWidget*) override {
    ++openCalls;
    return next(openAnswers);
  }

  QString openFolder(QWidget*) override { return next(openFolderAnswers); }

  std::u16string chooseFolder(QWidget* owner, const std::u16string& title,
                              const FolderLocation& initial, const FolderLocation& root,
                              const std::u16string& suggestedName = {}) override {
    folderCalls.push_back({owner, title, initial, root, suggestedName});
    if (whileChoosing) whileChoosing();
    return next(folderAnswers).toStdU16String();
  }

  void message(QWidget*, const QString& text, window::MessageKind kind) override {
    messages << text;
    messageKinds << kind;
  }

  bool question(QWidget*, const QString& text, const QString& details,
                window::MessageKind kind = window::MessageKind::Question,
                bool yesByDefault = true) override {
    questions << text;
    questionDetails << details;
    questionKinds << kind;
    questionDefaults << yesByDefault;
    if (questionAnswers.empty()) return false;
    const bool yes = questionAnswers.front();
    questionAnswers.pop_front();
    return yes;
  }

  bool openInBrowser(const QString& path) override {
    openedInBrowser << path;
    return browserStarts;
  }

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The user's settings of the tool go to `folder` from here on, never to the real ones.
inline void settingsIn(const QString& folder) {
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// A fresh window, with a session and settings of its own, as at program start.
struct WindowFixture {
  WindowFixture() {
    settingsIn(settings.path());
    form = std::make_unique<MainWindow>(dialogs);
  }
  QTemporaryDir settings;
  ScriptedDialogs dialogs;
  std::unique_ptr<MainWindow> form;
};

inline QString exampleProject() { return QStringLiteral(QUILLMARK_EXAMPLE); }

inline QString inExampleFolder(const QString& name) {
  return QDir::toNativeSeparators(QFileInfo(exampleProject()).absolutePath() + u'/' + name);
}

// Writes a small text file (the bytes as given), creating its folder.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QString toQ(const std::u16string& text) { return QString::fromStdU16String(text); }

inline QAction* action(MainWindow& form, const char* name) {
  return form.findChild<QAction*>(QString::fromLatin1(name));
}

inline QToolButton* button(MainWindow& form, int index) {
  auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  return qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().at(index - 1)));
}

inline QStringList rowTexts(const MainWindow& form) {
  QStringList rows;
  for (int i = 1; i <= form.fileCount(); ++i) rows << toQ(form.fileText(i));
  return rows;
}

// The rows Open lists for the example: its forms, user controls and modules, which Do it
// now documents, then the members only the site documents.
inline QStringList exampleRows() {
  return {inExampleFolder("Form1.frm"), inExampleFolder("Module1.bas"),
          inExampleFolder("Gauge.ctl"), inExampleFolder("Account.cls"),
          inExampleFolder("GaugePage.pag")};
}

// Every command a user can reach but Open in Browser (on once a run wrote pages), with
// whether it is on.
inline QList<bool> commandsOn(MainWindow& form) {
  QList<bool> on;
  for (const char* name : {"mnuNew", "mnuOpen", "mnuExit", "mnudo", "mnuSite", "mnuAbout"})
    on << action(form, name)->isEnabled();
  for (const char* name : {"mnuFile", "mnuDoc", "mnuCodePage", "mnuRecent", "mnuHelp"})
    on << form.findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isEnabled();
  for (int i = 1; i <= 4; ++i) on << button(form, i)->isEnabled();
  return on;
}

inline const QList<bool> kAllOn(15, true);
// During a run: Exit and About, and the menus that hold them.
inline const QList<bool> kRunning = {false, false, true, false, false, true, true, true,
                                     false, false, true, false, false, false, false};

// What the list shows for a row (1-based) in a role.
inline QVariant shown(MainWindow& form, int row, int role) {
  const QAbstractItemModel* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"))->model();
  return list->data(list->index(row - 1, 0), role);
}

// The picture a row shows, and a state's own picture, at the list's size.
inline QImage shownIcon(MainWindow& form, int row) {
  return shown(form, row, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
}
inline QImage statusImage(FileStatus status) {
  return icons::statusIcon(status).pixmap(16, 16).toImage();
}

}  // namespace qm::test
