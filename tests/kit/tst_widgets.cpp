/*
 * Drives the kit's widgets with mouse and key events and compares what they report, or the pixels
 * they draw, with what is expected. The data sources in the unnamed namespace feed the tables and
 * keep counts of what the tables ask for, so reuse and reloading show up as numbers. Time is
 * scaled for the whole class, so animations and long presses are awaited with retrying checks
 * instead of fixed delays. The tests of text direction grab a widget's picture and match it
 * against reference layouts made in the same font.
 */
#include "TextInk.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/LongPressGestureRecognizer.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/TapGestureRecognizer.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "platform/Transition.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <functional>

// A test column holds its values in QVariant, which needs the enum known as a metatype. The macro
// specialises a template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(TableView::Style)

namespace {

// Two sections ("A" with 2 rows, "B" with 3), rows 60 high in section B.
class Rows : public QObject, public TableViewDataSource, public TableViewDelegate
{
public:
    // One entry for each section. A test changes the list and calls reloadData() to make the table
    // see it.
    QList<int> counts {2, 3};
    QStringList events;
    int numberOfSectionsInTableView(TableView *) override { return int(counts.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return counts.at(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        // Made without a reuse identifier, so each request gets a new cell and the old ones can be
        // seen to go.
        auto *cell = new TableViewCell(TableViewCell::Style::Subtitle);
        cell->textLabel()->setText(QStringLiteral("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    QString titleForHeaderInSection(TableView *, int section) override
    {
        return section == 0 ? QStringLiteral("A") : QStringLiteral("B");
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        // A negative height leaves the row to the table's own rowHeight, which the layout test
        // finds to be 44.
        return path.section == 1 ? 60 : -1;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events << QStringLiteral("select %1.%2").arg(path.section).arg(path.row);
    }
    void commitEditingStyle(TableView *, TableViewCell::EditingStyle, const IndexPath &path) override
    {
        // The editing style is not looked at: whatever is committed is logged as a delete, and the
        // row stays in counts, so cells stay valid after the tap.
        events << QStringLiteral("delete %1.%2").arg(path.section).arg(path.row);
    }
};

// Many rows of one reuse identifier; counts the cells it has had to make and what it was asked.
class LongRows : public QObject, public TableViewDataSource
{
public:
    int count = 1000;
    // Goes up when the queue had no free cell, so it is the number of cells in existence as long
    // as the table keeps them all.
    int made = 0;
    QList<int> asked;
    // With one section, a reload asks for the row count once, so this counts the reloads that
    // really ran.
    int rowCounts = 0;
    QString prefix;
    int numberOfRowsInSection(TableView *, int) override
    {
        ++rowCounts;
        return count;
    }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        asked << path.row;
        // Null means no cell is free. The text is set below in either case, since a cell from the
        // queue still shows its former row.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Row"));
            ++made;
        }
        cell->textLabel()->setText(prefix + QString::number(path.row));
        return cell;
    }
};

// Rows of one reuse identifier, some with a picture and some without, as `pictured` says.
class PictureRows : public QObject, public TableViewDataSource
{
public:
    int count = 40;
    // By default rows 0, 3, 6 and so on have no picture. Tests replace the function to move the
    // gaps.
    std::function<bool(int)> pictured = [](int row) { return row % 3 != 0; };
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("Row"));
        // An empty image is set for a row without a picture; skipping the call would leave the
        // former row's picture in a reused cell.
        cell->imageView()->setImage(
            pictured(path.row) ? Image::filled(Qt::darkGreen, QSizeF(50, 50)) : Image());
        cell->textLabel()->setText(QStringLiteral("row %1").arg(path.row));
        return cell;
    }
    int numberOfRowsInSection(TableView *, int) override { return count; }
};

// Every row that has a cell is laid out for what it shows: its picture at the left with the text
// beside it, or, without a picture, the text at the left and no room kept for one.
QString misplacedRows(TableView *table, const PictureRows &rows)
{
    // The numbers of the wrong rows are returned as text, so an empty string means all is well and
    // a failing compare names the rows.
    QStringList wrong;
    for (int row = 0; row < rows.count; ++row) {
        // Rows too far from the view have no cell and are passed over.
        const TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
        if (!cell)
            continue;
        const ImageView *picture = cell->imageView();
        const qreal textX = cell->textLabel()->frame().x();
        // The numbers are for rows 70 high: a picture of 50 sits at (70 - 50) / 2 = 10 from the
        // top and 15 from the left, and the text starts at 15 + 50 + 15 = 80. Visibility is asked
        // relative to the cell, so it does not depend on the window being shown.
        const bool laidOut = rows.pictured(row)
            ? picture->isVisibleTo(cell) && picture->frame() == QRectF(15, 10, 50, 50) && textX == 80
            : !picture->isVisibleTo(cell) && textX == 15;
        if (!laidOut || cell->detailTextLabel()->frame().x() != textX)
            wrong << QString::number(row);
    }
    return wrong.join(QLatin1Char(' '));
}

class SheetLog : public QObject, public ActionSheetDelegate
{
public:
    QList<int> clicked;
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { clicked << index; }
};

// The point is in the coordinates of w itself. The press and the release fall on the same spot.
void tapAt(QWidget *w, const QPoint &p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The scale is shared by the whole process, so cleanupTestCase sets it back to 1.0. The QTRY
    // macros and qWait() still run on real time.
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    void tableLaysOutSectionsAndRows()
    {
        Window window;
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 400));
        window.addSubview(table);
        table->setDataSource(&rows);
        // The delegate supplies the row heights, so it has to be set before the reload that lays
        // the rows out.
        table->setTableDelegate(&rows);
        table->reloadData();
        QCOMPARE(table->numberOfSections(), 2);
        QCOMPARE(table->numberOfRowsInSection(1), 3);
        // Plain headers are 22 high; section A rows take rowHeight, section B rows 60.
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRectF(0, 22, 320, 44));
        // Section B starts below the first header, two rows of 44 and its own header: 22 + 88 + 22
        // = 132. Its three rows of 60 add the 180 in the content height.
        QCOMPARE(table->rectForRowAtIndexPath({1, 0}), QRectF(0, 22 + 88 + 22, 320, 60));
        QCOMPARE(table->contentSize().height(), 22.0 + 88 + 22 + 180);
        // A section that does not exist gives null, not an error.
        QVERIFY(!table->cellForRowAtIndexPath({2, 0}));
    }

    void reloadAsksAgainAndDropsTheOldCells()
    {
        Window window;
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 400));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->reloadData();
        // The QPointer turns null when the cell is destroyed. The check at the end retries, so the
        // table may leave the deletion to the event loop.
        QPointer<TableViewCell> old = table->cellForRowAtIndexPath({0, 0});
        rows.counts = {1};
        table->reloadData();
        QCOMPARE(table->numberOfSections(), 1);
        QCOMPARE(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), QStringLiteral("0.0"));
        QTRY_VERIFY(!old);
    }

    void tapSelectsAndEditModeCommitsFromTheControl()
    {
        Window window;
        window.show();
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 400));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->setTableDelegate(&rows);
        table->reloadData();
        // The tap lands on the label inside the cell and must still select the row.
        tapAt(table->cellForRowAtIndexPath({1, 1})->textLabel(), QPoint(5, 5));
        QCOMPARE(rows.events, QStringList {QStringLiteral("select 1.1")});
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {1, 1}));

        table->setEditing(true, true);
        TableViewCell *cell = table->cellForRowAtIndexPath({0, 1});
        QVERIFY(cell->isEditing());
        // The content slides aside in an animation, so its final place is waited for. After that x
        // = 20 lies on the editing control and x = 200 on the row's content.
        QTRY_COMPARE(cell->contentView()->x(), int(TableViewCell::kEditingIndent));
        tapAt(cell, QPoint(20, cell->height() / 2));
        QCOMPARE(rows.events.last(), QStringLiteral("delete 0.1"));
        // Selection is off while editing unless asked for.
        tapAt(cell, QPoint(200, cell->height() / 2));
        // Still the one selection and the one deletion: the tap on the content added nothing.
        QCOMPARE(rows.events.size(), 2);
        table->setAllowsSelectionDuringEditing(true);
        tapAt(cell, QPoint(200, cell->height() / 2));
        QCOMPARE(rows.events.last(), QStringLiteral("select 0.1"));
    }

    void tableGivesCellsOnlyToRowsNearTheViewAndReusesThem()
    {
        Window window;
        window.show();
        LongRows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 440));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->reloadData();
        QCOMPARE(table->numberOfRowsInSection(0), 1000);
        QCOMPARE(table->contentSize().height(), 44000.0);
        // The view and one view's height below it (none above the top): 20 rows of 44.
        QCOMPARE(rows.made, 20);
        QVERIFY(table->cellForRowAtIndexPath({0, 19}));
        QVERIFY(!table->cellForRowAtIndexPath({0, 20}));
        QCOMPARE(table->rectForRowAtIndexPath({0, 500}), QRectF(0, 22000, 320, 44));
        // The view shows 440 / 44 = 10 rows; the cells prepared below it do not count as visible.
        QCOMPARE(table->visibleCells().size(), 10);

        tapAt(table->cellForRowAtIndexPath({0, 3}), QPoint(100, 10));
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {0, 3}));

        // Far down, a view's height above and below as well: the rows take the cells that
        // scrolled out, and only the third view's worth is made.
        table->setContentOffset(QPointF(0, 44 * 600));
        // Rows 590 to 619 now need cells, 10 above, 10 in view and 10 below. The 20 that exist are
        // reused and 10 are made.
        QCOMPARE(rows.made, 30);
        QVERIFY(!table->cellForRowAtIndexPath({0, 3}));
        TableViewCell *far = table->cellForRowAtIndexPath({0, 600});
        QVERIFY(far);
        QCOMPARE(far->textLabel()->text(), QStringLiteral("600"));
        // Cells are placed in the coordinates of the content, not of the view, so the offset is
        // not taken off.
        QCOMPARE(far->y(), 44 * 600);
        QVERIFY(far->isVisible());
        // A reused cell does not carry the selection of the row it showed before.
        for (TableViewCell *cell : table->visibleCells())
            QVERIFY(!cell->isSelected());
        table->setContentOffset(QPointF(0, 44 * 300));
        // Row 300 also has a full view's height on both sides, so the 30 cells are enough for this
        // and for each later position.
        QCOMPARE(rows.made, 30);
        tapAt(table->cellForRowAtIndexPath({0, 305}), QPoint(100, 40));
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {0, 305}));
        // The point is 43 into a row of 44, the last whole point before row 306 begins.
        QCOMPARE(table->indexPathForRowAtPoint(QPointF(100, 44 * 305 + 43)),
            std::optional<IndexPath>(IndexPath {0, 305}));

        // Back at the top the selected row shows selected again.
        table->setContentOffset(QPointF(0, 0));
        // Row 3 was selected first, but the tap on row 305 took the selection from it.
        QVERIFY(!table->cellForRowAtIndexPath({0, 3})->isSelected());
        table->setContentOffset(QPointF(0, 44 * 300));
        QVERIFY(table->cellForRowAtIndexPath({0, 305})->isSelected());

        // Fewer rows than before: rows past the end lose their cells.
        rows.count = 302;
        table->reloadData();
        QVERIFY(table->cellForRowAtIndexPath({0, 301}));
        QVERIFY(!table->cellForRowAtIndexPath({0, 305}));
        // 302 rows are 13288 high, so the old offset of 13200 would leave the view mostly empty;
        // it is pulled back to 13288 - 440 = 12848.
        QCOMPARE(table->contentOffset(), QPointF(0, 302 * 44 - 440));
        QCOMPARE(rows.made, 30);
    }

    void tableReloadsOneRowAndCoalescesReloads()
    {
        Window window;
        window.show();
        LongRows rows;
        rows.count = 5;
        auto *table = new TableView(QRectF(0, 0, 320, 440));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->reloadData();
        const QList<TableViewCell *> before = table->visibleCells();
        rows.asked.clear();
        rows.prefix = QStringLiteral("new ");
        // Row 9 does not exist among 5 rows and must be passed over without asking the source.
        table->reloadRowsAtIndexPaths({{0, 2}, {0, 9}});
        QCOMPARE(rows.asked, QList<int> {2});
        // The row is refilled in the cell it already has, so the list holds the same pointers as
        // before.
        QCOMPARE(table->visibleCells(), before);
        QCOMPARE(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), QStringLiteral("new 2"));
        // Row 1 was not asked for again and so has no new prefix.
        QCOMPARE(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), QStringLiteral("1"));

        rows.rowCounts = 0;
        rows.count = 7;
        for (int n = 0; n < 50; ++n)
            table->setNeedsReload();
        // Nothing has been reloaded yet: setNeedsReload() only notes the wish, and the 50 calls
        // end in one reload from the event loop.
        QCOMPARE(table->numberOfRowsInSection(0), 5);
        QTRY_COMPARE(table->numberOfRowsInSection(0), 7);
        QCOMPARE(rows.rowCounts, 1);
        QCOMPARE(table->cellForRowAtIndexPath({0, 6})->textLabel()->text(), QStringLiteral("new 6"));
        // A reload done in between leaves nothing for the pending one to do.
        table->setNeedsReload();
        table->reloadData();
        QCOMPARE(rows.rowCounts, 2);
        // Gives a reload that was still pending time to run; a third count would show that it did.
        QTest::qWait(20);
        QCOMPARE(rows.rowCounts, 2);
    }

    // A cell back from the queue keeps nothing of the row it showed last: however the rows come
    // back (reloaded with other pictures, scrolled into view, reloaded one by one), each is laid out
    // for its own picture or for none.
    void reusedCellsAreLaidOutForTheirOwnRow_data()
    {
        QTest::addColumn<QString>("redraw");
        QTest::newRow("reload, pictures moved") << "reload";
        QTest::newRow("scrolled through") << "scroll";
        QTest::newRow("rows reloaded, pictures moved") << "rows";
    }
    void reusedCellsAreLaidOutForTheirOwnRow()
    {
        QFETCH(QString, redraw);
        Window window;
        window.show();
        PictureRows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 300));
        // misplacedRows() has its frames worked out for this height.
        table->setRowHeight(70);
        window.addSubview(table);
        table->setDataSource(&rows);
        table->reloadData();
        QCOMPARE(misplacedRows(table, rows), QString());
        for (int round = 1; round <= 4; ++round) {
            if (redraw == QLatin1String("scroll")) {
                // Each round moves on by 8 rows, or 560, more than the table's height of 300, so
                // all the rows in view are new ones. Round 4 ends at 2240 + 300, still inside the
                // 40 * 70 = 2800 of content.
                table->setContentOffset(QPointF(0, 70 * 8 * round));
            } else {
                // Shifts the rows without a picture by one each round: rows 2, 5, 8 in round 1,
                // then 1, 4, 7. Cells thus have to both gain and lose a picture.
                rows.pictured = [round](int row) { return (row + round) % 3 != 0; };
                if (redraw == QLatin1String("reload")) {
                    table->reloadData();
                } else {
                    QList<IndexPath> all;
                    for (int row = 0; row < rows.count; ++row)
                        all << IndexPath {0, row};
                    // The list names all 40 rows, including those that have no cell at the moment.
                    table->reloadRowsAtIndexPaths(all);
                }
            }
            QCOMPARE(misplacedRows(table, rows), QString());
        }
    }

    // A section title begins where the rows' text does, not at the table's edge, in the platform's
    // smaller grey header text.
    void sectionTitleKeepsTheRowsInset_data()
    {
        QTest::addColumn<TableView::Style>("style");
        QTest::newRow("plain") << TableView::Style::Plain;
        QTest::newRow("grouped") << TableView::Style::Grouped;
    }
    void sectionTitleKeepsTheRowsInset()
    {
        QFETCH(TableView::Style, style);
        Window window;
        window.show();
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 400), style);
        window.addSubview(table);
        table->setDataSource(&rows);
        table->setTableDelegate(&rows);
        table->reloadData();
        // The height of the first header in each style; the picture is cut to it so that no row's
        // text is measured.
        const qreal headerHeight = style == TableView::Style::Grouped ? 55 : 22;
        const QImage header = table->grab(QRect(0, 0, 320, int(headerHeight))).toImage();
        // Starts at the full width, so a header in which nothing is drawn ends up at 320 and fails
        // the check below.
        int leftPixel = header.width();
        int darkest = 255;
        for (int y = 0; y < header.height(); ++y) {
            for (int x = 0; x < header.width(); ++x) {
                const int grey = qGray(header.pixel(x, y));
                // Darker than 200 counts as ink; paler edge pixels and the background do not.
                if (grey < 200)
                    leftPixel = qMin(leftPixel, x);
                darkest = qMin(darkest, grey);
            }
        }
        // The picture is in device pixels, so the column is turned back into points before it is
        // compared.
        const qreal left = leftPixel / header.devicePixelRatio();
        // 15 is where a row's text begins. The upper bound leaves room for the blank space in
        // front of the first letter.
        QVERIFY2(left >= 15 && left < 30, qPrintable(QString::number(left)));
        // Grey, not black: it heads the rows rather than reading as one.
        QVERIFY2(darkest > 60, qPrintable(QString::number(darkest)));
    }

    void recognizers()
    {
        Window window;
        window.show();
        auto *view = new View(QRectF(0, 0, 320, 400));
        window.addSubview(view);
        auto *inner = new Label(QRectF(10, 10, 100, 40), view);
        auto *tap = new TapGestureRecognizer(view);
        auto *swipe = new SwipeGestureRecognizer(view, SwipeGestureRecognizer::Right);
        auto *press = new LongPressGestureRecognizer(view);
        // This is in the kit's scaled time, not in real seconds.
        press->setMinimumPressDuration(1.0);
        QSignalSpy taps(tap, &GestureRecognizer::recognized);
        QSignalSpy swipes(swipe, &GestureRecognizer::recognized);
        QSignalSpy presses(press, &GestureRecognizer::recognized);

        // A tap on a subview counts for the view.
        tapAt(inner, QPoint(5, 5));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(swipes.size(), 0);

        // The stroke goes 100 to the right and 5 down, so a little slant is allowed. It must count
        // as a swipe and not as a second tap.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 200));
        QTest::mouseMove(view, QPoint(60, 202));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120, 205));
        QCOMPARE(swipes.size(), 1);
        QCOMPARE(taps.size(), 1);

        // A leftward stroke is not a right swipe.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(swipes.size(), 1);

        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 300));
        // The button is held down here, so the first signal comes from the time that passes and
        // not from the release.
        QTRY_COMPARE(presses.size(), 1);
        QCOMPARE(press->state(), GestureRecognizer::State::Began);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 300));
        // One long press signals twice, when it begins and when it ends; a handler has to look at
        // the state to act once.
        QCOMPARE(presses.size(), 2);
        QCOMPARE(press->state(), GestureRecognizer::State::Ended);
    }

    void actionSheetIndices()
    {
        Window window;
        window.makeKeyAndVisible();
        SheetLog log;
        QPointer<ActionSheet> sheet = new ActionSheet(QString(), &log, QStringLiteral("返回"), QString(),
            {QStringLiteral("重命名"), QStringLiteral("修改图标"), QStringLiteral("删除")});
        sheet->showInView(&window);
        // The other buttons take 0 to 2 and the cancel button comes after them. The empty string
        // in the constructor adds no button, which leaves four.
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        QCOMPARE(sheet->buttons().size(), 4);
        QCOMPARE(sheet->buttons().at(2)->title(), QStringLiteral("删除"));
        tapAt(sheet->buttons().at(2), QPoint(10, 10));
        QCOMPARE(log.clicked, QList<int> {2});
        // Nothing here deletes the sheet: it goes by itself once dismissed, and the QPointer shows
        // it.
        QTRY_VERIFY(!sheet);
    }

    void imageViewFrameAnimationStopsAfterItsRepeats()
    {
        ImageView view;
        view.setAnimationImages({Image::filled(Qt::red), Image::filled(Qt::green), Image::filled(Qt::blue)});
        view.setAnimationDuration(0.6);
        view.setAnimationRepeatCount(2);
        view.startAnimating();
        QVERIFY(view.isAnimating());
        // The first picture shows as soon as the animation starts, before any time has passed.
        QCOMPARE(view.shownImage(), view.animationImages().first());
        // Two rounds of 0.6 are 1.2 in scaled time, after which the view stops without being told.
        QTRY_VERIFY(!view.isAnimating());
        view.setImage(Image::filled(Qt::black));
        view.setHighlightedImage(Image::filled(Qt::white));
        view.setHighlighted(true);
        QCOMPARE(view.shownImage(), view.highlightedImage());
    }

    void buttonStatesFallBackToNormal()
    {
        Button button(QRectF(0, 0, 50, 30));
        button.setTitle(QStringLiteral("返回"));
        button.setTitleColor(Qt::white);
        // Only the colour is given for this state; the title is not, and must fall back to the
        // normal one.
        button.setTitleColor(Qt::gray, Button::Highlighted);
        button.setHighlighted(true);
        QCOMPARE(button.currentTitle(), QStringLiteral("返回"));
        QCOMPARE(button.currentTitleColor(), QColor(Qt::gray));
        button.setHighlighted(false);
        button.setEnabled(false);
        // No colour was set for the disabled state, so it is the normal white and not the gray of
        // the highlighted state.
        QCOMPARE(button.currentTitleColor(), QColor(Qt::white));
        QSignalSpy clicks(&button, &Button::touchUpInside);
        tapAt(&button, QPoint(5, 5));
        // A disabled button takes no taps.
        QCOMPARE(clicks.size(), 0);
    }

    // A disabled button with no picture of its own for that state shows its normal picture faded,
    // so that a key the user cannot use looks it; one with a disabled picture shows that as it is.
    void disabledButtonFadesItsPicture_data()
    {
        QTest::addColumn<bool>("ownDisabledPicture");
        QTest::addColumn<bool>("adjusts");
        QTest::addColumn<bool>("faded");
        // Fading needs both conditions, no disabled picture and the adjustment left on; each of
        // the other rows breaks one of them.
        QTest::newRow("normal picture only") << false << true << true;
        QTest::newRow("its own disabled picture") << true << true << false;
        QTest::newRow("fading turned off") << false << false << false;
    }

    void disabledButtonFadesItsPicture()
    {
        QFETCH(bool, ownDisabledPicture);
        QFETCH(bool, adjusts);
        QFETCH(bool, faded);
        QImage solid(20, 20, QImage::Format_ARGB32_Premultiplied);
        solid.fill(QColor(0, 0, 255));
        Button button(QRectF(0, 0, 20, 20));
        // The white ground shows through a faded picture, so fading changes the colour of the
        // pixel read in the middle.
        button.setBackgroundColor(Qt::white);
        button.setImage(Image::fromImage(solid));
        if (ownDisabledPicture)
            button.setImage(Image::fromImage(solid), Button::Disabled);
        button.setAdjustsImageWhenDisabled(adjusts);
        const QColor enabled = button.grab().toImage().pixelColor(10, 10);
        button.setEnabled(false);
        const QColor disabled = button.grab().toImage().pixelColor(10, 10);
        // Makes sure the enabled button draws the picture unchanged; without that the compare
        // below would have no fixed base.
        QCOMPARE(enabled, QColor(0, 0, 255));
        QCOMPARE(disabled != enabled, faded);
    }

    void keyboardComesWithTheFirstFieldAndGoesWithTheLast()
    {
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A field can get the keyboard focus only in the active window.
        window.activateWindow();
        auto *one = new TextField(QRectF(10, 10, 200, 30));
        auto *two = new TextField(QRectF(10, 50, 200, 30));
        window.addSubview(one);
        window.addSubview(two);
        QSignalSpy frames(Keyboard::shared(), &Keyboard::willChangeFrame);
        one->becomeFirstResponder();
        QTRY_COMPARE(frames.size(), 1);
        // The signal carries the keyboard's frame in the window's coordinates, so when it is up
        // its bottom edge is the window's height.
        const QRectF up = frames.first().first().toRectF();
        QCOMPARE(up.height(), Keyboard::kHeight);
        QCOMPARE(up.bottom(), qreal(window.height()));
        // Moving to the next field keeps it up.
        two->becomeFirstResponder();
        // A keyboard that went down and came up again would add signals in this time.
        QTest::qWait(20);
        QCOMPARE(frames.size(), 1);
        two->resignFirstResponder();
        QTRY_COMPARE(frames.size(), 2);
        // Going away means a frame that starts at or below the window's lower edge.
        QVERIFY(frames.last().first().toRectF().top() >= window.height());
        QVERIFY(!Keyboard::shared()->isShown());
    }

    void fieldAsksBeforeAChange()
    {
        class OnlyDigits : public QObject, public TextFieldDelegate
        {
        public:
            QStringList asked;
            bool textFieldShouldChangeCharacters(
                TextField *, int location, int length, const QString &text) override
            {
                // Kept as place, length replaced and new text, so the test sees what was asked as
                // well as what came of it.
                asked << QStringLiteral("%1,%2,%3").arg(location).arg(length).arg(text);
                return text != QStringLiteral("x") && text != QStringLiteral("\n");
            }
        } rule;
        TextField field;
        field.setDelegate(&rule);
        field.setText(QStringLiteral("12"));
        // Puts the caret behind the 12, so the 3 is asked for at place 2 with nothing replaced.
        // Once it is accepted, x and Return are both asked for at place 3 and refused, which
        // leaves 123.
        field.lineEdit()->setCursorPosition(2);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("3x"));
        QCOMPARE(field.text(), QStringLiteral("123"));
        // Return is offered to the delegate as a line feed although it would not change the text.
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(field.text(), QStringLiteral("123"));
        QCOMPARE(rule.asked,
            (QStringList {QStringLiteral("2,0,3"), QStringLiteral("3,0,x"), QStringLiteral("3,0,\n")}));
    }

    // A purifier name with emoji, drawn in a list row's name label: every character comes from a
    // face that has it, and the emoji do not draw as the box of a character no face has.
    void namesWithEmojiDraw_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("room and plant") << QStringLiteral("客厅🌿");
        QTest::newRow("room and animals") << QStringLiteral("书房🐱🐶");
    }
    void namesWithEmojiDraw()
    {
        QFETCH(QString, name);
        TableViewCell cell(TableViewCell::Style::Subtitle);
        Label *label = cell.textLabel();
        label->setFrame(QRectF(0, 0, 240, 30));

        // Shapes the name in the label's own font, with the same search through other faces that
        // drawing uses.
        QTextLayout layout(name, label->font());
        layout.beginLayout();
        // A line has to be made before the layout has any glyph runs to give.
        layout.createLine();
        layout.endLayout();
        QStringList boxes;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Glyph 0 is what a font uses for a character it does not have, so its presence names
            // a face that failed.
            if (run.glyphIndexes().contains(0u))
                boxes << run.rawFont().familyName();
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(QStringLiteral("missing glyphs from ") + boxes.join(u',')));

        const auto drawn = [label](const QString &text) {
            label->setText(text);
            return label->grab().toImage();
        };
        // The same name with each emoji put out of every face's reach (the last private-use code).
        QString unknown;
        // Goes by whole code points, as an emoji takes two QChars. Those used here lie above
        // 0x1f000 and the Chinese characters far below, so the latter are kept.
        for (const uint code : name.toUcs4()) {
            const char32_t shown = code >= 0x1f000 ? 0x10fffd : code;
            unknown += QString::fromUcs4(&shown, 1);
        }
        const QImage boxed = drawn(unknown);
        // The two Chinese characters alone must look different from the name with replaced emoji:
        // this shows that a missing character draws something, without which the last compare
        // would prove little.
        QVERIFY(boxed != drawn(name.left(2)));
        QVERIFY(drawn(name) != boxed);
    }

    // Each text is laid out in the direction of its first strong character, as the text field
    // lays out what is typed: a Latin word or a leading number after a right-to-left name stays
    // where that name puts it. Aligned texts keep their alignment whatever the direction.
    void textsLayOutInTheirOwnDirection_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // Short enough for the bar's title room.
        const QString latinWord = QStringLiteral("غرفة Pro");
        // A digit is not a strong character, so the first strong one is the Arabic letter after it
        // and the text runs from right to left.
        const QString leadingNumber = QStringLiteral("2 غرفة النوم");
        const QString latinFirst = QStringLiteral("Study غرفة 2");
        // Six places with three texts each make 18 rows. The place is the first column and selects
        // the branch in the test.
        for (const char *where :
            {"row", "wrapped label", "bar title", "alert title", "alert message", "sheet title"}) {
            QTest::addRow("%s, a Latin word after Arabic", where) << where << latinWord << Qt::RightToLeft;
            QTest::addRow("%s, a number before Arabic", where) << where << leadingNumber << Qt::RightToLeft;
            QTest::addRow("%s, Latin first", where) << where << latinFirst << Qt::LeftToRight;
        }
    }
    void textsLayOutInTheirOwnDirection()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, direction);
        // Checks the rule by itself first, so that a failure further down points to the drawing.
        QCOMPARE(Label::directionOf(text), direction);
        Window window;
        window.makeKeyAndVisible();
        QImage drawn;
        // Set for the bar title alone, whose picture holds the whole bar; the other places grab
        // just the label.
        QRect within;
        QFont font;
        // A label of the text, drawn as it is on screen.
        const auto labelOf = [&](QWidget *root) {
            for (Label *label : root->findChildren<Label *>()) {
                if (label->text() == text && label->isVisibleTo(root))
                    return label;
            }
            // The cast gives both returns the same type, which a lambda without a declared return
            // type needs.
            return static_cast<Label *>(nullptr);
        };
        if (where == QLatin1String("row")) {
            TableViewCell cell(TableViewCell::Style::Subtitle);
            cell.resize(320, 70);
            cell.textLabel()->setText(text);
            // Left-aligned as every row is: the text starts at the label's left edge.
            drawn = cell.textLabel()->grab().toImage();
            // The ink has to begin within the first columns even for right-to-left text: direction
            // orders the words but does not move the text to the other side.
            QVERIFY(TextInk::extent(drawn).first <= 2);
            font = cell.textLabel()->font();
        } else if (where == QLatin1String("wrapped label")) {
            Label label(QRectF(0, 0, 240, 60));
            label.setNumberOfLines(0);
            label.setLineBreakMode(Label::LineBreak::WordWrap);
            label.setText(text);
            drawn = label.grab().toImage();
            font = label.font();
        } else if (where == QLatin1String("bar title")) {
            auto *screen = new ViewController();
            screen->setTitle(text);
            auto *navigation = new NavigationController(screen);
            window.setRootViewController(navigation);
            NavigationBar *bar = navigation->navigationBar();
            // Waits until the bar shows the title, so the picture is not taken too early.
            QTRY_COMPARE(bar->shownTitle(), text);
            drawn = bar->grab().toImage();
            // The title's room between the items.
            within = bar->barRect().toRect().adjusted(90, 0, -90, 0);
            font = bar->titleFont();
        } else if (where == QLatin1String("sheet title")) {
            QPointer<ActionSheet> sheet
                = new ActionSheet(text, nullptr, QStringLiteral("返回"), QString(), {QStringLiteral("删除")});
            sheet->showInView(&window);
            Label *label = labelOf(sheet);
            QVERIFY(label);
            // The picture and the font are copied out before the sheet is dismissed, as the label
            // belongs to it.
            drawn = label->grab().toImage();
            font = label->font();
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        } else {
            // The text goes in as the title or as the message. In the second case the title is a
            // fixed one, so labelOf() cannot find the wrong label.
            const bool title = where == QLatin1String("alert title");
            QPointer<AlertView> alert = new AlertView(title ? text : QStringLiteral("重命名"),
                title ? QString() : text, nullptr, QStringLiteral("OK"));
            alert->show();
            Label *label = labelOf(alert);
            QVERIFY(label);
            drawn = label->grab().toImage();
            font = label->font();
            alert->dismissWithClickedButtonIndex(0, false);
        }
        // The two directions must tell apart for the text, or the row shows nothing.
        QVERIFY(TextInk::difference(TextInk::profile(TextInk::laidOut(text, font, Qt::LeftToRight)),
                    TextInk::profile(TextInk::laidOut(text, font, Qt::RightToLeft)))
            > 0.1);
        // The reference uses the widget's own font, so the two pictures differ by the order of the
        // words and not by the shapes of the letters.
        QVERIFY(TextInk::laidOutIn(drawn, within, text, font, direction));
    }

    // A right-to-left text cut down to its leading number keeps its direction: the ellipsis stands
    // on the number's left, where the rest of the name would be.
    void cutTextKeepsItsDirection()
    {
        const QString text = QStringLiteral("2 غرفة المعيشة");
        Label label;
        const QFontMetricsF metrics(label.font());
        const QString cut = QStringLiteral("2 ") + QChar(0x2026);
        // Just wide enough for the number, a space and the ellipsis, rounded up with one to spare,
        // so nothing of the Arabic fits.
        label.setFrame(QRectF(0, 0, std::ceil(metrics.horizontalAdvance(cut)) + 1, 30));
        label.setText(text);
        // What is left has no letter of either direction.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, label.width());
        // Makes sure the text was cut where the test needs it; a different font could leave more
        // or less.
        QVERIFY2(shown.startsWith(QStringLiteral("2 ")) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // Judged by itself the cut text would run left to right. The label must therefore take its
        // direction from the full text, which the last check expects to be right to left.
        QCOMPARE(Label::directionOf(shown), Qt::LeftToRight);
        QVERIFY(TextInk::laidOutIn(label.grab().toImage(), QRect(), shown, label.font(), Qt::RightToLeft));
    }

    void fadeRunsOverScreensPresentedMeanwhile()
    {
        Window window;
        window.makeKeyAndVisible();
        auto *cover = new View(QRectF(window.rect()));
        // Started before the cover is added, so the picture it fades out is that of the window
        // without the cover.
        Transition::fade(&window, 0.2);
        window.addSubview(cover);
        // The cover was added later and would lie above the fading picture; this brings the
        // picture back to the top.
        window.raiseOverlays();
        // The old picture lies on top until the fade has run, then goes.
        QWidget *top = window.childAt(5, 5);
        // childAt() gives the topmost child at the point. It must be something, and not the cover,
        // while the fade runs.
        QVERIFY(top && top != cover);
        // When the picture is gone the cover is the topmost child, so the fade has left nothing
        // over it.
        QTRY_COMPARE(window.childAt(5, 5), cover);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
