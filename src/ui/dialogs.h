#pragma once
// The dialogs the main window asks the user with. They sit behind this interface so that
// tests can answer them in advance instead of waiting on a modal dialog.
#include <QString>
#include <QStringList>

#include <string>

#include "docgen/folder_chooser.h"
#include "window/messages.h"

class QWidget;

namespace qm {

// The application's title: the window's first caption and the title of its messages.
inline constexpr char16_t kAppTitle[] = u"Source Quillmark";

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The project file the user picks in the Open dialog, as a full path; empty text when
  // the user cancels.
  virtual QString openProjectFile(QWidget* owner) = 0;

  // The folder the user picks in File > Open Folder, as a full path; empty text when the
  // user cancels.
  virtual QString openFolder(QWidget* owner) = 0;

  // The output folder chooser: the chosen folder's path, or empty text (browseForFolder,
  // which also says what `suggestedName` does).
  virtual std::u16string chooseFolder(QWidget* owner, const std::u16string& title,
                                      const FolderLocation& initial, const FolderLocation& root,
                                      const std::u16string& suggestedName = {}) = 0;

  // A modal message titled "Source Quillmark" with an OK button and the icon of its kind.
  virtual void message(QWidget* owner, const QString& text, window::MessageKind kind) = 0;

  // A modal Yes/No question titled "Source Quillmark", the icon of its kind; `details`, when
  // not empty, can be unfolded below it; Yes is the default button unless `yesByDefault` is
  // false (a question whose Yes may replace a user's file). True when the user answers Yes.
  virtual bool question(QWidget* owner, const QString& text, const QString& details,
                        window::MessageKind kind = window::MessageKind::Question,
                        bool yesByDefault = true) = 0;

  // Opens a local file (a page of the site) with the program the system gives it, the
  // browser; false when the system could not start one.
  virtual bool openInBrowser(const QString& path) = 0;
};

// The Open dialog's filters, in the order shown; the first is selected.
QStringList projectFileFilters();

// The dialogs of the window system. The Open dialog starts in the folder of the file
// picked last (kept between sessions), else in the home folder. The text of a message or a
// question can be selected and copied (an error to pass on, say).
class SystemDialogs final : public Dialogs {
 public:
  QString openProjectFile(QWidget* owner) override;
  QString openFolder(QWidget* owner) override;
  std::u16string chooseFolder(QWidget* owner, const std::u16string& title,
                              const FolderLocation& initial, const FolderLocation& root,
                              const std::u16string& suggestedName = {}) override;
  void message(QWidget* owner, const QString& text, window::MessageKind kind) override;
  bool question(QWidget* owner, const QString& text, const QString& details,
                window::MessageKind kind = window::MessageKind::Question,
                bool yesByDefault = true) override;
  bool openInBrowser(const QString& path) override;
};

}  // namespace qm
