// The wizard's keys over a real navigation stack: every key to the next screen with the network name
// and password intact, the side loops back to the very question screen that opened them, the back
// walks with no, one or two step-3 screens on the stack, the go-home keys, and the failure screen's
// call to the service line against the desktop's stand-in for the call offer.
#include "WizardStack.h"

#include "core/app/AppDelegate.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Telephone.h"
#include "platform/TimeSource.h"
#include "platform/TransitionOverlay.h"
#include "setup/BaseConnectViewController.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

// The screens on either side of these: only their class names matter to the wizard's moves.
namespace walks {

class SRadarViewController : public BaseConnectViewController
{
    Q_OBJECT
};

class SOnekeyViewController : public BaseConnectViewController
{
    Q_OBJECT
};

class SConnectingViewController : public BaseConnectViewController
{
    Q_OBJECT
    Q_PROPERTY(QString ssid MEMBER ssid)
    Q_PROPERTY(QString password MEMBER password)

public:
    QString ssid;
    QString password;
};

} // namespace walks

namespace {

struct Values
{
    QString ssid;
    QString password;
};
// The two pairs differ in both fields, so a comparison shows which pass a screen's values came
// from.
const Values kFirstPass {QStringLiteral("HomeNet"), QStringLiteral("pw-first")};
const Values kSecondPass {QStringLiteral("Guest 5G"), QStringLiteral("pw-second")};

// "Step_2_ViewController" is that screen with the first pass's values, "Step_2_ViewController:2" with
// the second's; "radar", "onekey" and "connecting" are the stand-ins.
ViewController *makeScreen(const QString &token)
{
    // The part before the first colon picks the class; a token without a colon is taken whole.
    const QString name = token.section(u':', 0, 0);
    ViewController *screen = nullptr;
    if (name == QLatin1String("radar"))
        screen = new walks::SRadarViewController;
    else if (name == QLatin1String("onekey"))
        screen = new walks::SOnekeyViewController;
    else if (name == QLatin1String("connecting"))
        screen = new walks::SConnectingViewController;
    else
        screen = ScreenMoves::instantiate(name);
    // indexOfProperty sees declared properties and not dynamic ones. Without this test setProperty
    // would quietly add a dynamic ssid to a screen that has none. A null screen is passed on, and
    // keys() fails the row with the token's name.
    if (screen && screen->metaObject()->indexOfProperty("ssid") >= 0) {
        // The suffix is the whole switch: "Step_2_ViewController:2" gets "Guest 5G", and a token
        // with any other ending gets "HomeNet".
        const Values &values = token.endsWith(QLatin1String(":2")) ? kSecondPass : kFirstPass;
        screen->setProperty("ssid", values.ssid);
        screen->setProperty("password", values.password);
    }
    return screen;
}

QString className(const ViewController *screen)
{
    // Field -1 is whatever follows the last "::", so "walks::SOnekeyViewController" becomes
    // "SOnekeyViewController"; a name without a namespace comes back unchanged.
    return QString::fromLatin1(screen->metaObject()->className()).section(QStringLiteral("::"), -1);
}

} // namespace

// Each _data slot supplies the rows for the slot it is named after. Qt Test calls initTestCase and
// cleanupTestCase once for the whole run, but init and cleanup around every row, so overrides and
// the log start fresh for each one.
class TestWizardWalks : public QObject
{
    Q_OBJECT

    QStringList m_log;
    // Created in initTestCase once test mode and the time scale are set, and shared by all rows;
    // goHome lends it a window for the length of a row.
    std::unique_ptr<AppDelegate> m_app;

private Q_SLOTS:
    void initTestCase()
    {
        // From here on QStandardPaths gives test directories instead of the user's own, so this
        // comes before the app delegate is built.
        QStandardPaths::setTestModeEnabled(true);
        // Runs the timed steps at a hundredth of their length; goHome goes back to full time for
        // its own rows.
        TimeSource::setScale(0.01);
        m_app = std::make_unique<AppDelegate>();
        // The sink captures this object, so it has to be taken out before the object goes;
        // cleanupTestCase does that.
        Log::setSink([this](const QString &line) { m_log << line; });
    }
    void init()
    {
        // serviceLine counts log lines and reads the last offered call. Left over from an earlier
        // row, either would spoil a refused number's result.
        m_log.clear();
        Telephone::forgetOfferedCall();
        // Step 3's "是" opens the provisioning screen, which sends and listens as soon as it loads:
        // here only on loopback, on ports of its own.
        for (const char *key :
            {"udp/broadcast", "provisioning/target", "provisioning/localAddress", "accessPoint/host"})
            Settings::setOverride(QString::fromLatin1(key), QStringLiteral("127.0.0.1"));
        for (const char *key : {"udp/port", "provisioning/port", "provisioning/replyPort"})
            Settings::setOverride(QString::fromLatin1(key), 0);
    }
    // Runs after a failed row too, so a number set by serviceLine cannot reach a later row that
    // expects the default.
    void cleanup() { Settings::clearOverrides(); }
    void cleanupTestCase()
    {
        // The sink goes first, so nothing logged while the app delegate is destroyed is added to
        // m_log.
        Log::setSink({});
        m_app.reset();
    }

    void keys_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("top");
        // Which screen of the starting stack is on top at the end; -1: a new one.
        QTest::addColumn<int>("sameAs");
        // The network name and password the top screen holds: 1 first pass, 2 second pass, 0 none.
        QTest::addColumn<int>("values");
        // Number of screens on the wizard's stack after the last key, the top one included.
        QTest::addColumn<int>("depth");

        const QString s2 = QStringLiteral("Step_2_ViewController");
        const QString s21 = QStringLiteral("Step_2_1_ViewController");
        const QString s22 = QStringLiteral("Step_2_2_ViewController");
        const QString s3 = QStringLiteral("Step_3_ViewController");
        const QString s31 = QStringLiteral("Step_3_1_ViewController");
        const QString s32 = QStringLiteral("Step_3_2_ViewController");
        const QString s33 = QStringLiteral("Step_3_3_ViewController");
        const QString retry = QStringLiteral("SConnectRetryViewController");
        const QString fail = QStringLiteral("SConnectFailViewController");
        const QString noNet = QStringLiteral("NoNetworkViewController");
        const QString prompt = QStringLiteral("NoNetworkPromptViewController");
        const QString connecting = QStringLiteral("SConnectingViewController");
        const QString onekey = QStringLiteral("SOnekeyViewController");
        // Positions matter for sameAs: radar 0, one-key 1, step 2 at 2, step 3 at 3, connecting 4.
        // A screen added after these is number 5.
        const QStringList firstPass {"radar", "onekey", s2, s3, "connecting"};
        const QStringList secondPass {"onekey", s2 + ":2", s3 + ":2", "connecting:2"};
        const QStringList yes {"btnYES"}, no {"btnNO"}, next {"btnNext"}, back {"back"};

        QTest::newRow("step 2 是: step 3") << QStringList {s2} << yes << s3 << -1 << 1 << 2;
        QTest::newRow("step 2 否: unplug") << QStringList {s2} << no << s21 << -1 << 1 << 2;
        QTest::newRow("unplug 下一步: wait and plug in")
            << QStringList {s2, s21} << next << s22 << -1 << 1 << 3;
        QTest::newRow("power-cycle loop: the same step 2")
            << QStringList {s2} << QStringList {"btnNO", "btnNext", "btnNext"} << s2 << 0 << 1 << 1;
        // Step 2 starts with the first pass's values and must end with the second's, which proves
        // the loop writes them back. The row above could not show that, as its values are the same
        // throughout.
        QTest::newRow("power-cycle loop hands its values back")
            << QStringList {s2, s21 + ":2", s22 + ":2"} << next << s2 << 0 << 2 << 1;
        QTest::newRow("step 3 否: unplug") << QStringList {s3} << no << s31 << -1 << 1 << 2;
        QTest::newRow("reset unplug 下一步") << QStringList {s3, s31} << next << s32 << -1 << 1 << 3;
        QTest::newRow("reset plug in 下一步: long-press")
            << QStringList {s3, s31, s32} << next << s33 << -1 << 1 << 4;
        QTest::newRow("reset loop: the same step 3")
            << QStringList {s3} << QStringList {"btnNO", "btnNext", "btnNext", "btnNext"} << s3 << 0 << 1
            << 1;
        QTest::newRow("reset loop hands its values back")
            << QStringList {s3, s31 + ":2", s32 + ":2", s33 + ":2"} << next << s3 << 0 << 2 << 1;
        QTest::newRow("step 3 是: provisioning") << QStringList {s3} << yes << connecting << -1 << 1 << 2;
        // Three keys add the reset screens, the fourth drops back to step 3 at position 1, and the
        // last puts provisioning on it: three screens.
        QTest::newRow("reset loop, then 是: provisioning")
            << QStringList {s2, s3} << QStringList {"btnNO", "btnNext", "btnNext", "btnNext", "btnYES"}
            << connecting << -1 << 1 << 3;
        // Ten screens, with a step 2 at 2 and another at 7. The loop goes to the lower one and
        // leaves three screens, yet that screen now holds the second pass's values.
        QTest::newRow("second pass power-cycle: the first pass's step 2")
            << (firstPass + QStringList {retry} + QStringList {"onekey", s2 + ":2", s21 + ":2", s22 + ":2"})
            << next << s2 << 2 << 2 << 3;
        // Step 3 stands at 3 and at 8 among twelve screens; the walk ends on 3 with four screens
        // left, carrying the second pass's values.
        QTest::newRow("second pass reset loop: the first pass's step 3")
            << (firstPass.mid(0, 4) + QStringList {"connecting", retry}
                   + QStringList {"onekey", s2 + ":2", s3 + ":2", s31 + ":2", s32 + ":2", s33 + ":2"})
            << next << s3 << 3 << 2 << 4;
        QTest::newRow("step back: one screen") << QStringList {s3, s31, s32} << back << s31 << 1 << 1 << 2;

        for (const QString &end : {retry, fail}) {
            const QString n = end == retry ? QStringLiteral("retry") : QStringLiteral("failure");
            QTest::addRow("%s back: step 3", qPrintable(n))
                << (firstPass + QStringList {end}) << back << s3 << 3 << 1 << 4;
            // Eleven screens with step 3 at 3 and 8. Going back lands on 3 as the loops do, but
            // hands nothing over: the first pass's values must still be there.
            QTest::addRow("%s back, two passes: the first step 3", qPrintable(n))
                << (firstPass + QStringList {retry} + secondPass + QStringList {end + ":2"}) << back << s3
                << 3 << 1 << 4;
            QTest::addRow("%s back, no step 3: stays", qPrintable(n))
                << QStringList {"radar", end} << back << end << 1 << 0 << 2;
        }
        // A one-key screen already stands at 1, yet the key must add a seventh screen and not
        // return to it.
        QTest::newRow("retry 是: a new one-key screen")
            << (firstPass + QStringList {retry}) << yes << onekey << -1 << 0 << 7;
        QTest::newRow("failure 是: stays") << (firstPass + QStringList {fail}) << yes << fail << 5 << 0 << 6;
        QTest::newRow("no network 是: the prompt")
            << QStringList {"radar", noNet} << yes << prompt << -1 << 0 << 3;
        QTest::newRow("no network back: discovery")
            << QStringList {"radar", noNet} << back << "SRadarViewController" << 0 << 0 << 1;
        // The first key puts the prompt on top of the no-network screen; back then passes over
        // both to discovery at 0.
        QTest::newRow("prompt from no network, back: discovery")
            << QStringList {"radar", noNet} << QStringList {"btnYES", "back"} << "SRadarViewController" << 0
            << 0 << 1;
        QTest::newRow("prompt from one-key, back: discovery")
            << QStringList {"radar", "onekey", prompt} << back << "SRadarViewController" << 0 << 0 << 1;
        // With no discovery screen beneath, back drops just the prompt.
        QTest::newRow("prompt without discovery, back: one screen")
            << QStringList {"onekey", prompt} << back << onekey << 0 << 0 << 1;
    }

    void keys()
    {
        QFETCH(QStringList, stack);
        QFETCH(QStringList, keys);
        QFETCH(QString, top);
        QFETCH(int, sameAs);
        QFETCH(int, values);
        QFETCH(int, depth);

        WizardStack wizard;
        // QPointer turns null when its screen is deleted. With plain pointers, a new screen
        // allocated at a deleted one's address would pass for a starting screen in the checks
        // below.
        QList<QPointer<ViewController>> start;
        for (const QString &token : stack) {
            ViewController *screen = makeScreen(token);
            QVERIFY2(screen, qPrintable(token));
            start << screen;
            wizard.push(screen);
        }
        for (const QString &key : keys)
            QVERIFY2(
                wizard.press(key), qPrintable(className(wizard.top()) + QStringLiteral(" has no ") + key));

        ViewController *shown = wizard.top();
        QCOMPARE(className(shown), top);
        if (sameAs >= 0)
            QCOMPARE(shown, start.at(sameAs).data());
        else
            QVERIFY(!start.contains(shown));
        QCOMPARE(wizard.screens().size(), depth);
        // At 0 the comparison is left out, as the row expects no values on that screen.
        if (values) {
            const Values &expected = values == 2 ? kSecondPass : kFirstPass;
            QCOMPARE(shown->property("ssid").toString(), expected.ssid);
            QCOMPARE(shown->property("password").toString(), expected.password);
        }
    }

    // "否" on the retry and failure screens brings a new device list in with the 1.0 s fade, on the
    // no-network screen with the standard modal animation; the wizard stays beneath it.
    void goHome_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fade");
        QTest::newRow("retry") << QStringLiteral("SConnectRetryViewController") << true;
        QTest::newRow("failure") << QStringLiteral("SConnectFailViewController") << true;
        QTest::newRow("no network") << QStringLiteral("NoNetworkViewController") << false;
    }

    void goHome()
    {
        QFETCH(QString, screen);
        QFETCH(bool, fade);
        // At full time the fade is still running when the key has been handled.
        TimeSource::setScale(1.0);
        WizardStack wizard;
        m_app->setWindow(&wizard.window);
        // Runs on an early return from a failed check as well. Declared after the wizard, it is
        // destroyed before it, so the app lets go of the window while the window still exists.
        const auto restore = qScopeGuard([this] {
            m_app->setWindow(nullptr);
            TimeSource::setScale(0.01);
        });
        // A screen beneath the tested one makes the later count of 2 meaningful: nothing was
        // popped from the wizard.
        wizard.push(makeScreen(QStringLiteral("Step_3_ViewController")));
        wizard.push(makeScreen(screen));
        QVERIFY(wizard.press(QStringLiteral("btnNO")));

        auto *home = qobject_cast<NavigationController *>(wizard.nav->presentedViewController());
        QVERIFY(home);
        QCOMPARE(className(home->viewControllers().value(0)), QStringLiteral("MachineListViewController"));
        // The overlay's presence must equal the fade flag, so the no-network row also proves that
        // no overlay was put up.
        QCOMPARE(!wizard.window.findChildren<TransitionOverlay *>().isEmpty(), fade);
        QCOMPARE(wizard.screens().size(), 2);
        // At full time the transition may still be running; it is ended here, before the wizard is
        // torn down.
        wizard.nav->finishTransitions();
    }

    // The help line shows the number of the setting as written, and "是" offers a call to the
    // number as shown, dashes and all, when it holds only digits, "+", "-" and parentheses; anything
    // else (a space included) is refused and logged, and the screen stays either way.
    void serviceLine_data()
    {
        QTest::addColumn<bool>("overridden"); // false: the bundle's default
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("offered");
        // Without an override the number column is what the screen is expected to show, not a
        // value that gets set.
        QTest::newRow("the default") << false << QStringLiteral("400-000-0000")
                                     << QStringLiteral("telprompt://400-000-0000");
        QTest::newRow("digits") << true << QStringLiteral("4008001234")
                                << QStringLiteral("telprompt://4008001234");
        QTest::newRow("international")
            << true << QStringLiteral("+864008001234") << QStringLiteral("telprompt://+864008001234");
        QTest::newRow("dashes") << true << QStringLiteral("400-800-1234")
                                << QStringLiteral("telprompt://400-800-1234");
        QTest::newRow("parentheses") << true << QStringLiteral("+86(20)8765-4321")
                                     << QStringLiteral("telprompt://+86(20)8765-4321");
        QTest::newRow("spaces") << true << QStringLiteral("+86 (20) 8765 4321") << QString();
        // Allowed characters alone are not enough: this row and the next hold no digit and are
        // refused.
        QTest::newRow("separators only") << true << QStringLiteral("(-)") << QString();
        QTest::newRow("a plus alone") << true << QStringLiteral("+") << QString();
        // The leading digits would make a valid number, but the whole text is refused, not cut
        // short at the first foreign character.
        QTest::newRow("another address") << true << QStringLiteral("4008001234@evil.example/x") << QString();
        QTest::newRow("a query") << true << QStringLiteral("400-800-1234?call=1") << QString();
        // A pattern ending in "$" would let this through, since "$" also matches just before a
        // final line break.
        QTest::newRow("a trailing line break") << true << QStringLiteral("4008001234\n") << QString();
        QTest::newRow("a tab") << true << QStringLiteral("400\t8001234") << QString();
        // An empty setting counts as set: the help line ends after its colon and does not fall
        // back to the default number.
        QTest::newRow("empty") << true << QString() << QString();
    }

    void serviceLine()
    {
        QFETCH(bool, overridden);
        QFETCH(QString, number);
        QFETCH(QString, offered);
        // Set before the screen exists, so the number is in place whenever the screen reads it.
        if (overridden)
            Settings::setOverride(QStringLiteral("support/telephone"), number);
        WizardStack wizard;
        ViewController *fail = makeScreen(QStringLiteral("SConnectFailViewController"));
        wizard.push(fail);
        QCOMPARE(fail->view()->findChild<Label *>(QStringLiteral("label3"))->text(),
            QStringLiteral("如需帮助请致电:") + number);

        QVERIFY(wizard.press(QStringLiteral("btnYES")));
        QCOMPARE(Telephone::lastOfferedCall(), offered);
        QCOMPARE(wizard.top(), fail);
        // A refusal logs exactly one line and an offered call none.
        QCOMPARE(
            m_log.filter(QStringLiteral("support number not dialled")).size(), offered.isEmpty() ? 1 : 0);
    }
};

// The generated file included below is needed because the Q_OBJECT classes are declared in this
// source file and not in a header.
QTEST_MAIN(TestWizardWalks)
#include "tst_wizard_walks.moc"
