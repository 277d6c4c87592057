// The window's own widgets draw what Qt's widgets would draw in their place: the file
// list's rows, the status panel, the progress bar, also after a repaint of a part of them.
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

#include "ui/file_list.h"
#include "ui/icons.h"
#include "ui/progress_widgets.h"

using namespace qm;

namespace {

// What a shown top-level widget has on the screen, as the last repaints left it.
QImage onScreen(QWidget& window) {
  QApplication::processEvents();
  return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(
      QImage::Format_RGB32);
}

QImage part(const QImage& image, const QWidget& window, const QWidget& widget) {
  return image.copy(QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()));
}

const QStringList kPaths = {
    QStringLiteral("/work/Demo/Form1.frm"),
    QStringLiteral("/work/Demo/Module1.bas"),  // rows of one folder
    QStringLiteral("C:\\VB6\\Demo\\Form3.frm"),
    QStringLiteral("/work/Demo/trailing space.frm "),
    QStringLiteral("/home/zoë/Projekte/Café Société/Module1.bas"),
    QStringLiteral("C:/VB6/Projects/An Image Editor With A Very Long Name/Controls/Gauge.ctl"),
    QStringLiteral("relative/x.frm"),
    QStringLiteral("/tmp/\u05E9\u05DC\u05D5\u05DD/Form2.frm"),
    // Names whose glyphs reach into their neighbours' columns.
    QStringLiteral("/work/Demo/frmWaffle_jury.frm"),
    QStringLiteral("/work/Demo/AVATAR_Tyjfrvwy.ctl"),
};

// Two lists side by side with the same rows: the file list, and a QTreeWidget with Qt's
// own delegate and the same font.
struct TwoLists {
  QWidget window;
  FileList* ours = new FileList(&window);
  QTreeWidget* theirs = new QTreeWidget(&window);
  std::array<QIcon, 4> icons;

  explicit TwoLists(int width) {
    for (int i = 0; i < 4; ++i) icons[i] = icons::statusIcon(static_cast<FileStatus>(i + 1));
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QTreeWidget* list : {static_cast<QTreeWidget*>(ours), theirs}) {
      list->setHeaderLabels({QStringLiteral("File Name")});
      list->setRootIsDecorated(false);
      list->setUniformRowHeights(true);
      list->setIconSize(QSize(16, 16));
      list->setTextElideMode(Qt::ElideMiddle);
      list->setFixedWidth(width);
      list->setFocusPolicy(Qt::NoFocus);  // a focused row is left to the style
      layout->addWidget(list);
    }
    theirs->setFont(ours->font());
    for (const QString& path : kPaths) {
      ours->addTopLevelItem(new FileRow(path, 1, icons[0]));
      auto* item = new QTreeWidgetItem(QStringList{path});
      item->setIcon(0, icons[0]);
      theirs->addTopLevelItem(item);
    }
    window.resize(2 * width, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  void setStatus(int row, int status) {
    ours->setRowStatus(row, status, icons[status - 1]);
    theirs->topLevelItem(row)->setIcon(0, icons[status - 1]);
  }

  void compare() {
    const QImage screen = onScreen(window);
    QCOMPARE(part(screen, window, *ours->viewport()), part(screen, window, *theirs->viewport()));
  }
};

}  // namespace

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

  void listRowsAsQtDrawsThem_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("wide") << 600 << "Fusion" << false;
    QTest::newRow("narrow: paths elided in the middle") << 180 << "Fusion" << false;
    QTest::newRow("right to left") << 400 << "Fusion" << true;
    QTest::newRow("windows style") << 300 << "Windows" << false;
  }

  void listRowsAsQtDrawsThem() {
    QFETCH(int, width);
    QFETCH(QString, style);
    QFETCH(bool, rightToLeft);
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    TwoLists lists(width);
    lists.compare();

    // A new icon repaints the icon alone; the screen shows what a whole repaint shows.
    for (int status : {3, 4, 2}) {
      lists.setStatus(1, status);
      lists.setStatus(4, status);
      lists.compare();
    }
    // Selected, current and disabled rows.
    lists.ours->setCurrentItem(lists.ours->topLevelItem(2));
    lists.theirs->setCurrentItem(lists.theirs->topLevelItem(2));
    lists.compare();
    lists.setStatus(2, 3);
    lists.compare();
    // A row that changes its icon and is then selected, before the list repaints.
    lists.setStatus(5, 2);
    lists.ours->setCurrentItem(lists.ours->topLevelItem(5));
    lists.theirs->setCurrentItem(lists.theirs->topLevelItem(5));
    lists.compare();
    lists.ours->setEnabled(false);
    lists.theirs->setEnabled(false);
    lists.compare();
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }

  void listIconsFollowChangesOfPalette() {
    TwoLists lists(400);
    lists.setStatus(1, 3);
    lists.compare();
    QPalette palette = lists.window.palette();
    palette.setColor(QPalette::Base, QColor(0xf0, 0xe0, 0xc0));
    lists.window.setPalette(palette);
    lists.compare();
    lists.setStatus(1, 2);
    lists.setStatus(2, 3);
    lists.compare();
  }

  void listFollowsChangesOfStyleAndAlignment() {
    TwoLists lists(400);
    lists.setStatus(1, 3);
    lists.compare();
    // A new style places the icon anew; a changed icon repaints where the style puts it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    lists.compare();
    lists.setStatus(1, 4);
    lists.compare();
    // Paths aligned to the right.
    for (QTreeWidget* list : {static_cast<QTreeWidget*>(lists.ours), lists.theirs})
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    lists.compare();
  }

  void listRepaintsOnlyTheIconOfAChangedRow() {
    TwoLists lists(400);
    onScreen(lists.window);
    struct Painted : QObject {
      QRegion region;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
      }
    } painted;
    lists.ours->viewport()->installEventFilter(&painted);
    lists.setStatus(3, 3);
    onScreen(lists.window);
    const QRect row = lists.ours->visualItemRect(lists.ours->topLevelItem(3));
    QVERIFY(!painted.region.isEmpty());
    QVERIFY(row.contains(painted.region.boundingRect()));
    QVERIFY(painted.region.boundingRect().width() < row.width() / 4);
  }

  void statusPanelAsALabelDrawsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("idle") << "Idle";
    QTest::newRow("a run") << "Finishing File 1234 of 10000";
    QTest::newRow("markup stays text") << "Reading <b>Line</b> 7 & more";
    QTest::newRow("empty") << "";
  }

  void statusPanelAsALabelDrawsIt() {
    QFETCH(QString, text);
    QStatusBar bar;
    auto* ours = new StatusPanel(QStringLiteral("Idle"), &bar);
    auto* theirs = new QLabel(QStringLiteral("Idle"), &bar);
    theirs->setTextFormat(Qt::PlainText);
    theirs->setFont(ours->font());
    bar.addWidget(ours, 1);
    bar.addWidget(theirs, 1);
    bar.resize(500, 30);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(ours->sizeHint().height(), theirs->sizeHint().height());
    const auto show = [&](const QStringList& texts) {
      for (const QString& t : texts) {
        ours->setText(t);
        theirs->setText(t);
      }
      QCOMPARE(ours->text(), texts.back());
      const QImage screen = onScreen(bar);
      QCOMPARE(QAccessible::queryAccessibleInterface(ours)->text(QAccessible::Name), texts.back());
      QCOMPARE(part(screen, bar, *ours), part(screen, bar, *theirs));
    };
    show({text});
    show({QStringLiteral("Writing File 1 of 2")});
    show({text});
    // The texts of a run, four per file, the last shown: only their ends change.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 20, 21, 99, 100, 101, 7}) {
      const QString of = QStringLiteral(" File %1 of 100").arg(i);
      show({QStringLiteral("Writing") + of, QStringLiteral("Coloring") + of,
            QStringLiteral("Documenting") + of, QStringLiteral("Finishing") + of});
    }
    // Texts held for a run's yields: each file's last shows at the yield, and the text
    // that waits when the hold ends shows when events are next processed.
    ours->holdNewTexts(true);
    for (int i : {7, 8, 9, 10}) {
      const QString of = QStringLiteral(" File %1 of 100").arg(i);
      for (const QString& t : {QStringLiteral("Writing") + of, QStringLiteral("Finishing") + of}) {
        ours->setText(t);
        theirs->setText(t);
      }
      ours->showNewText();
      const QImage screen = onScreen(bar);
      QCOMPARE(part(screen, bar, *ours), part(screen, bar, *theirs));
    }
    ours->setText(QStringLiteral("Done"));
    theirs->setText(QStringLiteral("Done"));
    ours->holdNewTexts(false);
    show({QStringLiteral("Done")});
    show({QStringLiteral("Finishing File 7 of 100"), QStringLiteral("Finishing File 7 of 100 é")});
    // Letters whose ink reaches beyond their advance, next to the part that changes.
    show({QStringLiteral("Reading fjord_y/j.bas")});
    show({QStringLiteral("Reading fjord_W/j.bas")});
    show({QStringLiteral("Reading fjord_WW/j.bas")});
    show({QStringLiteral("Done")});
    show({text});
    ours->setEnabled(false);
    theirs->setEnabled(false);
    show({QStringLiteral("Finishing File 8 of 100")});
  }

  void progressBarAsQtDrawsIt() {
    // A toolbar of a colour of its own, so that what lies beneath the bars shows.
    QToolBar window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xd0, 0xe8, 0xd0));
    window.setPalette(palette);
    auto* picture = new QWidget(&window);
    auto* layout = new QHBoxLayout(picture);
    auto* ours = new ProgressBar(picture);
    auto* theirs = new QProgressBar(picture);
    for (QProgressBar* bar : {static_cast<QProgressBar*>(ours), theirs}) {
      bar->setTextVisible(false);
      bar->setFixedSize(300, 17);
      layout->addWidget(bar);
    }
    window.addWidget(picture);
    window.resize(700, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Values that fill a whole number of the bar's steps of a hundredth of its width: all
    // of them, up and down.
    QList<int> values;
    for (int value = 0; value <= 300; value += 3) values << value;
    values << 150 << 30 << 297 << 0;
    for (int value : values) {
      ours->setProgress(0, 300, value);
      theirs->setRange(0, 300);
      theirs->setValue(value);
      theirs->update();  // a QProgressBar repaints by itself only when its fill moves far
      const QImage screen = onScreen(window);
      QCOMPARE(part(screen, window, *ours), part(screen, window, *theirs));
    }
    // A new place in the window and a new size take the picture beneath the bar anew.
    layout->setContentsMargins(20, 2, 5, 2);
    ours->setFixedSize(200, 15);
    theirs->setFixedSize(200, 15);
    ours->setProgress(0, 200, 100);
    theirs->setRange(0, 200);
    theirs->setValue(100);
    window.resize(600, 44);
    const QImage screen = onScreen(window);
    QCOMPARE(part(screen, window, *ours), part(screen, window, *theirs));
  }

  void listScrollBarAsQtDrawsIt_data() {
    QTest::addColumn<QString>("style");
    QTest::newRow("fusion") << "Fusion";
    QTest::newRow("windows") << "Windows";
  }

  void listScrollBarAsQtDrawsIt() {
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));
    QWidget window;
    auto* ours = new ListScrollBar(Qt::Vertical, &window);
    auto* theirs = new QScrollBar(Qt::Vertical, &window);
    // Away from the pointer, which the offscreen platform keeps at the screen's corner.
    ours->setGeometry(30, 20, 16, 300);
    theirs->setGeometry(60, 20, 16, 300);
    window.resize(90, 340);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QScrollBar* bar : {static_cast<QScrollBar*>(ours), theirs}) {
      bar->setRange(0, 200000);
      bar->setPageStep(340);
    }
    // It paints what lies beneath it, so that the window is not painted beneath it, also
    // after the style has polished it.
    QVERIFY(ours->testAttribute(Qt::WA_OpaquePaintEvent));
    // A long list scrolled a page at a time: the slider moves by less than a pixel, then
    // by a pixel, and along the whole groove.
    QList<int> values = {0, 340, 680, 1020};
    for (int value = 700; value <= 200000; value += 3700) values << value;
    values << 199660 << 200000 << 0;
    for (int value : values) {
      ours->setValue(value);
      theirs->setValue(value);
      const QImage screen = onScreen(window);
      QCOMPARE(part(screen, window, *ours), part(screen, window, *theirs));
    }
    // Another length of slider.
    for (QScrollBar* bar : {static_cast<QScrollBar*>(ours), theirs}) bar->setPageStep(20000);
    for (int value : {0, 50000, 77777, 150000}) {
      ours->setValue(value);
      theirs->setValue(value);
      const QImage screen = onScreen(window);
      QCOMPARE(part(screen, window, *ours), part(screen, window, *theirs));
    }
    ours->setEnabled(false);
    theirs->setEnabled(false);
    const QImage screen = onScreen(window);
    QCOMPARE(part(screen, window, *ours), part(screen, window, *theirs));
  }

  void progressBarFillsInSteps() {
    // Between two steps the picture stays; the bar still repaints for every value.
    QWidget window;
    auto* bar = new ProgressBar(&window);
    bar->setTextVisible(false);
    bar->setGeometry(0, 0, 400, 17);
    window.resize(400, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct Painted : QObject {
      int count = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
      }
    } painted;
    bar->installEventFilter(&painted);
    bar->setProgress(0, 400, 8);
    const QImage at8 = onScreen(window);
    const int before = painted.count;
    bar->setProgress(0, 400, 9);
    QCOMPARE(onScreen(window), at8);
    QCOMPARE(painted.count, before + 1);
    bar->setProgress(0, 400, 12);
    QVERIFY(onScreen(window) != at8);
    bar->setProgress(0, 400, 400);
    const QImage full = onScreen(window);
    bar->setProgress(0, 400, 399);
    QVERIFY(onScreen(window) != full);
  }
};

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
