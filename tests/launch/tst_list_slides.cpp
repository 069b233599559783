#include "AnimationClock.h"
#include "ListFixture.h"
#include "Slides.h"

#include "control/NewMainViewController.h"
#include "control/TimerViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/TableView.h"
#include "platform/TransitionOverlay.h"

#include <QPainter>
#include <QtTest>

namespace {

const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");

QStringList classesOf(NavigationController *navigation)
{
    QStringList out;
    for (ViewController *screen : navigation->viewControllers())
        out.append(QString::fromLatin1(screen->metaObject()->className()));
    return out;
}

// A finger's tap at that point of the window: it lands on whatever is drawn there now.
void tapAt(Window *window, QPoint point)
{
    QWidget *under = window->childAt(point);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, point));
}

QPoint centreOf(Window *window, QWidget *widget)
{
    return widget->mapTo(window, widget->rect().center());
}

// The key that leads back from the top screen: its own left item, else the bar's back button.
QWidget *backKey(NavigationController *navigation)
{
    const BarButtonItem *left = navigation->topViewController()->navigationItem()->leftBarButtonItem();
    if (left && left->customView())
        return left->customView();
    return navigation->navigationBar()->backButton();
}

// The list with both purifiers online, their control screen opened from the row of `a` when asked.
MachineListViewController *launchList(ListFixture &f, bool openControl)
{
    f.seed({a, b});
    MachineListViewController *list = f.launch();
    // The list's online, and the launch screen's fade into it is over.
    if (!list
        || !QTest::qWaitFor(
            [&f] {
                return f.stateOf(a) == QStringLiteral("111")
                    && f.window->findChildren<TransitionOverlay *>().isEmpty();
            },
            5000))
        return nullptr;
    if (!openControl)
        return list;
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    if (!Slides::waitForEnd(f.navigation->view()))
        return nullptr;
    return qobject_cast<NewMainViewController *>(f.navigation->topViewController()) ? list : nullptr;
}

// How many pixels of the screen on top of a slide differ from that screen's own picture over the
// navigation controller's background: whatever of the screen under it shows through it or over it.
int pixelsNotOfTheScreen(NavigationController *navigation, ViewController *screen)
{
    View *host = navigation->view();
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place = screen->view()->geometry().intersected(host->rect());
    QImage own(screen->view()->size(), QImage::Format_RGB32);
    own.fill(host->backgroundColor());
    {
        QPainter painter(&own);
        screen->view()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QPoint offset = screen->view()->pos();
    int differing = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            differing += shown.pixel(x, y) != own.pixel(x - offset.x(), y - offset.y()) ? 1 : 0;
    }
    return differing;
}

} // namespace

// The device list while screens slide over it: taps that come meanwhile, and what is drawn.
class TestListSlides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The phone takes no tap while a push or a pop slides: a double tap does what one tap does,
    // and the first tap once the slide is over is taken.
    void doubleTapMovesOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("stack"); // after the double tap
        const QString list = QStringLiteral("MachineListViewController");
        QTest::newRow("a row") << "row" << QStringList {list, "NewMainViewController"};
        QTest::newRow("添加") << "add" << QStringList {list, "SRadarViewController"};
        QTest::newRow("the timer's back key") << "timer back" << QStringList {list, "NewMainViewController"};
    }
    void doubleTapMovesOnce()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, stack);
        ListFixture f;
        MachineListViewController *list = launchList(f, target == QLatin1String("timer back"));
        QVERIFY(list);
        Window *window = f.window.get();
        QPoint point;
        if (target == QLatin1String("row")) {
            // The name's side of the row: the incoming screen does not reach there by the second tap.
            const TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, 0});
            QVERIFY(cell);
            point = cell->mapTo(window, QPoint(40, cell->height() / 2));
        } else if (target == QLatin1String("add")) {
            point = centreOf(window, list->addBtn());
        } else {
            auto *control = qobject_cast<NewMainViewController *>(f.navigation->topViewController());
            QTRY_VERIFY(control->commandData()); // the timer opens once a record has come
            control->timerBtnPressed();
            QTRY_VERIFY(qobject_cast<TimerViewController *>(f.navigation->topViewController()));
            QTRY_VERIFY(!f.navigation->isInTransition());
            point = centreOf(window, backKey(f.navigation));
        }
        {
            // The slide moves by this clock only: the second tap comes 80 ms into it however
            // loaded the machine is.
            TimeSource::setScale(1.0);
            AnimationClock clock;
            tapAt(window, point);
            QVERIFY(f.navigation->isInTransition());
            QTest::qWait(80);
            clock.step(80);
            tapAt(window, point);
            clock.step(1000);
        }
        QCOMPARE(classesOf(f.navigation), stack);
        TimeSource::setScale(0.05);
        tapAt(window, centreOf(window, backKey(f.navigation)));
        QTRY_COMPARE(f.navigation->viewControllers().size(), stack.size() - 1);
    }

    // Nothing of the screen that slides away is drawn over the one that slides in, nor seen
    // through it: half-way through the push of the control screen, and of its pop, the control
    // screen looks as it does on its own, the list's rows, icons and bars nowhere on it.
    void theListStaysUnderTheControlScreen_data()
    {
        QTest::addColumn<bool>("push");
        QTest::newRow("push") << true;
        QTest::newRow("pop") << false;
    }
    void theListStaysUnderTheControlScreen()
    {
        QFETCH(bool, push);
        ListFixture f;
        MachineListViewController *list = launchList(f, !push);
        QVERIFY(list);
        QTest::qWait(100); // the list's toast has come and gone
        TimeSource::setScale(1.0);
        AnimationClock clock;
        ViewController *sliding = nullptr;
        if (push) {
            list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
            sliding = f.navigation->topViewController();
        } else {
            sliding = f.navigation->popViewController(true);
        }
        QVERIFY(f.navigation->isInTransition());
        // The purifier's answers to the new screen land meanwhile, and the list hears of them.
        QTest::qWait(100);
        clock.step(TimeSource::seconds(NavigationController::kSlideSeconds) / 4);
        QVERIFY(sliding);
        const int x = sliding->view()->x();
        QVERIFY2(x > 0 && x < f.navigation->view()->width(), qPrintable(QString::number(x)));
        QCOMPARE(pixelsNotOfTheScreen(f.navigation, sliding), 0);
        clock.step(1000);
    }
};

QTEST_MAIN(TestListSlides)
#include "tst_list_slides.moc"
