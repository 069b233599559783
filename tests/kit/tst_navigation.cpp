/*
 * Runs a NavigationController inside a shown Window and checks callbacks, bar contents, layout,
 * status strip and taps while screens are pushed, popped, presented and dismissed. A Fixture
 * builds the window with A and B on the stack, and its Recorder screens write to one shared log
 * that a test clears before the part it watches. The table-driven tests carry their actions as
 * Step functions, which run on a fresh Fixture before the outcome is awaited. The time scale is
 * 0.05 for the whole class; tests that look into the middle of a slide hold an AnimationClock and
 * step it by hand.
 */
#include "AnimationClock.h"
#include "Slides.h"

#include "platform/Application.h"
#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationBarContent.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/StatusBar.h"
#include "platform/TimeSource.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QGraphicsEffect>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

// One list for all screens, so it also shows the order of calls between two of them. Building a
// Fixture writes to it as well and nothing there clears it, so a test has to clear it after its
// set-up.
QStringList g_log;

// A screen that writes every appearance callback to the log.
class Recorder : public ViewController
{
public:
    // The name serves twice: objectName() marks the log entries and stack lists, and the title is
    // what the bar and the back button show.
    explicit Recorder(const QString &name)
    {
        setObjectName(name);
        setTitle(name);
    }
    void viewDidLoad() override { g_log << objectName() + QStringLiteral(" load"); }
    // The animated flag is not logged, which lets the plain and the animated rows expect the same
    // entries.
    void viewWillAppear(bool) override { g_log << objectName() + QStringLiteral(" willAppear"); }
    void viewDidAppear(bool) override { g_log << objectName() + QStringLiteral(" didAppear"); }
    void viewWillDisappear(bool) override { g_log << objectName() + QStringLiteral(" willDisappear"); }
    void viewDidDisappear(bool) override { g_log << objectName() + QStringLiteral(" didDisappear"); }
};

// A window showing a navigation controller with A and B on its stack.
struct Fixture
{
    // The destructor's body runs before the members go, so the window and the controllers it holds
    // still exist while the unowned screens are deleted.
    Window window;
    QPointer<NavigationController> nav;
    // Guarded pointers, because a screen that is popped or dismissed gets deleted during a test.
    // They then turn null, and several tests wait for just that.
    QPointer<Recorder> a = new Recorder(QStringLiteral("A"));
    QPointer<Recorder> b = new Recorder(QStringLiteral("B"));
    QPointer<Recorder> c = new Recorder(QStringLiteral("C"));

    Fixture()
    {
        nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Pushed without animation, so the stack is A, B when the constructor returns. Tests that
        // hold the clock or tap still wait a little for this push to settle.
        nav->pushViewController(b, false);
    }
    QList<QPointer<Recorder>> made;

    ~Fixture()
    {
        // Screens that never went on a stack or got presented belong to no one.
        made << a << b << c;
        for (const QPointer<Recorder> &r : std::as_const(made)) {
            // A null entry was already deleted, and one with a parent is left to that parent, so
            // no screen is deleted twice.
            if (r && !r->parent())
                delete r.data();
        }
    }
    // Screens made here are remembered for the destructor, so a step may create one that ends up
    // nowhere, such as a D whose presentation is refused.
    Recorder *make(const char *name)
    {
        auto *r = new Recorder(QString::fromLatin1(name));
        made << r;
        return r;
    }
};

QStringList names(const QList<ViewController *> &list)
{
    QStringList out;
    for (ViewController *c : list)
        out << c->objectName();
    return out;
}

// The presented chain above the navigation controller, bottom to top.
QStringList presentedChain(ViewController *from)
{
    QStringList out;
    for (ViewController *c = from->presentedViewController(); c; c = c->presentedViewController()) {
        // A presented navigation controller is written with its own stack. With C inside one and D
        // presented over it, the list is "nav(C)", "D".
        auto *nav = qobject_cast<NavigationController *>(c);
        out << (nav ? QStringLiteral("nav(") + names(nav->viewControllers()).join(QLatin1Char(','))
                    + QLatin1Char(')')
                    : c->objectName());
    }
    return out;
}

using Step = std::function<void(Fixture &)>;

// A bar item: a plain button with a name to find it by.
BarButtonItem *namedItem(const char *name)
{
    auto *button = new Button(QRectF(0, 0, 40, 30));
    // barViews() reports items by this name, so rows can expect texts such as "A right".
    button->setObjectName(QString::fromLatin1(name));
    return new BarButtonItem(button);
}

// What the bar shows for the top screen: the back button by its text, other items by their names.
QStringList barViews(NavigationBar *bar)
{
    QStringList out;
    // The back button is reported by its title because the title names the screen below: with B on
    // top of A it reads "‹ A". The order is the one shownViews() gives, and the rows depend on it.
    for (QWidget *view : bar->shownViews())
        out << (view == bar->backButton() ? bar->backButton()->title() : view->objectName());
    return out;
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A button on B that pushes a new screen (D1, D2, ...) at each tap.
Button *pusher(Fixture &f, bool animated)
{
    auto *button = new Button(QRectF(0, 100, 100, 40), f.b->view());
    // B's view is already on screen, and Qt keeps a child added to a visible parent hidden until
    // it is shown.
    button->show();
    // The count has to outlive this function. The connected lambda holds a share of it, so it
    // lives as long as the connection does.
    auto pushed = std::make_shared<int>(0);
    // With nav as the context object the connection ends when nav is deleted. The fixture is
    // captured by reference, so it must outlive the button's taps.
    QObject::connect(button, &Button::touchUpInside, f.nav, [&f, animated, pushed] {
        // The count goes up before it is used, so the first tap makes D1. The temporary Latin-1
        // text lasts until the whole call is over, and make() has copied it by then.
        f.nav->pushViewController(
            f.make(QStringLiteral("D%1").arg(++*pushed).toLatin1().constData()), animated);
    });
    return button;
}

// The columns of the bar where a title's ink falls, first and last: the title drawn on its own,
// without the items beside it.
struct Ink
{
    // Both ends are included, and an empty range is one whose right end lies before its left.
    // Columns 10 to 19 have their middle at 14.5.
    int left = 0;
    int right = -1;
    bool isEmpty() const { return right < left; }
    qreal middle() const { return (left + right) / 2.0; }
};

// The empty render flags leave out the child widgets, so buttons beside the title add no ink. The
// picture has a pixel ratio of 1, so its columns are the widget's own points.
Ink titleInk(NavigationBarContent *content)
{
    QImage picture(content->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The fade effect is switched off while drawing, as a title faded almost to nothing would
    // leave no ink to measure. It is switched on again afterwards so that the running fade goes
    // on.
    QGraphicsEffect *fade = content->graphicsEffect();
    if (fade)
        fade->setEnabled(false);
    content->render(&picture, QPoint(), QRegion(), {});
    if (fade)
        fade->setEnabled(true);
    // Starts with the ends crossed, so the first column with ink sets both of them. If no pixel is
    // painted, right stays at -1 and isEmpty() holds.
    Ink ink {picture.width(), -1};
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            // Any trace of alpha counts, so the soft edges of the glyphs belong to the title too.
            // One such pixel settles its column, hence the break.
            if (qAlpha(picture.pixel(x, y)) > 0) {
                ink.left = qMin(ink.left, x);
                ink.right = qMax(ink.right, x);
                break;
            }
        }
    }
    return ink;
}

// The bar's content showing `item`.
NavigationBarContent *contentOf(NavigationBar *bar, NavigationItem *item)
{
    // While a change runs the bar holds one content for the screen that leaves and one for the
    // screen that comes, so the item is what tells them apart. Gives null if no content shows it.
    for (auto *content : bar->findChildren<NavigationBarContent *>(Qt::FindDirectChildrenOnly)) {
        if (content->item() == item)
            return content;
    }
    return nullptr;
}

// Saves pictures for looking at by hand, and does nothing unless the environment variable is set.
// The folder has to exist, as save() creates none.
void shot(QWidget *widget, const QString &name)
{
    const QByteArray dir = qgetenv("PURIFIER_SHOTS_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The phone's screen is `width` points wide (at scale 1) while it lives; 0 keeps the default one.
struct ScreenWidth
{
    explicit ScreenWidth(int width)
    {
        // With 0 no override is set, yet the destructor still clears all three keys. An override
        // of these keys made elsewhere would therefore not survive this object.
        if (!width)
            return;
        Settings::setOverride(QStringLiteral("screen/width"), width);
        Settings::setOverride(QStringLiteral("screen/height"), 1024);
        Settings::setOverride(QStringLiteral("screen/scale"), 1);
    }
    ~ScreenWidth()
    {
        for (const char *key : {"screen/width", "screen/height", "screen/scale"})
            Settings::clearOverride(QString::fromLatin1(key));
    }
    // A copy would clear the overrides at its own end, while the first object still counts on
    // them.
    ScreenWidth(const ScreenWidth &) = delete;
    ScreenWidth &operator=(const ScreenWidth &) = delete;
};

// Runs the time source at its full scale while it lives, for a test that drives the clock itself.
struct FullTime
{
    FullTime() { TimeSource::setScale(1.0); }
    // Goes back to the value set by initTestCase(), not to whatever was set before, so the two
    // numbers have to be changed together.
    ~FullTime() { TimeSource::setScale(0.05); }
    FullTime(const FullTime &) = delete;
    FullTime &operator=(const FullTime &) = delete;
};

// A button on `screen` that counts its taps.
Button *countingButton(ViewController *screen, int *taps)
{
    auto *button = new Button(QRectF(0, 200, 100, 40), screen->view());
    button->show();
    // The counter belongs to the caller and must live for as long as the button can be tapped.
    QObject::connect(button, &Button::touchUpInside, screen, [taps] { ++*taps; });
    return button;
}

using Target = std::function<ViewController *(Fixture &)>;

} // namespace

// Data columns are stored by meta type, so these types have to be declared before addColumn() and
// QFETCH can use them. The macro must stand outside any namespace, which is why it follows the
// closing brace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Application::StatusBarStyle)

class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Holds for every slot except where a FullTime object is alive.
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    // The rows share one order: the incoming screen loads if it was not loaded yet, then come
    // willDisappear, willAppear, didDisappear and didAppear, the outgoing screen first in each
    // pair. The "pop" rows have no load entry because A was loaded before.
    void appearanceOrder_data()
    {
        QTest::addColumn<Step>("setUp");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<QStringList>("expectedStack");
        QTest::addColumn<QStringList>("expectedPresented");

        const Step none = [](Fixture &) {};
        const QStringList ab {QStringLiteral("A"), QStringLiteral("B")};
        // Splits "B willDisappear|A willAppear" into two entries. An empty text would give a list
        // with one empty string, so rows that expect no calls use QStringList() instead.
        auto log = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char('|')); };

        for (bool animated : {false, true}) {
            const QByteArray tag = animated ? " animated" : "";
            QTest::newRow(QByteArray("push" + tag).constData())
                << none << Step([animated](Fixture &f) { f.nav->pushViewController(f.c, animated); })
                << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear")
                << QStringList {"A", "B", "C"} << QStringList();
            QTest::newRow(QByteArray("pop" + tag).constData())
                << none << Step([animated](Fixture &f) { f.nav->popViewController(animated); })
                << log("B willDisappear|A willAppear|B didDisappear|A didAppear") << QStringList {"A"}
                << QStringList();
            // Presenting leaves the stack at A, B; the new screen appears only in the presented
            // chain.
            QTest::newRow(QByteArray("present" + tag).constData())
                << none << Step([animated](Fixture &f) { f.b->presentViewController(f.c, animated); })
                << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear") << ab
                << QStringList {"C"};
            QTest::newRow(QByteArray("dismiss" + tag).constData())
                << Step([](Fixture &f) { f.b->presentViewController(f.c, false); })
                << Step([animated](Fixture &f) { f.c->dismissViewController(animated); })
                << log("C willDisappear|B willAppear|C didDisappear|B didAppear") << ab << QStringList();
        }
        // B lies between C and A and is taken off too, but it was already covered by C and so
        // hears nothing.
        QTest::newRow("pop to a screen below skips the ones between")
            << Step([](Fixture &f) { f.nav->pushViewController(f.c, false); })
            << Step([](Fixture &f) { f.nav->popToViewController(f.a, true); })
            << log("C willDisappear|A willAppear|C didDisappear|A didAppear") << QStringList {"A"}
            << QStringList();
        QTest::newRow("pop to root") << Step([](Fixture &f) { f.nav->pushViewController(f.c, false); })
                                     << Step([](Fixture &f) { f.nav->popToRootViewController(false); })
                                     << log("C willDisappear|A willAppear|C didDisappear|A didAppear")
                                     << QStringList {"A"} << QStringList();
        QTest::newRow("pop to a screen not in the stack does nothing")
            << none << Step([](Fixture &f) { f.nav->popToViewController(f.c, false); }) << QStringList() << ab
            << QStringList();
        // The set-up pops B, so A is alone when the step runs. Popping it must return null and
        // leave it where it is.
        QTest::newRow("pop of the root alone does nothing")
            << Step([](Fixture &f) { f.nav->popViewController(false); })
            << Step([](Fixture &f) { QVERIFY(!f.nav->popViewController(false)); }) << QStringList()
            << QStringList {"A"} << QStringList();
        QTest::newRow("set stack with a new top") << none << Step([](Fixture &f) {
            f.nav->setViewControllers({f.a, f.c}, true);
        }) << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear")
                                                  << QStringList {"A", "C"} << QStringList();
        // C is slipped in below B. As the top stays the same, C is not even loaded, and no
        // callback runs.
        QTest::newRow("set stack keeping the top") << none << Step([](Fixture &f) {
            f.nav->setViewControllers({f.c, f.b}, false);
        }) << QStringList() << QStringList {"C", "B"}
                                                   << QStringList();
        // The log must show C's whole arrival, up to its didAppear, before D loads. Two changes
        // never mix their callbacks.
        QTest::newRow("push during a running push ends the first at once")
            << none << Step([](Fixture &f) {
                   f.nav->pushViewController(f.c, true);
                   f.nav->pushViewController(f.make("D"), true);
               })
            << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear|D load|C willDisappear|D "
                   "willAppear|C didDisappear|D didAppear")
            << QStringList {"A", "B", "C", "D"} << QStringList();
        // The callbacks reach C through the controller around it, so the log is the same as for
        // presenting C directly.
        QTest::newRow("present a navigation controller")
            << none
            << Step([](Fixture &f) { f.b->presentViewController(new NavigationController(f.c), true); })
            << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear") << ab
            << QStringList {"nav(C)"};
        QTest::newRow("present over a presented screen")
            << Step([](Fixture &f) { f.b->presentViewController(new NavigationController(f.c), false); })
            << Step([](Fixture &f) { f.c->presentViewController(f.make("D"), true); })
            << log("D load|C willDisappear|D willAppear|C didDisappear|D didAppear") << ab
            << QStringList {"nav(C)", "D"};
        // A and B share the navigation controller, which already presents C. D is refused before
        // it loads, so the log stays empty, and the fixture deletes D at the end.
        QTest::newRow("a second presentation from the same screens is refused")
            << Step([](Fixture &f) { f.b->presentViewController(f.c, false); })
            << Step([](Fixture &f) { f.a->presentViewController(f.make("D"), false); }) << QStringList() << ab
            << QStringList {"C"};
        // Only D was visible, so only D hears that it disappears. C goes with the chain, without a
        // callback.
        QTest::newRow("dismissing from below takes the whole chain away")
            << Step([](Fixture &f) {
                   f.b->presentViewController(new NavigationController(f.c), false);
                   f.c->presentViewController(f.make("D"), false);
               })
            << Step([](Fixture &f) { f.b->dismissViewController(true); })
            << log("D willDisappear|B willAppear|D didDisappear|B didAppear") << ab << QStringList();
        // C is loaded when it is pushed, but it hears willAppear only when P goes away. B was on
        // top when P covered it and gets no call, since C has taken its place.
        QTest::newRow("push on a covered stack calls nothing until it comes back")
            << Step([](Fixture &f) { f.b->presentViewController(f.make("P"), false); })
            << Step([](Fixture &f) {
                   f.nav->pushViewController(f.c, false);
                   f.nav->presentedViewController()->dismissViewController(false);
               })
            << log("C load|P willDisappear|C willAppear|P didDisappear|C didAppear")
            << QStringList {"A", "B", "C"} << QStringList();
    }

    void appearanceOrder()
    {
        QFETCH(Step, setUp);
        QFETCH(Step, step);
        QFETCH(QStringList, expectedLog);
        QFETCH(QStringList, expectedStack);
        QFETCH(QStringList, expectedPresented);

        Fixture f;
        setUp(f);
        // Drops the calls made by the fixture and the set-up, so that only those of the step are
        // compared.
        g_log.clear();
        step(f);
        // Animated changes finish on their own; wait until nothing is moving any more.
        QTRY_COMPARE_WITH_TIMEOUT(g_log, expectedLog, 3000);
        QCOMPARE(names(f.nav->viewControllers()), expectedStack);
        QCOMPARE(presentedChain(f.nav), expectedPresented);
        // Looks again after a pause to catch late or repeated callbacks. Rows that expect an empty
        // log need this most, since the first comparison passes at once for them.
        QTest::qWait(50);
        QCOMPARE(g_log, expectedLog);
    }

    void poppedScreensAreDeletedOnceTheChangeIsOver()
    {
        Fixture f;
        f.nav->popViewController(true);
        // The slide has just begun and still shows B, so B may not be gone yet. The pointer turns
        // null only after the change has ended.
        QVERIFY(f.b);
        QTRY_VERIFY(!f.b);
    }

    void aScreenTakenOffAndPushedElsewhereLivesOn()
    {
        Fixture f;
        ViewController *popped = f.nav->popViewController(false);
        auto *other = new NavigationController(f.make("X"));
        f.window.rootViewController()->presentViewController(other, false);
        other->pushViewController(popped, false);
        // Lets the event loop run, so that a deletion put off by the pop would happen now. Without
        // the pause B would be found alive whether or not it had been spared.
        QTest::qWait(20);
        QVERIFY(f.b);
        QCOMPARE(f.b->navigationController(), other);
    }

    void presentedScreenKnowsItsPresenterAndCoversTheWindow()
    {
        Fixture f;
        f.b->presentViewController(f.c, false);
        // B asked for the presentation, but the navigation controller around it is the presenter
        // and holds the link to C.
        QCOMPARE(f.c->presentingViewController(), f.nav.data());
        QCOMPARE(f.nav->presentedViewController(), f.c.data());
        QCOMPARE(f.c->view()->geometry(), f.window.rect());
        QCOMPARE(f.c->window(), &f.window);
        QVERIFY(!f.nav->view()->isVisible());
        bool completed = false;
        // Without animation the completion runs before the call returns, so it is checked at once.
        // C itself is deleted later, which is why that check waits.
        f.c->dismissViewController(false, [&] { completed = true; });
        QVERIFY(completed);
        QVERIFY(f.nav->view()->isVisible());
        QTRY_VERIFY(!f.c);
    }

    void barFollowsTheTopScreen_data()
    {
        QTest::addColumn<Step>("setUp");
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");

        // A shows a right item, B none of its own (the back button to A), C a left item.
        const Step none = [](Fixture &) {};
        const QString backToA = QStringLiteral("\u2039 A");
        for (bool animated : {false, true}) {
            const QByteArray tag = animated ? " animated" : "";
            // C's own left item takes the place of the back button, so "‹ B" is not expected
            // beside it.
            QTest::newRow(QByteArray("push" + tag).constData())
                << none << Step([animated](Fixture &f) { f.nav->pushViewController(f.c, animated); })
                << animated << QStringLiteral("C") << QStringList {"C left"};
            QTest::newRow(QByteArray("push of a screen without items" + tag).constData())
                << none << Step([animated](Fixture &f) { f.nav->pushViewController(f.make("D"), animated); })
                << animated << QStringLiteral("D") << QStringList {QStringLiteral("\u2039 B")};
            // A is the root and has nothing to go back to, so only its right item is left.
            QTest::newRow(QByteArray("pop" + tag).constData())
                << none << Step([animated](Fixture &f) { f.nav->popViewController(animated); }) << animated
                << QStringLiteral("A") << QStringList {"A right"};
            QTest::newRow(QByteArray("pop to root from three" + tag).constData())
                << Step([](Fixture &f) { f.nav->pushViewController(f.c, false); })
                << Step([animated](Fixture &f) { f.nav->popToRootViewController(animated); }) << animated
                << QStringLiteral("A") << QStringList {"A right"};
            QTest::newRow(QByteArray("set stack" + tag).constData()) << none << Step([animated](Fixture &f) {
                f.nav->setViewControllers({f.a, f.c}, animated);
            }) << animated << QStringLiteral("C") << QStringList {"C left"};
        }
        QTest::newRow("the back button pops") << none << Step([](Fixture &f) {
            Button *back = f.nav->navigationBar()->backButton();
            QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        }) << true << QStringLiteral("A") << QStringList {"A right"};
        QTest::newRow("a hidden back button")
            << none << Step([](Fixture &f) { f.b->navigationItem()->setHidesBackButton(true); }) << false
            << QStringLiteral("B") << QStringList();
        // The back button stays and comes first, with the new item after it.
        QTest::newRow("an item set on the top screen shows at once") << none << Step([](Fixture &f) {
            f.b->navigationItem()->setRightBarButtonItem(namedItem("B right"));
        }) << false << QStringLiteral("B") << QStringList {backToA, "B right"};
        // The item arrives after the push has begun, so the content that is fading in has to take
        // it up. The final state must show it next to "‹ B".
        QTest::newRow("an item set while the push fades in shows") << none << Step([](Fixture &f) {
            f.nav->pushViewController(f.make("D"), true);
            f.nav->topViewController()->navigationItem()->setRightBarButtonItem(namedItem("D right"));
        }) << true << QStringLiteral("D") << QStringList {QStringLiteral("\u2039 B"), "D right"};
    }

    void barFollowsTheTopScreen()
    {
        QFETCH(Step, setUp);
        QFETCH(Step, step);
        QFETCH(bool, animated);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);

        Fixture f;
        // Set before the row's set-up runs. A is covered by B and C is not on the stack yet, so
        // neither item shows until a step brings its screen to the top.
        f.a->navigationItem()->setRightBarButtonItem(namedItem("A right"));
        f.c->navigationItem()->setLeftBarButtonItem(namedItem("C left"));
        setUp(f);
        NavigationBar *bar = f.nav->navigationBar();
        // The old views are remembered to see what becomes of them. Some are deleted with their
        // screen, hence the guarded pointers.
        QList<QPointer<QWidget>> before;
        for (QWidget *view : bar->shownViews())
            before << view;
        step(f);
        if (animated) {
            // The outgoing title and items fade out over the incoming ones.
            QVERIFY(bar->isFading());
            for (const QPointer<QWidget> &view : std::as_const(before))
                QVERIFY(view && view->isVisible());
        }
        // Both conditions are needed: the bar's fade and the slide of the screens are asked about
        // separately, and the checks below want both at rest.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isFading() && !f.nav->isInTransition(), 3000);
        QCOMPARE(bar->shownTitle(), title);
        QCOMPARE(barViews(bar), shown);
        // Positions are mapped into the bar's coordinates, and each shown view has to lie wholly
        // inside the bar's rectangle.
        for (QWidget *view : bar->shownViews()) {
            QVERIFY(view->isVisible());
            QVERIFY(bar->barRect().contains(QRectF(view->mapTo(bar, QPoint(0, 0)), view->size())));
        }
        // An old view may be gone, or it may still be in use, as the back button can be when only
        // an item is added. Otherwise it must be hidden.
        for (const QPointer<QWidget> &view : std::as_const(before)) {
            if (view && !bar->shownViews().contains(view))
                QVERIFY(!view->isVisible());
        }
    }

    // While the screens slide the two titles move with them, never over each other: on a push the
    // old title leaves to the left, towards the back button, and the new one comes in from the
    // right; on a pop the other way. The back buttons fade where they stand.
    void titlesMoveApartWhileScreensSlide_data()
    {
        QTest::addColumn<bool>("push");
        QTest::addColumn<QString>("from"); // the title shown before
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("width"); // of the screen; 0 for the phone's
        const QString list = QStringLiteral("我的净化器");
        const QString add = QStringLiteral("添加净化器");
        const QString wifi = QStringLiteral("Wi-Fi设置");
        const QString longer = QStringLiteral("卧室里的那一台空气净化器和它的滤网");
        const QString longest = longer.repeated(3);
        QTest::newRow("push") << true << list << add << 0;
        QTest::newRow("pop") << false << add << list << 0;
        QTest::newRow("push of a Latin title") << true << add << wifi << 0;
        QTest::newRow("pop to a Latin title") << false << add << wifi << 0;
        // The added "2" keeps the two titles different, so the final check can tell the new one
        // from the old.
        QTest::newRow("push between long titles") << true << longer << longer + QStringLiteral("2") << 0;
        QTest::newRow("pop between long titles") << false << longer << longer + QStringLiteral("2") << 0;
        QTest::newRow("push between short titles") << true << QStringLiteral("B") << QStringLiteral("C") << 0;
        // A wide bar has room for titles wider than half of it.
        QTest::newRow("push between long titles in a wide bar") << true << longest << longest + "2" << 768;
        QTest::newRow("pop between long titles in a wide bar") << false << longest << longest + "2" << 768;
    }
    void titlesMoveApartWhileScreensSlide()
    {
        QFETCH(bool, push);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, width);
        // Made before the fixture, so the window is built with the overrides in place, and it is
        // gone again before they are cleared.
        const ScreenWidth screen(width);
        Fixture f;
        // Pushed B over A, so a push goes from B to C and a pop from B to A.
        ViewController *incoming = push ? f.c.data() : f.a.data();
        f.b->setTitle(from);
        incoming->setTitle(to);
        f.nav->setViewControllers({f.a, f.b}, false); // B's back button names A's new title
        NavigationBar *bar = f.nav->navigationBar();
        QTest::qWait(20); // B's push has settled
        // Remembers where the old back button stands; it must stay there while it fades. Its
        // pointer is guarded because the button may be deleted during the slide.
        const QPoint oldBack = bar->backButton()->mapTo(bar, QPoint());
        QPointer<Button> oldBackButton = bar->backButton();

        // Set before the move begins, so that the slide and the quarter worked out below use the
        // same scale.
        const FullTime fullTime;
        AnimationClock clock;
        if (push)
            f.nav->pushViewController(f.c, true);
        else
            f.nav->popViewController(true);
        QVERIFY(f.nav->isInTransition());
        NavigationBarContent *leaving = contentOf(bar, f.b->navigationItem());
        NavigationBarContent *coming = contentOf(bar, incoming->navigationItem());
        // The measurements below need two different contents, or a title would be compared with
        // itself.
        QVERIFY(leaving && coming && leaving != coming);
        QTRY_VERIFY(clock.isRunning()); // the animations' timer has started
        // Division rounds down, so three steps can't pass the end. Were the slide 350 long, a
        // quarter would be 87 and three would come to 261, still inside it.
        const int quarter = TimeSource::seconds(NavigationController::kSlideSeconds) / 4;
        QList<Ink> left;
        QList<Ink> came;
        QList<QPoint> newBack;
        for (int i = 1; i <= 3; ++i) {
            clock.step(quarter);
            QVERIFY(f.nav->isInTransition());
            shot(bar, QStringLiteral("%1-%2").arg(QString::fromLatin1(QTest::currentDataTag())).arg(i));
            const Ink old = titleInk(leaving);
            const Ink now = titleInk(coming);
            QVERIFY2(!old.isEmpty() && !now.isEmpty(), qPrintable(QString::number(i)));
            // The titles' columns are apart: the new one right of the old one on a push.
            const Ink &first = push ? old : now;
            // The left one of the two is the old title on a push and the new one on a pop. Its
            // last column must lie before the other's first, so they may touch but not share a
            // column.
            const Ink &second = push ? now : old;
            QVERIFY2(first.right < second.left,
                qPrintable(QStringLiteral("%1 quarters: %2..%3 and %4..%5")
                               .arg(i)
                               .arg(first.left)
                               .arg(first.right)
                               .arg(second.left)
                               .arg(second.right)));
            left << old;
            came << now;
            if (oldBackButton)
                QCOMPARE(oldBackButton->mapTo(bar, QPoint()), oldBack);
            // The resting place isn't known yet, so visible positions are gathered and compared
            // after the slide. On a pop to the root there is no back button to gather.
            if (coming->backButton()->isVisible())
                newBack << coming->backButton()->mapTo(bar, QPoint());
        }
        clock.step(1000);
        QTRY_VERIFY(!f.nav->isInTransition());
        QCOMPARE(bar->shownTitle(), to);
        const Ink rest = titleInk(contentOf(bar, incoming->navigationItem()));
        const qreal middle = bar->width() / 2.0;
        // Two points of leeway, because the ink of a title need not be as wide as the space laid
        // out for it.
        QVERIFY(qAbs(rest.middle() - middle) <= 2);
        // Each title goes its screen's way, the new one towards the middle.
        const qreal away = push ? -1 : 1;
        // The sign lets one set of checks serve both ways. On a push in a bar 320 wide, the old
        // title starts from 160 and must keep falling. The new one starts from 160 + 320 = 480 and
        // must fall as well, but not below its resting place. On a pop the new one starts from
        // -160 and rises.
        qreal oldWas = middle;
        qreal newWas = middle - away * bar->width();
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(away * (left[i].middle() - oldWas) > 0, qPrintable(QString::number(i)));
            QVERIFY2(away * (came[i].middle() - newWas) > 0, qPrintable(QString::number(i)));
            QVERIFY2(away * (came[i].middle() - rest.middle()) <= 0, qPrintable(QString::number(i)));
            oldWas = left[i].middle();
            newWas = came[i].middle();
        }
        for (const QPoint &at : std::as_const(newBack))
            QCOMPARE(at, bar->backButton()->mapTo(bar, QPoint()));
    }

    void takingTheScreenBelowOffLetsThePushRun()
    {
        Fixture f;
        f.nav->pushViewController(f.c, true);
        // Cleared after the push has begun, so only its second half is compared below:
        // didDisappear and didAppear.
        g_log.clear();
        f.nav->setViewControllers({f.a, f.c}, false);
        QVERIFY(f.nav->isInTransition());
        QVERIFY(f.nav->navigationBar()->isFading());
        // The stack changes at once although the slide goes on. The brackets around the list keep
        // the macro from splitting it at its commas.
        QCOMPARE(names(f.nav->viewControllers()), (QStringList {"A", "C"}));
        QVERIFY(f.b);
        QTRY_VERIFY(!f.nav->isInTransition());
        // The screen taken off still hears the end of its way out, then goes.
        QCOMPARE(g_log, (QStringList {"B didDisappear", "C didAppear"}));
        // With B taken out, C's back button has to be named after A, the screen now below it.
        QCOMPARE(f.nav->navigationBar()->backButton()->title(), QStringLiteral("\u2039 A"));
        QTRY_VERIFY(!f.b);
    }

    void theOutgoingBackButtonIsDeadOnceThePushBegins()
    {
        Fixture f;
        QPointer<Button> oldBack = f.nav->navigationBar()->backButton();
        QVERIFY(oldBack->isVisible());
        f.nav->pushViewController(f.c, true);
        QVERIFY(oldBack->isVisible());
        // The signal is emitted directly, past any blocking of mouse input. This shows that the
        // button itself no longer pops, even while it can still be seen fading.
        Q_EMIT oldBack->touchUpInside();
        QTRY_VERIFY(!f.nav->isInTransition());
        QCOMPARE(names(f.nav->viewControllers()), (QStringList {"A", "B", "C"}));
    }

    // The phone takes no tap while screens slide: the second tap of a double tap comes while the
    // first one's move runs and does nothing; once the move is over a tap is taken again.
    void aTapWhileScreensSlideIsNotTaken_data()
    {
        QTest::addColumn<bool>("animatedPush"); // what the button on B does
        QTest::addColumn<Step>("first");
        QTest::addColumn<Step>("second"); // 80 ms later
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<Step>("later"); // once the move is over
        QTest::addColumn<QStringList>("stackLater");
        // The back button is looked up at each tap, so a second tap goes to whichever one the bar
        // has by then.
        const Step back = [](Fixture &f) { tap(f.nav->navigationBar()->backButton()); };
        const Step push = [](Fixture &f) { tap(f.b->view()->findChild<Button *>(QStringLiteral("pusher"))); };
        QTest::newRow("a button that pushes")
            << true << push << push << QStringList {"A", "B", "D1"} << back << QStringList {"A", "B"};
        // C is pushed without animation first, so the first tap pops it with a slide. The second
        // tap comes during that slide and must not take B off as well.
        QTest::newRow("the back button") << true << Step([back](Fixture &f) {
            f.nav->pushViewController(f.c, false);
            back(f);
        }) << back << QStringList {"A", "B"}
                                         << back << QStringList {"A"};
        // With no slide nothing is held back. The second click is sent to B's button itself, so it
        // counts even though D1 now covers B.
        QTest::newRow("a push without animation takes both")
            << false << push << push << QStringList {"A", "B", "D1", "D2"} << back
            << QStringList {"A", "B", "D1"};
        // The screen under one that slides up over the stack takes no tap meanwhile.
        QTest::newRow("under a screen being presented") << false << Step([](Fixture &f) {
            f.nav->presentViewController(f.make("P"), true);
        }) << push << QStringList {"A", "B"} << Step([push](Fixture &f) {
            // The presented screen is taken away at once, and then the tap works. The new screen
            // is D1 and not D2, so the tap during the slide never reached the button's handler.
            f.nav->dismissViewController(false);
            push(f);
        }) << QStringList {"A", "B", "D1"};
    }
    void aTapWhileScreensSlideIsNotTaken()
    {
        QFETCH(bool, animatedPush);
        QFETCH(Step, first);
        QFETCH(Step, second);
        QFETCH(QStringList, stack);
        QFETCH(Step, later);
        QFETCH(QStringList, stackLater);
        Fixture f;
        // The push step finds the button by this name.
        pusher(f, animatedPush)->setObjectName(QStringLiteral("pusher"));
        QTest::qWait(20); // B's push has settled
        {
            // The moves stay where they are until the clock moves them on.
            AnimationClock clock;
            first(f);
            // Real time passes here but the held clock doesn't move, so the second tap lands
            // inside the first one's slide however slow the machine is.
            QTest::qWait(80);
            second(f);
            clock.step(1000);
            QCOMPARE(names(f.nav->viewControllers()), stack);
        }
        // The clock is gone by now, so this move runs and ends on its own, and the check has to
        // wait for it.
        later(f);
        QTRY_COMPARE(names(f.nav->viewControllers()), stackLater);
    }

    // What the suites wait for before they tap: a slide under way around the screen holds the tap
    // back exactly while the kit would drop it, and once it is over a tap is taken.
    void slidesTellWhenATapIsTaken_data()
    {
        QTest::addColumn<Step>("before"); // without animation, before the clock is held
        QTest::addColumn<Step>("move"); // animated
        QTest::addColumn<Target>("target"); // the screen whose button is tapped
        const Step none = [](Fixture &) {};
        // Called after the move has begun, when the incoming screen is already the top one.
        const Target top = [](Fixture &f) { return f.nav->topViewController(); };
        const auto presentedTop = [](Fixture &f) {
            ViewController *p = f.nav->presentedViewController();
            // If a navigation controller is presented, the button belongs on its top screen;
            // otherwise the presented screen itself is the target.
            auto *inner = qobject_cast<NavigationController *>(p);
            return inner ? inner->topViewController() : p;
        };
        QTest::newRow("push") << none << Step([](Fixture &f) { f.nav->pushViewController(f.c, true); })
                              << top;
        QTest::newRow("pop") << Step([](Fixture &f) { f.nav->pushViewController(f.c, false); })
                             << Step([](Fixture &f) { f.nav->popViewController(true); }) << top;
        QTest::newRow("present") << none
                                 << Step([](Fixture &f) { f.nav->presentViewController(f.make("P"), true); })
                                 << Target(presentedTop);
        QTest::newRow("present a navigation controller") << none << Step([](Fixture &f) {
            f.nav->presentViewController(new NavigationController(f.make("P")), true);
        }) << Target(presentedTop);
        QTest::newRow("push on a presented navigation controller") << Step([](Fixture &f) {
            f.nav->presentViewController(new NavigationController(f.make("P")), false);
        }) << Step([](Fixture &f) {
            qobject_cast<NavigationController *>(f.nav->presentedViewController())
                ->pushViewController(f.make("Q"), true);
        }) << Target(presentedTop);
        // The screen coming back is not the one that slides, but the whole window takes no tap.
        QTest::newRow("dismiss") << Step([](Fixture &f) { f.nav->presentViewController(f.make("P"), false); })
                                 << Step([](Fixture &f) { f.nav->dismissViewController(true); }) << top;
    }
    void slidesTellWhenATapIsTaken()
    {
        QFETCH(Step, before);
        QFETCH(Step, move);
        QFETCH(Target, target);
        Fixture f;
        before(f);
        // Whatever the set-up left moving has to end before the clock is held, as it could not end
        // by itself afterwards.
        QVERIFY(Slides::waitForEnd(f.nav->view()));
        int taps = 0;
        QPointer<Button> button;
        {
            AnimationClock clock;
            move(f);
            // The target is asked for after the move, because the move decides which screen is on
            // top.
            button = countingButton(target(f), &taps);
            // A small step puts the slide between its start and its end, where underWay() must say
            // yes and the tap must be dropped.
            clock.step(10);
            QVERIFY(Slides::underWay(button));
            tap(button);
            QCOMPARE(taps, 0);
            clock.step(1000);
        }
        // The same button is tapped again, so it has to have survived the slide. The count of 1
        // then comes from this tap alone.
        QVERIFY(button);
        QVERIFY(Slides::waitForEnd(button));
        tap(button);
        QCOMPARE(taps, 1);
    }

    void barHidesAndShows_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QList<bool>>("calls");
        QTest::addColumn<bool>("hidden");

        for (bool animated : {false, true}) {
            const QByteArray tag = animated ? " animated" : "";
            QTest::newRow(QByteArray("hide" + tag).constData()) << animated << QList<bool> {true} << true;
            QTest::newRow(QByteArray("hide and show" + tag).constData())
                << animated << QList<bool> {true, false} << false;
            // The calls run one after another, and the last one decides the outcome. Asking for
            // the state that already holds must change nothing, even while the first hide is still
            // moving.
            QTest::newRow(QByteArray("hide twice" + tag).constData())
                << animated << QList<bool> {true, true} << true;
            QTest::newRow(QByteArray("show while shown" + tag).constData())
                << animated << QList<bool> {false} << false;
        }
    }

    void barHidesAndShows()
    {
        QFETCH(bool, animated);
        QFETCH(QList<bool>, calls);
        QFETCH(bool, hidden);

        Fixture f;
        // Laid out below the bar, C shows by its top edge how much room the bar takes: the bar's
        // height, or 0 when hidden.
        f.c->setExtendsUnderBars(false);
        f.nav->pushViewController(f.c, false);
        NavigationBar *bar = f.nav->navigationBar();
        for (bool call : calls) {
            const bool wasOnScreen = bar->isVisible();
            f.nav->setNavigationBarHidden(call, animated);
            // The state asked for holds at once; an animated bar is still on its way.
            QCOMPARE(f.nav->isNavigationBarHidden(), call);
            // A bar that was on screen stays visible while it slides away, and one asked to show
            // is visible from the start. Hiding the shown bar therefore expects true right after
            // the call.
            if (animated)
                QCOMPARE(bar->isVisible(), wasOnScreen || !call);
        }
        const qreal top = hidden ? 0 : NavigationBar::kHeight;
        QTRY_COMPARE_WITH_TIMEOUT(f.c->view()->y(), int(top), 3000);
        QTRY_COMPARE(bar->isVisible(), !hidden);
        QCOMPARE(f.nav->isNavigationBarHidden(), hidden);
        if (!hidden)
            QCOMPARE(bar->geometry(), QRect(0, 0, f.window.width(), int(NavigationBar::kHeight)));
        // A screen pushed afterwards is laid out for the bar as it is now.
        Recorder *d = f.make("D");
        d->setExtendsUnderBars(false);
        f.nav->pushViewController(d, false);
        QCOMPARE(d->view()->geometry(), QRect(0, int(top), f.window.width(), f.window.height() - int(top)));
    }

    void statusStripStaysOverTheScreens()
    {
        Fixture f;
        StatusBar *strip = f.window.statusBar();
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(strip->geometry(), QRect(0, 0, f.window.width(), int(StatusBar::kHeight)));
        // Not one of the window's views, and touches go through it to the bar.
        QVERIFY(!f.window.subviews().contains(strip));
        // childAt() passes over widgets that take no mouse events, so at y = 10, inside the strip,
        // it has to find something that belongs to the bar.
        QVERIFY(f.window.childAt(QPoint(f.window.width() / 2, 10)) != strip);
        QVERIFY(f.nav->navigationBar()->isAncestorOf(f.window.childAt(QPoint(f.window.width() / 2, 10))));

        f.b->presentViewController(f.c, true);
        QTRY_VERIFY(f.c->isAppeared());
        QTest::qWait(10);
        // Qt keeps the children in stacking order, so a later index means drawn on top.
        const QObjectList order = f.window.children();
        QVERIFY(order.indexOf(strip) > order.indexOf(f.c->view()));
        // So is a view put straight into the window, once its adder is done.
        auto *cover = new View(QRectF(0, 0, 320, 100));
        // The strip returns to the top only after control goes back to the event loop, so the
        // check has to wait.
        f.window.addSubview(cover);
        QTRY_VERIFY(f.window.children().indexOf(strip) > f.window.children().indexOf(cover));
    }

    void statusStripFollowsTheStyle_data()
    {
        QTest::addColumn<Application::StatusBarStyle>("style");
        QTest::addColumn<QColor>("glyphs");
        QTest::newRow("default") << Application::StatusBarStyle::Default << QColor(Qt::black);
        QTest::newRow("light content") << Application::StatusBarStyle::LightContent << QColor(Qt::white);
    }

    void statusStripFollowsTheStyle()
    {
        QFETCH(Application::StatusBarStyle, style);
        QFETCH(QColor, glyphs);
        Window window;
        window.makeKeyAndVisible();
        Application::sharedApplication()->setStatusBarStyle(style);
        const QImage picture = window.statusBar()->grab().toImage();
        // The style belongs to the whole application. It is put back before the checks, since a
        // failed check leaves the slot at once and other tests would inherit the white glyphs.
        Application::sharedApplication()->setStatusBarStyle(Application::StatusBarStyle::Default);
        // The middle of the battery's charge, 6 points in from the right edge.
        const qreal dpr = picture.devicePixelRatio();
        // The pixel is addressed in device pixels: at a ratio of 2 and a width of 320, the point
        // (301, 10) is read at (602, 20).
        const QColor charge = picture.pixelColor(int((window.width() - 19) * dpr), int(10 * dpr));
        QCOMPARE(charge.rgb(), glyphs.rgb());
        // rgb() leaves the alpha out, and a fully transparent pixel would also compare as black.
        // This check proves that something was drawn there.
        QVERIFY(charge.alpha() > 200);
    }

    void contentUnderOrBelowTheBar()
    {
        Fixture f;
        // B keeps the default and reaches up under the bar to 0. C has that turned off and starts
        // at 64, so a window 568 high leaves it 504.
        QCOMPARE(f.b->view()->geometry().top(), 0);
        f.c->setExtendsUnderBars(false);
        f.nav->pushViewController(f.c, false);
        QCOMPARE(f.c->view()->geometry(), QRect(0, 64, f.window.width(), f.window.height() - 64));
    }
};

// One application object serves all the slots, so a slot that changes the status bar style, the
// time scale or a setting has to put it back.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
