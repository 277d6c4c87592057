/*
 * Turns a run's problems into lines of text in a dockable list and copies them to the clipboard.
 * Each call to setProblems() replaces the whole list, and both copy commands read the text back
 * from the list's items, so no separate copy of the problems is kept.
 */
#include "ui/problems_panel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QStringList>
#include <QStyle>

namespace qm {

ProblemsPanel::ProblemsPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("&Problems"), parent), list_(new QListWidget(this)) {
  // QMainWindow::saveState() and restoreState() recognise a dock by its object name, so changing
  // it loses a saved position.
  setObjectName(QStringLiteral("problems"));
  list_->setObjectName(QStringLiteral("problemList"));
  list_->setAccessibleName(QStringLiteral("Problems of the last run"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setUniformItemSizes(true);
  // Cutting the middle keeps the severity and the end of the message in sight; the item's tooltip
  // has the full line.
  list_->setTextElideMode(Qt::ElideMiddle);

  copy_ = new QAction(QStringLiteral("&Copy"), list_);
  copy_->setShortcut(QKeySequence::Copy);
  // The shortcut acts only while the list itself has the focus, leaving Ctrl+C to other widgets.
  copy_->setShortcutContext(Qt::WidgetShortcut);
  copy_->setEnabled(false);
  connect(copy_, &QAction::triggered, this, &ProblemsPanel::copySelected);
  copyAll_ = new QAction(QStringLiteral("Copy &All"), list_);
  copyAll_->setEnabled(false);
  connect(copyAll_, &QAction::triggered, this, &ProblemsPanel::copyAll);
  list_->addAction(copy_);
  list_->addAction(copyAll_);
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { copy_->setEnabled(!list_->selectedItems().isEmpty()); });

  setWidget(list_);
}

QString ProblemsPanel::lineOf(const Problem& problem) {
  return (problem.severity == Severity::Warning ? QStringLiteral("Warning: ")
                                                : QStringLiteral("Error: ")) +
         QString::fromStdU16String(problemText(problem));
}

void ProblemsPanel::setProblems(const std::vector<Problem>& problems) {
  const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  list_->clear();
  for (const Problem& problem : problems) {
    auto* item = new QListWidgetItem(problem.severity == Severity::Warning ? warning : error,
                                     lineOf(problem));
    item->setToolTip(item->text());
    list_->addItem(item);
  }
  copyAll_->setEnabled(list_->count() > 0);
  // The new items start unselected, so Copy waits for a selection.
  copy_->setEnabled(false);
}

int ProblemsPanel::count() const { return list_->count(); }

void ProblemsPanel::copySelected() {
  QStringList lines;
  // Walking the rows gives the order shown, which selectedItems() does not promise.
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->isSelected()) lines << list_->item(row)->text();
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void ProblemsPanel::copyAll() {
  QStringList lines;
  for (int row = 0; row < list_->count(); ++row) lines << list_->item(row)->text();
  // With an empty list the clipboard keeps what it held.
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

}  // namespace qm
