#include "platform/NavigationController.h"
#include "platform/TimeSource.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTest>
#include <functional>

namespace {

QStringList g_log;

// A screen that writes every appearance callback to the log.
class Recorder : public ViewController
{
public:
    explicit Recorder(const QString &name)
    {
        setObjectName(name);
        setTitle(name);
    }
    void viewDidLoad() override { g_log << objectName() + QStringLiteral(" load"); }
    void viewWillAppear(bool) override { g_log << objectName() + QStringLiteral(" willAppear"); }
    void viewDidAppear(bool) override { g_log << objectName() + QStringLiteral(" didAppear"); }
    void viewWillDisappear(bool) override { g_log << objectName() + QStringLiteral(" willDisappear"); }
    void viewDidDisappear(bool) override { g_log << objectName() + QStringLiteral(" didDisappear"); }
};

// A window showing a navigation controller with A and B on its stack.
struct Fixture
{
    Window window;
    QPointer<NavigationController> nav;
    QPointer<Recorder> a = new Recorder(QStringLiteral("A"));
    QPointer<Recorder> b = new Recorder(QStringLiteral("B"));
    QPointer<Recorder> c = new Recorder(QStringLiteral("C"));

    Fixture()
    {
        nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        nav->pushViewController(b, false);
    }
    QList<QPointer<Recorder>> made;

    ~Fixture()
    {
        // Screens that never went on a stack or got presented belong to no one.
        made << a << b << c;
        for (const QPointer<Recorder> &r : std::as_const(made)) {
            if (r && !r->parent())
                delete r.data();
        }
    }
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
        auto *nav = qobject_cast<NavigationController *>(c);
        out << (nav ? QStringLiteral("nav(") + names(nav->viewControllers()).join(QLatin1Char(','))
                    + QLatin1Char(')')
                    : c->objectName());
    }
    return out;
}

using Step = std::function<void(Fixture &)>;

} // namespace

Q_DECLARE_METATYPE(Step)

class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    void appearanceOrder_data()
    {
        QTest::addColumn<Step>("setUp");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<QStringList>("expectedStack");
        QTest::addColumn<QStringList>("expectedPresented");

        const Step none = [](Fixture &) {};
        const QStringList ab {QStringLiteral("A"), QStringLiteral("B")};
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
            QTest::newRow(QByteArray("present" + tag).constData())
                << none << Step([animated](Fixture &f) { f.b->presentViewController(f.c, animated); })
                << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear") << ab
                << QStringList {"C"};
            QTest::newRow(QByteArray("dismiss" + tag).constData())
                << Step([](Fixture &f) { f.b->presentViewController(f.c, false); })
                << Step([animated](Fixture &f) { f.c->dismissViewController(animated); })
                << log("C willDisappear|B willAppear|C didDisappear|B didAppear") << ab << QStringList();
        }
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
        QTest::newRow("pop of the root alone does nothing")
            << Step([](Fixture &f) { f.nav->popViewController(false); })
            << Step([](Fixture &f) { QVERIFY(!f.nav->popViewController(false)); }) << QStringList()
            << QStringList {"A"} << QStringList();
        QTest::newRow("set stack with a new top") << none << Step([](Fixture &f) {
            f.nav->setViewControllers({f.a, f.c}, true);
        }) << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear")
                                                  << QStringList {"A", "C"} << QStringList();
        QTest::newRow("set stack keeping the top") << none << Step([](Fixture &f) {
            f.nav->setViewControllers({f.c, f.b}, false);
        }) << QStringList() << QStringList {"C", "B"}
                                                   << QStringList();
        QTest::newRow("push during a running push ends the first at once")
            << none << Step([](Fixture &f) {
                   f.nav->pushViewController(f.c, true);
                   f.nav->pushViewController(f.make("D"), true);
               })
            << log("C load|B willDisappear|C willAppear|B didDisappear|C didAppear|D load|C willDisappear|D "
                   "willAppear|C didDisappear|D didAppear")
            << QStringList {"A", "B", "C", "D"} << QStringList();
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
        QTest::newRow("a second presentation from the same screens is refused")
            << Step([](Fixture &f) { f.b->presentViewController(f.c, false); })
            << Step([](Fixture &f) { f.a->presentViewController(f.make("D"), false); }) << QStringList() << ab
            << QStringList {"C"};
        QTest::newRow("dismissing from below takes the whole chain away")
            << Step([](Fixture &f) {
                   f.b->presentViewController(new NavigationController(f.c), false);
                   f.c->presentViewController(f.make("D"), false);
               })
            << Step([](Fixture &f) { f.b->dismissViewController(true); })
            << log("D willDisappear|B willAppear|D didDisappear|B didAppear") << ab << QStringList();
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
        g_log.clear();
        step(f);
        // Animated changes finish on their own; wait until nothing is moving any more.
        QTRY_COMPARE_WITH_TIMEOUT(g_log, expectedLog, 3000);
        QCOMPARE(names(f.nav->viewControllers()), expectedStack);
        QCOMPARE(presentedChain(f.nav), expectedPresented);
        QTest::qWait(50);
        QCOMPARE(g_log, expectedLog);
    }

    void poppedScreensAreDeletedOnceTheChangeIsOver()
    {
        Fixture f;
        f.nav->popViewController(true);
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
        QTest::qWait(20);
        QVERIFY(f.b);
        QCOMPARE(f.b->navigationController(), other);
    }

    void presentedScreenKnowsItsPresenterAndCoversTheWindow()
    {
        Fixture f;
        f.b->presentViewController(f.c, false);
        QCOMPARE(f.c->presentingViewController(), f.nav.data());
        QCOMPARE(f.nav->presentedViewController(), f.c.data());
        QCOMPARE(f.c->view()->geometry(), f.window.rect());
        QCOMPARE(f.c->window(), &f.window);
        QVERIFY(!f.nav->view()->isVisible());
        bool completed = false;
        f.c->dismissViewController(false, [&] { completed = true; });
        QVERIFY(completed);
        QVERIFY(f.nav->view()->isVisible());
        QTRY_VERIFY(!f.c);
    }

    void contentUnderOrBelowTheBar()
    {
        Fixture f;
        QCOMPARE(f.b->view()->geometry().top(), 0);
        f.c->setExtendsUnderBars(false);
        f.nav->pushViewController(f.c, false);
        QCOMPARE(f.c->view()->geometry(), QRect(0, 64, f.window.width(), f.window.height() - 64));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
