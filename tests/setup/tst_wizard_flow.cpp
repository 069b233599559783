/*
 * Checks what the wizard's screens share: the look and back button of their base class, the
 * positions SetupLayout works out from the screen mode, and the moves WizardFlow makes on a
 * navigation stack. The moves are tried with small screens declared here, which WizardFlow finds
 * by registered scene name when pushing and by class name when popping. Values travel between them
 * as Qt properties. Stack holds the window and navigation controller, and its settle must run
 * after a move before the top screen is read. Log lines are gathered in a list that is emptied
 * before each test.
 */
#include "core/app/AppDelegate.h"
#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"
#include "setup/BaseConnectViewController.h"
#include "setup/SetupLayout.h"
#include "setup/WizardFlow.h"

#include <QPointer>
#include <QTest>

// Stand-ins for the wizard's screens: the moves find screens by class name, whatever namespace
// the class lives in.
namespace wizardtest {

// The three wizard values are declared as properties because WizardFlow fills them by property
// name; a plain member would stay empty.
class SetupScreen : public BaseConnectViewController
{
    Q_OBJECT
    Q_PROPERTY(QString ssid MEMBER ssid)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(bool isConnect MEMBER isConnect)

public:
    QString ssid;
    QString password;
    bool isConnect = false;
};

// Q_OBJECT is needed even in this empty class: without it the meta-object would report the base's
// name and a search for Step_3_ViewController would miss it.
class Step_3_ViewController : public SetupScreen
{
    Q_OBJECT
};

// Marks the discovery screen on the stack, where popToFirstOrOne looks for it.
class SRadarViewController : public SetupScreen
{
    Q_OBJECT
};

// A screen that takes no wizard values.
class Bare : public BaseConnectViewController
{
    Q_OBJECT
};

} // namespace wizardtest

// Ties a scene id to the class, so pushScreen can make the screen from the text alone. The class
// is written with its namespace because the using line comes later.
REGISTER_SCENE("WizardFlowTest", "WizardTestScreen", wizardtest::SetupScreen)
REGISTER_SCENE("WizardFlowTest", "WizardTestBare", wizardtest::Bare)

using namespace wizardtest;

namespace {

// Sets width and height in pixels; the overrides last until cleanup clears them after the test or
// data row.
void setMode(int width, int height)
{
    Settings::setOverride(QStringLiteral("screen/width"), width);
    Settings::setOverride(QStringLiteral("screen/height"), height);
}

// A window with a navigation stack whose root is a plain screen.
struct Stack
{
    Window window;
    // The pointer doesn't own the controller, and it turns null if the controller is destroyed.
    QPointer<NavigationController> nav = new NavigationController(new ViewController);

    Stack()
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    // Pushes without animation and ends the transition, so the screen is on top when this returns
    // and several pushes can follow one another.
    void push(ViewController *screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
    ViewController *top() const { return nav->topViewController(); }
    // Ends a running transition, then lets queued events run, so that checks after it see the
    // stack at rest.
    void settle() const
    {
        nav->finishTransition();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestWizardFlow : public QObject
{
    Q_OBJECT

    QStringList m_log;

private Q_SLOTS:
    void initTestCase()
    {
        TimeSource::setScale(0.01);
        // The sink captures this object, so cleanupTestCase has to take it away again before the
        // object is gone.
        Log::setSink([this](const QString &line) { m_log << line; });
    }
    // Without this a line logged by an earlier test could satisfy a later check for the same text.
    void init() { m_log.clear(); }
    void cleanup() { Settings::clearOverrides(); }
    void cleanupTestCase() { Log::setSink({}); }

    // SetupScreen adds nothing to the look, so title, colours and back button all come from the
    // base class. The AppDelegate is made first because the screen is expected to register itself
    // there as the current one.
    void screenBase()
    {
        AppDelegate app;
        Stack stack;
        auto *screen = new SetupScreen;
        stack.push(screen);

        QCOMPARE(screen->title(), QStringLiteral("Wi-Fi设置"));
        QCOMPARE(screen->view()->backgroundColor(), QColor(Qt::white));
        QCOMPARE(stack.nav->navigationBar()->titleColor(), QColor(114, 113, 113));
        QCOMPARE(app.viewController(), screen);
        // The back button sits in the bar as the custom view of the left item, hence the cast
        // before its images can be read.
        auto *back = qobject_cast<Button *>(screen->navigationItem()->leftBarButtonItem()->customView());
        QVERIFY(back);
        QCOMPARE(back->backgroundImage(Button::Normal).name(), QStringLiteral("btn_back_2"));
        QCOMPARE(back->backgroundImage(Button::Highlighted).name(), QStringLiteral("btn_back_2_press"));
        QCOMPARE(back->frame().size(), back->backgroundImage().size());

        // Popping the one pushed screen leaves the root, so the stack counts 1.
        Q_EMIT back->touchUpInside();
        stack.settle();
        QCOMPARE(stack.nav->viewControllers().size(), 1);
    }

    // With an empty action the button is still made and placed, but it has no picture and a tap
    // must neither crash nor move the stack.
    void backButtonWithoutAction()
    {
        Stack stack;
        auto *screen = new ViewController;
        stack.push(screen);
        BaseConnectViewController::initBackButton(screen, {});
        auto *back = qobject_cast<Button *>(screen->navigationItem()->leftBarButtonItem()->customView());
        QVERIFY(back);
        QVERIFY(back->backgroundImage(Button::Normal).isNull());
        Q_EMIT back->touchUpInside();
        stack.settle();
        QCOMPARE(stack.top(), screen);
    }

    void contentBelowTheBar_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("underBars");
        QTest::newRow("7.0") << QStringLiteral("7.0") << false;
        QTest::newRow("8.4") << QStringLiteral("8.4") << false;
        // Guards the comparison: as text, "10.3.1" would sort before "7.0" and land on the wrong
        // side.
        QTest::newRow("10.3.1") << QStringLiteral("10.3.1") << false;
        // A version that can't be read as a number is treated like one before 7, as 6.1 is.
        QTest::newRow("not a number") << QStringLiteral("beta") << true;
        QTest::newRow("6.1") << QStringLiteral("6.1") << true;
    }

    void contentBelowTheBar()
    {
        QFETCH(QString, system);
        QFETCH(bool, underBars);
        Settings::setOverride(QStringLiteral("screen/system"), system);
        SetupScreen screen;
        // Called for its effect: the view is made here, and the flag is read after that.
        screen.view();
        QCOMPARE(screen.extendsUnderBars(), underBars);
    }

    void layoutRules_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("tall");
        // The shape of the screen decides, not its size. 1920 / 1080 is about 1.78 and 1136 / 640
        // is 1.775, both tall; 1800 / 1080 is about 1.67 and 960 / 640 is 1.5, both not.
        QTest::newRow("1080x1920") << 1080 << 1920 << true;
        QTest::newRow("750x1334") << 750 << 1334 << true;
        QTest::newRow("640x1136") << 640 << 1136 << true;
        QTest::newRow("1080x1800") << 1080 << 1800 << false;
        QTest::newRow("320x480") << 320 << 480 << false;
        QTest::newRow("640x960") << 640 << 960 << false;
        QTest::newRow("1536x2048") << 1536 << 2048 << false;
        // A mode of 0 by 0 has no ratio to work out and must come out as not tall.
        QTest::newRow("no mode") << 0 << 0 << false;
    }

    void layoutRules()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, tall);
        setMode(width, height);
        // The view is 375 points wide on purpose: positions keep to a 320-point design, so the
        // right button ends at 205 + 100 = 305, not near 360.
        View view(QRectF(0, 0, 375, 600));

        Button *no = SetupLayout::addButton(&view, QStringLiteral("否"), SetupLayout::Side::Left);
        Button *yes = SetupLayout::addButton(&view, QStringLiteral("是"), SetupLayout::Side::Right);
        // The two heights differ by 88 points, which is what a 568-point screen has over a
        // 480-point one.
        const qreal y = tall ? 444 : 356;
        QCOMPARE(no->frame(), QRectF(15, y, 100, 40));
        QCOMPARE(yes->frame(), QRectF(205, y, 100, 40));
        QCOMPARE(yes->title(), QStringLiteral("是"));
        QCOMPARE(yes->titleColor(), QColor(102, 102, 102));
        QCOMPARE(yes->backgroundImage().name(), QStringLiteral("prompt_btn"));
        QCOMPARE(yes->backgroundImage(Button::Highlighted).name(), QStringLiteral("prompt_btn_press"));

        const QString text
            = QStringLiteral("请确认净化器已接通电源，并且Wi-Fi指示灯正在快速闪烁，然后点击下一步继续");
        Label *label = SetupLayout::addLabel(&view, text, 14, SetupLayout::lightGrey(), 30);
        // The size asked for is 14; a tall screen gets it enlarged to 16.
        QCOMPARE(label->font().pixelSize(), tall ? 16 : 14);
        // Zero lines means no limit, which lets the long text wrap within the 290 points checked
        // below.
        QCOMPARE(label->numberOfLines(), 0);
        QCOMPARE(label->textColor(), QColor(181, 181, 181));
        QCOMPARE(label->frame().topLeft(), QPointF(15, 30));
        QVERIFY(label->frame().width() <= 290);
        QVERIFY2(label->frame().height() > label->font().pixelSize() * 1.5, "a long text wraps");

        Label *under = SetupLayout::addLabel(
            &view, QStringLiteral("下"), 14, SetupLayout::darkGrey(), SetupLayout::below(label, 20));
        QCOMPARE(under->frame().y(), label->frame().bottom() + 20);
        // The reverse of below(): the button's top less the height and the gap. A 20-point label
        // on a tall screen would start at 444 - 20 - 20 = 404.
        QCOMPARE(SetupLayout::above(yes, under->frame().height(), 20), y - under->frame().height() - 20);

        QCOMPARE(SetupLayout::addStepPicture(&view, QStringLiteral("prompt_btn"), 10)->frame(),
            QRectF(0, 10, 320, 200));
        QCOMPARE(SetupLayout::addPromptPicture(&view, QStringLiteral("prompt_btn"), 0)->frame(),
            QRectF(0, 0, 320, 338));
        // 111.5 lands on the nearest whole point.
        QCOMPARE(SetupLayout::addResultPicture(&view, QStringLiteral("prompt_btn"))->frame().size(),
            QSizeF(97, 97));
    }

    // The pushing screen has no wizard values of its own, so what arrives can have come only from
    // the WizardValues argument.
    void pushCarriesTheValues()
    {
        Stack stack;
        auto *from = new Bare;
        stack.push(from);
        QVERIFY(WizardFlow::pushScreen(
            from, QStringLiteral("WizardTestScreen"), WizardValues {"HomeNet", "secret", true}));
        stack.settle();
        auto *pushed = qobject_cast<SetupScreen *>(stack.top());
        QVERIFY(pushed);
        QCOMPARE(pushed->ssid, QStringLiteral("HomeNet"));
        QCOMPARE(pushed->password, QStringLiteral("secret"));
        QVERIFY(pushed->isConnect);
    }

    void valuesOnAScreenWithoutThemAreLogged()
    {
        Stack stack;
        auto *from = new SetupScreen;
        stack.push(from);
        // The push succeeds although the target takes none of the values: missing properties are
        // logged, not treated as a failure.
        QVERIFY(WizardFlow::pushScreen(from, QStringLiteral("WizardTestBare"), WizardValues {"n", "p", {}}));
        stack.settle();
        QVERIFY(qobject_cast<Bare *>(stack.top()));
        QVERIFY(m_log.contains(QStringLiteral("Bare has no property ssid")));
        // Setting an undeclared property on a QObject would quietly create a dynamic one; the
        // empty list shows that this didn't happen.
        QVERIFY(stack.top()->dynamicPropertyNames().isEmpty());
    }

    void screensNotBuiltAreLoggedNotFaked()
    {
        Stack stack;
        auto *from = new SetupScreen;
        stack.push(from);
        // An unknown scene id returns false before the stack is touched, so the caller stays where
        // it is.
        QVERIFY(!WizardFlow::pushScreen(from, QStringLiteral("NoSuchSetupScreen")));
        stack.settle();
        QCOMPARE(stack.top(), from);
        QVERIFY(m_log.contains(QStringLiteral("no screen registered as NoSuchSetupScreen")));
    }

    // Pops to the first screen of a class: the lowest of several, none when there is none.
    void popsToTheFirstOfAClass_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("expectedTop"); // index in the stack after the root; -1: nothing moved

        const QString s3 = QStringLiteral("step3");
        const QString radar = QStringLiteral("radar");
        const QString other = QStringLiteral("other");
        QTest::newRow("back to step 3") << QStringList {other, s3, other, other} << "returnToStep3" << 1;
        // Two step 3 screens are at indexes 2 and 5; the search runs from the bottom, so 2 is
        // expected.
        QTest::newRow("second pass: the lower step 3")
            << QStringList {radar, other, s3, other, other, s3, other, other} << "returnToStep3" << 2;
        QTest::newRow("no step 3: nothing moves") << QStringList {radar, other} << "returnToStep3" << -1;
        QTest::newRow("step 3 on top: stays") << QStringList {radar, s3} << "returnToStep3" << 1;
        QTest::newRow("prompt back to discovery")
            << QStringList {radar, other, other} << "popToFirstOrOne" << 0;
        // Without a discovery screen the move falls back to a single pop: from index 2 to index 1.
        QTest::newRow("prompt back without discovery: one")
            << QStringList {other, other, other} << "popToFirstOrOne" << 1;
    }

    // Builds the row's stack from its words, moves from the top screen and compares by index. Any
    // word other than step3 and radar makes a plain SetupScreen.
    void popsToTheFirstOfAClass()
    {
        QFETCH(QStringList, stack);
        QFETCH(QString, move);
        QFETCH(int, expectedTop);

        Stack s;
        QList<ViewController *> screens;
        for (const QString &kind : stack) {
            ViewController *screen = kind == QLatin1String("step3") ? new Step_3_ViewController
                : kind == QLatin1String("radar") ? static_cast<ViewController *>(new SRadarViewController)
                                                 : new SetupScreen;
            screens << screen;
            s.push(screen);
        }
        ViewController *from = screens.last();
        // The result tells whether a step 3 was found, not whether something moved: with step 3
        // already on top it is true and the stack stays.
        if (move == QLatin1String("returnToStep3"))
            QCOMPARE(WizardFlow::returnToStep3(from), expectedTop >= 0);
        else
            WizardFlow::popToFirstOrOne(from, QStringLiteral("SRadarViewController"));
        s.settle();
        QCOMPARE(s.top(), expectedTop >= 0 ? screens.at(expectedTop) : screens.last());
    }

    void popToFirstHandsTheValuesBack()
    {
        Stack s;
        auto *first = new Step_3_ViewController;
        auto *second = new Step_3_ViewController;
        s.push(first);
        s.push(new SetupScreen);
        s.push(second);
        auto *from = new SetupScreen;
        s.push(from);
        // The values go to the screen that is returned to, the lower of the two step 3 screens;
        // the upper one is popped and not used again.
        QVERIFY(WizardFlow::popToFirst(
            from, QStringLiteral("Step_3_ViewController"), WizardValues {"Net2", "pw2", {}}));
        s.settle();
        QCOMPARE(s.top(), first);
        QCOMPARE(first->ssid, QStringLiteral("Net2"));
        QCOMPARE(first->password, QStringLiteral("pw2"));
        // No such class is on the stack: the call returns false and the empty values don't
        // overwrite the ones handed over before.
        QVERIFY(!WizardFlow::popToFirst(first, QStringLiteral("Step_2_ViewController"), WizardValues {}));
        QCOMPARE(first->ssid, QStringLiteral("Net2"));
    }

    // The name must match a whole class name without its namespace, either the screen's own or one
    // of its bases. The beginning "Step_3" is no match, and a null screen gives false.
    void classNames()
    {
        Step_3_ViewController step3;
        QVERIFY(WizardFlow::isScreenOfClass(&step3, QStringLiteral("Step_3_ViewController")));
        QVERIFY(WizardFlow::isScreenOfClass(&step3, QStringLiteral("BaseConnectViewController")));
        QVERIFY(!WizardFlow::isScreenOfClass(&step3, QStringLiteral("Step_3")));
        QVERIFY(!WizardFlow::isScreenOfClass(&step3, QStringLiteral("SRadarViewController")));
        QVERIFY(!WizardFlow::isScreenOfClass(nullptr, QStringLiteral("Step_3_ViewController")));
    }
};

// Included moc output covers the screens above as well as the test class, since they all declare
// Q_OBJECT in this .cpp file.
QTEST_MAIN(TestWizardFlow)
#include "tst_wizard_flow.moc"
