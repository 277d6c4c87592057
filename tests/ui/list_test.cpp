// The list of members (its model and view) and the Problems panel.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <vector>

#include "ui/file_list.h"
#include "ui/icons.h"
#include "ui/problems_panel.h"

using namespace qm;
using window::Row;

namespace {

// The Status column as the window logic words it.
std::u16string statusText(const Row& row) {
  // siteOnly changes the text only while the status is Listed, and the reason is used only for
  // Error: an Error row with the reason "file not found" gives "Error: file not found".
  switch (row.status) {
    case FileStatus::Listed: return row.siteOnly ? u"Site only" : u"Listed";
    case FileStatus::Writing: return u"Writing";
    case FileStatus::Ok: return u"Documented";
    case FileStatus::Error: return u"Error: " + row.reason;
  }
  // Reached only by a status value outside the four cases, which gives an empty text.
  return {};
}

// Builds a row whose full path follows from the shown one: "Gone.bas" gets the path "/p/Gone.bas".
// shownPath has to be set before path is put together from it. The tests set siteOnly and project
// themselves where they need them.
Row row(const char16_t* shownPath, const char16_t* kind, FileStatus status = FileStatus::Listed,
        const char16_t* reason = u"") {
  Row r;
  r.shownPath = shownPath;
  r.path = u"/p/" + r.shownPath;
  r.kind = kind;
  r.status = status;
  r.reason = reason;
  return r;
}

// QIcon has no comparison of its own, so two icons are compared by their pixels. Converting both
// to one format keeps a difference in pixel format from counting as a difference in the picture.
QImage rendered(const QIcon& icon) {
  return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The model rows in the order the view shows them.
QList<int> shownOrder(const FileListView& view) {
  // The view's own model is the sorting proxy, so its row numbers are places on the screen.
  // Mapping each back to the source gives the model row: {1, 3, 0, 2} means that model row 1
  // stands at the top.
  QList<int> rows;
  const QAbstractItemModel* shown = view.model();
  for (int i = 0; i < shown->rowCount(); ++i)
    rows << view.sortedRows()->mapToSource(shown->index(i, 0)).row();
  return rows;
}

// The row the last signal gave; -2 when there was none.
int lastRow(const QSignalSpy& spy) { return spy.isEmpty() ? -2 : spy.last()[0].toInt(); }

// Clicks a header section as the user does.
void clickHeader(FileListView& view, int column) {
  QHeaderView* head = view.header();
  // The middle of the section is well away from its edges, where a press would start resizing the
  // column instead of sorting.
  const QPoint at(head->sectionViewportPosition(column) + head->sectionSize(column) / 2,
                  head->height() / 2);
  // The click goes to the viewport because a header is a scroll area, and its viewport is what
  // receives the mouse events.
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

// Qt Test runs the private slots one by one as tests. The tests with a model declare the rows
// first, then the model, then any view: the model is given a pointer to the rows, and locals are
// destroyed in reverse order, so the rows outlive their users.
class ListTest : public QObject {
  Q_OBJECT

 private slots:
  void columnsAndRoles();
  void iconOfEachStatus();
  void pushTellsTheViewOfWhatChanged();
  void viewSortsAndSignalsModelRows();
  void menuKeyAsksOnce();
  void problemsPanelCopies();
};

// Checks what the model answers for three rows that differ where the answers branch: a row only
// the site has, a failed one with a reason, and a documented one with a project.
void ListTest::columnsAndRoles() {
  std::vector<Row> rows{row(u"Forms/Main.frm", u"Form"),
                        row(u"Gone.bas", u"Module", FileStatus::Error, u"file not found"),
                        row(u"Util.cls", u"Class", FileStatus::Ok)};
  rows[0].siteOnly = true;
  rows[2].project = u"Tools";
  FileListModel model(statusText);
  model.setRows(&rows);

  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(model.columnCount(), 4);
  QStringList headers;
  for (int c = 0; c < model.columnCount(); ++c)
    headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  QCOMPARE(headers, QStringList({"Name", "Kind", "Project", "Status"}));

  // What one row has to give: the four columns, then the roles asked of its Name cell. An empty
  // project is left out of the accessible text, with no stray comma, and a reason is added to the
  // tool tip after the path.
  struct Expected {
    QStringList columns;
    QString toolTip;
    QString accessible;
    bool italic;
  };
  const Expected expected[] = {
      {{"Forms/Main.frm", "Form", "", "Site only"}, "/p/Forms/Main.frm",
       "Forms/Main.frm, Form, Site only", true},
      {{"Gone.bas", "Module", "", "Error: file not found"}, "/p/Gone.bas: file not found",
       "Gone.bas, Module, Error: file not found", false},
      {{"Util.cls", "Class", "Tools", "Documented"}, "/p/Util.cls",
       "Util.cls, Class, Tools, Documented", false},
  };
  for (int r = 0; r < 3; ++r) {
    const Expected& e = expected[r];
    QStringList shown;
    for (int c = 0; c < 4; ++c) shown << model.data(model.index(r, c), Qt::DisplayRole).toString();
    QCOMPARE(shown, e.columns);
    const QModelIndex name = model.index(r, 0);
    QCOMPARE(model.data(name, Qt::ToolTipRole).toString(), e.toolTip);
    QCOMPARE(model.data(name, Qt::AccessibleTextRole).toString(), e.accessible);
    QCOMPARE(model.data(name, Qt::AccessibleDescriptionRole).toString(), e.toolTip);
    // Only the site-only row is italic. A missing font would read as a default QFont, which is not
    // italic either, so the other rows may give none.
    QCOMPARE(model.data(name, Qt::FontRole).value<QFont>().italic(), e.italic);
    QCOMPARE(model.data(name, FileListModel::PathRole).toString(),
             QString::fromStdU16String(rows[size_t(r)].path));
    QCOMPARE(model.data(name, FileListModel::StatusRole).toInt(),
             static_cast<int>(rows[size_t(r)].status));
  }
  // The Name sorts regardless of case, the Status by status before reason.
  QCOMPARE(model.data(model.index(0, 0), FileListModel::SortRole).toString(),
           QStringLiteral("forms/main.frm"));
  // Row 2 is Ok and row 1 is Error, so the key of row 2 has to be the smaller text.
  QVERIFY(model.data(model.index(2, 3), FileListModel::SortRole).toString() <
          model.data(model.index(1, 3), FileListModel::SortRole).toString());
}

// Makes one row for each status, so that row r has the r-th status of the list, and compares the
// picture in the Name column with the one icons::statusIcon gives for it.
void ListTest::iconOfEachStatus() {
  std::vector<Row> rows;
  for (FileStatus status :
       {FileStatus::Listed, FileStatus::Writing, FileStatus::Ok, FileStatus::Error})
    rows.push_back(row(u"A.bas", u"Module", status));
  FileListModel model(statusText);
  model.setRows(&rows);
  for (int r = 0; r < 4; ++r) {
    const QIcon shown = model.data(model.index(r, 0), Qt::DecorationRole).value<QIcon>();
    QVERIFY(!shown.isNull());
    QCOMPARE(rendered(shown), rendered(icons::statusIcon(rows[size_t(r)].status)));
    // The picture belongs to the Name column alone; the Status column must give no decoration at
    // all.
    QVERIFY(!model.data(model.index(r, 3), Qt::DecorationRole).isValid());
  }
}

// Follows the signals of push through growth, no change, replacement and shrinking. As used here,
// its argument holds whether the rows were replaced, then the first and last changed row, with -1
// for none.
void ListTest::pushTellsTheViewOfWhatChanged() {
  std::vector<Row> rows{row(u"A.frm", u"Form"), row(u"B.bas", u"Module"), row(u"C.cls", u"Class")};
  FileListModel model(statusText);
  // The tester listens to the model's signals from before the first setRows and reports a broken
  // model contract, such as a row count that doesn't fit an insert, as a test failure.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.setRows(&rows);
  // The spies start after setRows, so nothing it signals enters the counts below.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  // Between pushes the model shows what it showed, though the rows have grown.
  for (int i = 0; i < 1000; ++i) rows.push_back(row(u"More.bas", u"Module"));
  rows[1].status = rows[2].status = FileStatus::Ok;
  rows[500].status = FileStatus::Writing;
  QCOMPARE(model.rowCount(), 3);

  // One insert and one change for the frame; the change reaches as far as the rows shown
  // before, all columns of them.
  model.push({false, 1, 500});
  QCOMPARE(model.rowCount(), 1003);
  QCOMPARE(inserted.size(), 1);
  // The arguments of rowsInserted are parent, first and last: 3 rows were shown and 1000 are new,
  // so the insert runs from 3 to 1002.
  QCOMPARE(inserted[0][1].toInt(), 3);
  QCOMPARE(inserted[0][2].toInt(), 1002);
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 0));
  // The range 1 to 500 is cut to 1 to 2, since row 2 was the last one shown. Row 500 comes with
  // the insert and already reads "Writing" there.
  QCOMPARE(changed[0][1].toModelIndex(), model.index(2, 3));
  QCOMPARE(model.data(model.index(500, 3)).toString(), QStringLiteral("Writing"));

  // A frame with nothing new says nothing.
  model.push({});
  QCOMPARE(inserted.size(), 1);
  QCOMPARE(changed.size(), 1);

  // Rows replaced: shown anew, whatever their number.
  rows.assign({row(u"Other.frm", u"Form")});
  model.push({true, -1, -1});
  QCOMPARE(reset.size(), 1);
  QCOMPARE(model.rowCount(), 1);
  QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Other.frm"));

  // Fewer rows without a reset would leave the view reading past their end.
  rows.clear();
  // The flag says the rows were not replaced and the range names row 0, which is gone. The model
  // has to go by the real number of rows and reset, which brings the count to 2.
  model.push({false, 0, 0});
  QCOMPARE(reset.size(), 2);
  QCOMPARE(model.rowCount(), 0);
  // A null pointer is allowed and means an empty list.
  model.setRows(nullptr);
  QCOMPARE(model.rowCount(), 0);
}

void ListTest::viewSortsAndSignalsModelRows() {
  std::vector<Row> rows{row(u"A.frm", u"Form", FileStatus::Error, u"file not found"),
                        row(u"b.bas", u"Module", FileStatus::Ok),
                        row(u"C.cls", u"Class", FileStatus::Error, u"unreadable"),
                        row(u"D.ctl", u"User control", FileStatus::Ok)};
  FileListModel model(statusText);
  model.setRows(&rows);
  FileListView view(&model);
  view.resize(600, 300);
  view.show();
  // The clicks below are aimed by header positions and visualRect, so the window has to be on
  // screen and laid out first.
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  QCOMPARE(view.objectName(), QStringLiteral("ListView1"));
  QVERIFY(view.isColumnHidden(FileListModel::ProjectColumn));
  view.setProjectColumnShown(true);
  QVERIFY(!view.isColumnHidden(FileListModel::ProjectColumn));
  QCOMPARE(shownOrder(view), QList<int>({0, 1, 2, 3}));  // the project's order at first

  clickHeader(view, FileListModel::StatusColumn);
  QCOMPARE(view.header()->sortIndicatorSection(), int(FileListModel::StatusColumn));
  // The Ok rows 1 and 3 tie and keep their model order. Among the Errors "file not found" comes
  // before "unreadable", so row 0 precedes row 2.
  QCOMPARE(shownOrder(view), QList<int>({1, 3, 0, 2}));  // Documented, then the Errors

  // A run's changes leave the rows where they are until the user sorts again.
  rows[1].status = FileStatus::Error;
  model.push({false, 1, 1});
  // Sorted afresh, row 3 would come first, as it is now the only Ok row.
  QCOMPARE(shownOrder(view), QList<int>({1, 3, 0, 2}));

  QSignalSpy current(&view, &FileListView::currentRowChanged);
  QSignalSpy activated(&view, &FileListView::rowActivated);
  const QModelIndex third = view.model()->index(2, 0);  // model row 0
  const QModelIndex top = view.model()->index(0, 0);     // model row 1
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(top).center());
  QCOMPARE(view.currentSourceRow(), 1);
  QCOMPARE(lastRow(current), 1);
  // A double click as the user's arrives: the first click, then the second as a double one.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(third).center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(third).center());
  // The single click before it must not activate: one double click gives one rowActivated.
  QCOMPARE(activated.size(), 1);
  QCOMPARE(lastRow(activated), 0);
  QCOMPARE(lastRow(current), 0);

  view.setCurrentSourceRow(3);  // shown second
  QCOMPARE(view.currentIndex().row(), 1);
  QCOMPARE(lastRow(current), 3);
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Enter);
  // One activation from the double click and one from each of the two keys make 3.
  QCOMPARE(activated.size(), 3);
  QCOMPARE(lastRow(activated), 3);
  QTest::keyClick(&view, Qt::Key_Down);
  // Down goes by the order on screen: from the second place to the third, which holds model row 0.
  QCOMPARE(lastRow(current), 0);

  // Other rows keep the order the user chose.
  rows = {row(u"Z.bas", u"Module", FileStatus::Error, u"x"),
          row(u"Y.bas", u"Module", FileStatus::Ok)};
  model.push({true, -1, -1});
  QCOMPARE(shownOrder(view), QList<int>({1, 0}));
  // Replacing the rows drops the current one, and the view has to say so with -1; lastRow would
  // give -2 had no signal come at all.
  QCOMPARE(lastRow(current), -1);

  // The third click goes back to the project's order.
  clickHeader(view, FileListModel::StatusColumn);
  clickHeader(view, FileListModel::StatusColumn);
  // The click before the replacement was the first of the three. A sort indicator section of -1
  // means no column sorts.
  QCOMPARE(view.header()->sortIndicatorSection(), -1);
  QCOMPARE(shownOrder(view), QList<int>({0, 1}));
}

// Counts how often the view asks for a menu, because one key press can reach it both as a key and
// as a context menu event.
void ListTest::menuKeyAsksOnce() {
  std::vector<Row> rows{row(u"A.frm", u"Form"), row(u"B.bas", u"Module")};
  FileListModel model(statusText);
  model.setRows(&rows);
  FileListView view(&model);
  view.resize(400, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy asked(&view, &FileListView::contextMenuAsked);

  view.setCurrentSourceRow(-1);
  QTest::keyClick(&view, Qt::Key_Menu);  // no current row: nothing to ask about
  QCOMPARE(asked.size(), 0);

  view.setCurrentSourceRow(1);
  // A key has no pointer position, so the menu is expected at the bottom left corner of the
  // current row, in screen coordinates.
  const QPoint rowCorner =
      view.viewport()->mapToGlobal(view.visualRect(view.currentIndex()).bottomLeft());
  QTest::keyClick(&view, Qt::Key_Menu);
  QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
  QCOMPARE(asked.size(), 2);
  QCOMPARE(asked[0][0].toInt(), 1);
  QCOMPARE(asked[0][1].toPoint(), rowCorner);

  // Where the platform sends the menu event ahead of the key press, the press asks no more.
  QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, QPoint(1, 1),
                            view.viewport()->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(view.viewport(), &fromKey);
  QTest::keyClick(&view, Qt::Key_Menu);
  // The event sent directly raises the count from 2 to 3, and the key click right after it adds
  // nothing.
  QCOMPARE(asked.size(), 3);
  // Lets the event loop run once, after which the Menu key counts as a new request again.
  QTest::qWait(1);
  QTest::keyClick(&view, Qt::Key_Menu);
  QCOMPARE(asked.size(), 4);

  // A right click asks about the row under the pointer.
  const QModelIndex first = view.model()->index(0, 0);
  const QPoint at = view.visualRect(first).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
  QApplication::sendEvent(view.viewport(), &click);
  QCOMPARE(asked.size(), 5);
  QCOMPARE(lastRow(asked), 0);
  QCOMPARE(asked.last()[1].toPoint(), view.viewport()->mapToGlobal(at));
}

void ListTest::problemsPanelCopies() {
  ProblemsPanel panel;
  panel.setProblems({{u"/p/A.frm", 12, Severity::Error, u"Next without For"},
                     {u"", 0, Severity::Warning, u"no startup object"}});
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  QCOMPARE(panel.objectName(), QStringLiteral("problems"));
  QCOMPARE(panel.count(), 2);
  auto* list = panel.findChild<QListWidget*>(QStringLiteral("problemList"));
  QVERIFY(list);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Error: /p/A.frm: line 12: Next without For"));
  QCOMPARE(list->item(1)->text(), QStringLiteral("Warning: no startup object"));

  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  list->setFocus();
  // Ctrl+C copies the current row only, so the second row is chosen to tell it from copying the
  // first or all.
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("Warning: no startup object"));

  // The action is found by its text, ampersand included, so a changed label makes the test fail at
  // the check below.
  QAction* copyAll = nullptr;
  for (QAction* action : list->actions())
    if (action->text() == QStringLiteral("Copy &All")) copyAll = action;
  QVERIFY(copyAll);
  copyAll->trigger();
  // The lines are joined by a newline, with none after the last.
  QCOMPARE(clipboard->text(), QStringLiteral("Error: /p/A.frm: line 12: Next without For\n"
                                             "Warning: no startup object"));

  panel.setProblems({});
  QCOMPARE(panel.count(), 0);
  // The same action is asked again, so it has to outlive the emptied list and be switched off, not
  // deleted.
  QVERIFY(!copyAll->isEnabled());
}

// Supplies a main that creates the QApplication the widgets need and runs the test class. The moc
// file is included after it because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_MAIN(ListTest)
#include "list_test.moc"
