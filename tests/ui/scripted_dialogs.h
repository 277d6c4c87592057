#pragma once
// Dialog answers given in advance, and the window under test with the process-wide state
// reset around it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docgen/folder_chooser.h"
#include "platform/input_guard.h"
#include "project/project_state.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace qm::test {

class ScriptedDialogs final : public Dialogs {
 public:
  struct FolderCall {
    QWidget* owner = nullptr;
    std::u16string title;
    FolderLocation initial;
    FolderLocation root;
  };

  // The next answers of the Open dialog and the folder chooser; empty text, or none left,
  // is a cancel.
  std::deque<QString> openAnswers;
  std::deque<QString> folderAnswers;
  // Runs while the folder chooser would be open.
  std::function<void()> whileChoosing;

  int openCalls = 0;
  std::vector<FolderCall> folderCalls;
  QStringList messages;

  QString openProjectFile(QWidget*) override {
    ++openCalls;
    return next(openAnswers);
  }

  std::u16string chooseFolder(QWidget* owner, const std::u16string& title,
                              const FolderLocation& initial, const FolderLocation& root) override {
    folderCalls.push_back({owner, title, initial, root});
    if (whileChoosing) whileChoosing();
    return next(folderAnswers).toStdU16String();
  }

  void message(QWidget*, const QString& text) override { messages << text; }

 private:
  static QString next(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A fresh window on a fresh process state: the project record emptied, no input files
// remembered. The window's Load resets the project as at program start.
struct WindowFixture {
  WindowFixture() {
    projectState() = ProjectState{};
    clearProtectedInputs();
    form = std::make_unique<Form1>(dialogs);
  }
  ~WindowFixture() {
    form.reset();
    clearProtectedInputs();
  }
  ScriptedDialogs dialogs;
  std::unique_ptr<Form1> form;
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

}  // namespace qm::test
