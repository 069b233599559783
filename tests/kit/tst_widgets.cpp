#include "platform/ActionSheet.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/LongPressGestureRecognizer.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TableView.h"
#include "platform/TapGestureRecognizer.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "platform/Transition.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two sections ("A" with 2 rows, "B" with 3), rows 60 high in section B.
class Rows : public QObject, public TableViewDataSource, public TableViewDelegate
{
public:
    QList<int> counts {2, 3};
    QStringList events;
    int numberOfSectionsInTableView(TableView *) override { return int(counts.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return counts.at(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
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
        return path.section == 1 ? 60 : -1;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events << QStringLiteral("select %1.%2").arg(path.section).arg(path.row);
    }
    void commitEditingStyle(TableView *, TableViewCell::EditingStyle, const IndexPath &path) override
    {
        events << QStringLiteral("delete %1.%2").arg(path.section).arg(path.row);
    }
};

// Many rows of one reuse identifier; counts the cells it has had to make and what it was asked.
class LongRows : public QObject, public TableViewDataSource
{
public:
    int count = 1000;
    int made = 0;
    QList<int> asked;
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
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Row"));
            ++made;
        }
        cell->textLabel()->setText(prefix + QString::number(path.row));
        return cell;
    }
};

class SheetLog : public QObject, public ActionSheetDelegate
{
public:
    QList<int> clicked;
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { clicked << index; }
};

void tapAt(QWidget *w, const QPoint &p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    void tableLaysOutSectionsAndRows()
    {
        Window window;
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 400));
        window.addSubview(table);
        table->setDataSource(&rows);
        table->setTableDelegate(&rows);
        table->reloadData();
        QCOMPARE(table->numberOfSections(), 2);
        QCOMPARE(table->numberOfRowsInSection(1), 3);
        // Plain headers are 22 high; section A rows take rowHeight, section B rows 60.
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRectF(0, 22, 320, 44));
        QCOMPARE(table->rectForRowAtIndexPath({1, 0}), QRectF(0, 22 + 88 + 22, 320, 60));
        QCOMPARE(table->contentSize().height(), 22.0 + 88 + 22 + 180);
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
        tapAt(table->cellForRowAtIndexPath({1, 1})->textLabel(), QPoint(5, 5));
        QCOMPARE(rows.events, QStringList {QStringLiteral("select 1.1")});
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {1, 1}));

        table->setEditing(true, true);
        TableViewCell *cell = table->cellForRowAtIndexPath({0, 1});
        QVERIFY(cell->isEditing());
        QTRY_COMPARE(cell->contentView()->x(), int(TableViewCell::kEditingIndent));
        tapAt(cell, QPoint(20, cell->height() / 2));
        QCOMPARE(rows.events.last(), QStringLiteral("delete 0.1"));
        // Selection is off while editing unless asked for.
        tapAt(cell, QPoint(200, cell->height() / 2));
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
        QCOMPARE(table->visibleCells().size(), 10);

        tapAt(table->cellForRowAtIndexPath({0, 3}), QPoint(100, 10));
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {0, 3}));

        // Far down, a view's height above and below as well: the rows take the cells that
        // scrolled out, and only the third view's worth is made.
        table->setContentOffset(QPointF(0, 44 * 600));
        QCOMPARE(rows.made, 30);
        QVERIFY(!table->cellForRowAtIndexPath({0, 3}));
        TableViewCell *far = table->cellForRowAtIndexPath({0, 600});
        QVERIFY(far);
        QCOMPARE(far->textLabel()->text(), QStringLiteral("600"));
        QCOMPARE(far->y(), 44 * 600);
        QVERIFY(far->isVisible());
        // A reused cell does not carry the selection of the row it showed before.
        for (TableViewCell *cell : table->visibleCells())
            QVERIFY(!cell->isSelected());
        table->setContentOffset(QPointF(0, 44 * 300));
        QCOMPARE(rows.made, 30);
        tapAt(table->cellForRowAtIndexPath({0, 305}), QPoint(100, 40));
        QCOMPARE(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath {0, 305}));
        QCOMPARE(table->indexPathForRowAtPoint(QPointF(100, 44 * 305 + 43)),
            std::optional<IndexPath>(IndexPath {0, 305}));

        // Back at the top the selected row shows selected again.
        table->setContentOffset(QPointF(0, 0));
        QVERIFY(!table->cellForRowAtIndexPath({0, 3})->isSelected());
        table->setContentOffset(QPointF(0, 44 * 300));
        QVERIFY(table->cellForRowAtIndexPath({0, 305})->isSelected());

        // Fewer rows than before: rows past the end lose their cells.
        rows.count = 302;
        table->reloadData();
        QVERIFY(table->cellForRowAtIndexPath({0, 301}));
        QVERIFY(!table->cellForRowAtIndexPath({0, 305}));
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
        table->reloadRowsAtIndexPaths({{0, 2}, {0, 9}});
        QCOMPARE(rows.asked, QList<int> {2});
        QCOMPARE(table->visibleCells(), before);
        QCOMPARE(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), QStringLiteral("new 2"));
        QCOMPARE(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), QStringLiteral("1"));

        rows.rowCounts = 0;
        rows.count = 7;
        for (int n = 0; n < 50; ++n)
            table->setNeedsReload();
        QCOMPARE(table->numberOfRowsInSection(0), 5);
        QTRY_COMPARE(table->numberOfRowsInSection(0), 7);
        QCOMPARE(rows.rowCounts, 1);
        QCOMPARE(table->cellForRowAtIndexPath({0, 6})->textLabel()->text(), QStringLiteral("new 6"));
        // A reload done in between leaves nothing for the pending one to do.
        table->setNeedsReload();
        table->reloadData();
        QCOMPARE(rows.rowCounts, 2);
        QTest::qWait(20);
        QCOMPARE(rows.rowCounts, 2);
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
        press->setMinimumPressDuration(1.0);
        QSignalSpy taps(tap, &GestureRecognizer::recognized);
        QSignalSpy swipes(swipe, &GestureRecognizer::recognized);
        QSignalSpy presses(press, &GestureRecognizer::recognized);

        // A tap on a subview counts for the view.
        tapAt(inner, QPoint(5, 5));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(swipes.size(), 0);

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
        QTRY_COMPARE(presses.size(), 1);
        QCOMPARE(press->state(), GestureRecognizer::State::Began);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 300));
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
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        QCOMPARE(sheet->buttons().size(), 4);
        QCOMPARE(sheet->buttons().at(2)->title(), QStringLiteral("删除"));
        tapAt(sheet->buttons().at(2), QPoint(10, 10));
        QCOMPARE(log.clicked, QList<int> {2});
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
        QCOMPARE(view.shownImage(), view.animationImages().first());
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
        button.setTitleColor(Qt::gray, Button::Highlighted);
        button.setHighlighted(true);
        QCOMPARE(button.currentTitle(), QStringLiteral("返回"));
        QCOMPARE(button.currentTitleColor(), QColor(Qt::gray));
        button.setHighlighted(false);
        button.setEnabled(false);
        QCOMPARE(button.currentTitleColor(), QColor(Qt::white));
        QSignalSpy clicks(&button, &Button::touchUpInside);
        tapAt(&button, QPoint(5, 5));
        QCOMPARE(clicks.size(), 0);
    }

    // A disabled button with no picture of its own for that state shows its normal picture faded,
    // so that a key the user cannot use looks it; one with a disabled picture shows that as it is.
    void disabledButtonFadesItsPicture_data()
    {
        QTest::addColumn<bool>("ownDisabledPicture");
        QTest::addColumn<bool>("adjusts");
        QTest::addColumn<bool>("faded");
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
        button.setBackgroundColor(Qt::white);
        button.setImage(Image::fromImage(solid));
        if (ownDisabledPicture)
            button.setImage(Image::fromImage(solid), Button::Disabled);
        button.setAdjustsImageWhenDisabled(adjusts);
        const QColor enabled = button.grab().toImage().pixelColor(10, 10);
        button.setEnabled(false);
        const QColor disabled = button.grab().toImage().pixelColor(10, 10);
        QCOMPARE(enabled, QColor(0, 0, 255));
        QCOMPARE(disabled != enabled, faded);
    }

    void keyboardComesWithTheFirstFieldAndGoesWithTheLast()
    {
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        auto *one = new TextField(QRectF(10, 10, 200, 30));
        auto *two = new TextField(QRectF(10, 50, 200, 30));
        window.addSubview(one);
        window.addSubview(two);
        QSignalSpy frames(Keyboard::shared(), &Keyboard::willChangeFrame);
        one->becomeFirstResponder();
        QTRY_COMPARE(frames.size(), 1);
        const QRectF up = frames.first().first().toRectF();
        QCOMPARE(up.height(), Keyboard::kHeight);
        QCOMPARE(up.bottom(), qreal(window.height()));
        // Moving to the next field keeps it up.
        two->becomeFirstResponder();
        QTest::qWait(20);
        QCOMPARE(frames.size(), 1);
        two->resignFirstResponder();
        QTRY_COMPARE(frames.size(), 2);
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
                asked << QStringLiteral("%1,%2,%3").arg(location).arg(length).arg(text);
                return text != QStringLiteral("x") && text != QStringLiteral("\n");
            }
        } rule;
        TextField field;
        field.setDelegate(&rule);
        field.setText(QStringLiteral("12"));
        field.lineEdit()->setCursorPosition(2);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("3x"));
        QCOMPARE(field.text(), QStringLiteral("123"));
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(field.text(), QStringLiteral("123"));
        QCOMPARE(rule.asked,
            (QStringList {QStringLiteral("2,0,3"), QStringLiteral("3,0,x"), QStringLiteral("3,0,\n")}));
    }

    void fadeRunsOverScreensPresentedMeanwhile()
    {
        Window window;
        window.makeKeyAndVisible();
        auto *cover = new View(QRectF(window.rect()));
        Transition::fade(&window, 0.2);
        window.addSubview(cover);
        window.raiseOverlays();
        // The old picture lies on top until the fade has run, then goes.
        QWidget *top = window.childAt(5, 5);
        QVERIFY(top && top != cover);
        QTRY_COMPARE(window.childAt(5, 5), cover);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
