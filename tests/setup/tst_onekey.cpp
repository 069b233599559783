/*
 * Taps 是 on the one-key set-up screen and checks which way it goes: on to step 2 with the network
 * name and password, or to a purifier bound over HTTP with another screen presented. Tests that
 * need a launched app and a simulated cloud push the screen through ListFixture; those about
 * screen size, keyboard and focus use Phone. Settings, time scale and keychain outlive a single
 * test, so Phone resets the first two when it goes and the cleanup slot removes the stored
 * password.
 */
#include "SimCloud.h"
#include "core/app/AppTools.h"
#include "core/store/CHKeychain.h"
#include "launch/ListFixture.h"
#include "platform/Keyboard.h"
#include "platform/TextField.h"
#include "setup/SOnekeyViewController.h"
#include "setup/SetupLayout.h"
#include "setup/WizardFlow.h"

#include <QTest>
#include <memory>

namespace {

// Serves both as the purifier known to the simulated cloud and as the text typed in the password
// field. A bind is expected when the typed text matches the test id set, in upper or lower case.
const QString kTestId = QStringLiteral("ZV0200000001AB12");
// The keychain item of the one-key password.
const QString kPasswordItem = QStringLiteral("onekey_password");

// A phone with a screen of that mode, its window up with a screen to push the one-key screen from.
struct Phone
{
    // The overrides are set before the app and the window exist, so whatever those read while
    // being made is already this mode.
    Phone(int width, int height)
    {
        Settings::setOverride(QStringLiteral("screen/width"), width);
        Settings::setOverride(QStringLiteral("screen/height"), height);
        // Whole-number division: 320 gives scale 1, 640 gives 2, and 750 also gives 2, which
        // leaves that phone 375 points wide.
        Settings::setOverride(QStringLiteral("screen/scale"), width / 320);
        TimeSource::setScale(0.01);
        app = std::make_unique<AppDelegate>();
        window = std::make_unique<Window>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // The body runs before the members go, and the members go in reverse order: the window first,
    // then the app.
    ~Phone()
    {
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
    }

    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<Window> window;
    // Not deleted here: the controller is handed to the window as its root.
    NavigationController *nav = nullptr;
};

} // namespace

class TestOnekey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row too, so one row's password can't prefill the field of the next.
    void cleanup() { CHKeychain::remove(kPasswordItem); }

    // 是 with the stored and typed passwords, the test id set or not, on Wi-Fi or not.
    void yes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("typed"); // none: the prefilled text as it is
        QTest::addColumn<QString>("testId");
        QTest::addColumn<QString>("ssid");
        // The code the cloud refuses the next bind with; 0 leaves binding alone.
        QTest::addColumn<int>("bindFailure");
        // True when the tap must bind the test purifier and stay on this screen; false when it
        // must lead to step 2.
        QTest::addColumn<bool>("binds");
        QTest::addColumn<QString>("handed"); // the password step 2 gets
        QTest::addColumn<QString>("storedAfter");

        const std::optional<QString> asShown;
        QTest::newRow("stored password prefilled") << "pw-stored" << asShown << ""
                                                   << "HomeNet" << 0 << false << "pw-stored"
                                                   << "pw-stored";
        QTest::newRow("typed password stored") << "old" << std::optional<QString>("new") << ""
                                               << "HomeNet" << 0 << false << "new"
                                               << "new";
        // Step 2 gets the empty text while the keychain keeps "old": the text handed on and the
        // text stored can differ.
        QTest::newRow("empty password keeps the stored one") << "old" << std::optional<QString>("") << ""
                                                             << "HomeNet" << 0 << false << ""
                                                             << "old";
        QTest::newRow("no test id: an id typed goes on") << "" << std::optional<QString>(kTestId) << ""
                                                         << "HomeNet" << 0 << false << kTestId << kTestId;
        QTest::newRow("test id set, empty password goes on")
            << "" << std::optional<QString>("") << kTestId << "HomeNet" << 0 << false << ""
            << "";
        // The list covering the screen stores the field's text, as every leaving does.
        QTest::newRow("test id in lower case binds")
            << "old" << std::optional<QString>(kTestId.toLower()) << kTestId << "HomeNet" << 0 << true << ""
            << kTestId.toLower();
        // The typed text matches the test id, so a bind is tried and refused with 12; the screen
        // then treats the text as an ordinary password.
        QTest::newRow("test bind refused goes on") << "old" << std::optional<QString>(kTestId) << kTestId
                                                   << "HomeNet" << 12 << false << kTestId << kTestId;
        QTest::newRow("no Wi-Fi name") << "" << std::optional<QString>("pw") << ""
                                       << "" << 0 << false << "pw"
                                       << "pw";
    }

    // Runs one row from launch to tap. The row's settings, stored password and bind failure are in
    // place before the screen is made, since the screen fills its field and labels from them.
    void yes()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, testId);
        QFETCH(QString, ssid);
        QFETCH(int, bindFailure);
        QFETCH(bool, binds);
        QFETCH(QString, handed);
        QFETCH(QString, storedAfter);

        ListFixture f;
        f.sim.addPurifier(kTestId);
        QVERIFY(f.launch());
        Settings::setOverride(QStringLiteral("wifi/ssid"), ssid);
        Settings::setOverride(QStringLiteral("onekey/testMachineId"), testId);
        if (bindFailure)
            f.sim.failNextBinds(1, bindFailure);
        // Rows with an empty stored password must begin with no item at all, whatever was stored
        // before.
        CHKeychain::remove(kPasswordItem);
        AppTools::savePassword(stored);

        // Counting starts after the launch and looks at bind requests alone, so the app's other
        // HTTP traffic doesn't disturb the sum checked at the end.
        int bindRequests = 0;
        connect(&f.sim, &SimServer::httpReceived, this, [&bindRequests](const QString &target) {
            bindRequests += target.startsWith(QLatin1String("/zever/user/addApparatus.do")) ? 1 : 0;
        });

        auto *onekey = new SOnekeyViewController;
        f.navigation->pushViewController(onekey, false);
        f.navigation->finishTransition();
        QCOMPARE(onekey->fieldPass()->text(), stored);
        QCOMPARE(onekey->label(4)->text(), ssid);
        // Rows without a typed text leave the prefilled password in the field, which is then what
        // the tap must use.
        if (typed)
            onekey->fieldPass()->setText(*typed);
        Q_EMIT onekey->btnYES()->touchUpInside();

        if (binds) {
            // The next screen is presented over the navigation stack, not pushed on it, so the
            // one-key screen is still the top of the stack.
            QTRY_VERIFY(f.navigation->presentedViewController());
            QVERIFY(f.sim.cloud()->isBound(kTestId, f.app->appId()));
            QCOMPARE(f.navigation->topViewController(), onekey);
            // The machine in operation carries the id in the cloud's upper case even when the row
            // typed it in lower case.
            QCOMPARE(AppTools::getOperationMachine()->machineUUID(), std::optional<QString>(kTestId));
        } else {
            QTRY_VERIFY(f.navigation->topViewController() != onekey);
            f.navigation->finishTransition();
            // Step 2 is known by its class name and read through its properties, so the test needs
            // no header of that screen.
            ViewController *step2 = f.navigation->topViewController();
            QVERIFY(WizardFlow::isScreenOfClass(step2, "Step_2_ViewController"));
            QCOMPARE(step2->property("ssid").toString(), ssid);
            QCOMPARE(step2->property("password").toString(), handed);
            QVERIFY(!f.navigation->presentedViewController());
        }
        QCOMPARE(AppTools::getPassword(), storedAfter);
        // A refused bind counts as one request as well: the condition is (binds || bindFailure),
        // and a failure of 12 makes it true.
        QCOMPARE(bindRequests, binds || bindFailure ? 1 : 0);
    }

    // Back on the screen shows the text as typed; a new screen shows the stored password.
    void comingBack()
    {
        ListFixture f;
        QVERIFY(f.launch());
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
        AppTools::savePassword(QStringLiteral("first"));
        auto *onekey = new SOnekeyViewController;
        f.navigation->pushViewController(onekey, false);
        f.navigation->finishTransition();
        onekey->fieldPass()->setText(QStringLiteral("typed"));
        f.navigation->pushViewController(new ViewController, false);
        f.navigation->finishTransition();
        QCOMPARE(AppTools::getPassword(), QStringLiteral("typed")); // stored when covered
        // The same screen object comes back, so its field still holds the typed text and isn't
        // filled afresh.
        f.navigation->popViewController(false);
        f.navigation->finishTransition();
        QCOMPARE(onekey->fieldPass()->text(), QStringLiteral("typed"));
        // A second object has no text of its own; it shows "typed" from the keychain, no longer
        // "first".
        auto *again = new SOnekeyViewController;
        f.navigation->pushViewController(again, false);
        f.navigation->finishTransition();
        QCOMPARE(again->fieldPass()->text(), QStringLiteral("typed"));
    }

    // The field stays inside the 320-point design; the return key hides the keyboard unwritten;
    // the upper block makes way for the keyboard on small screens only.
    void keyboard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("raisedY");
        QTest::newRow("320x480") << 320 << 480 << -50.0;
        QTest::newRow("640x960") << 640 << 960 << -50.0;
        QTest::newRow("640x1136") << 640 << 1136 << 0.0;
        QTest::newRow("750x1334") << 750 << 1334 << 0.0;
    }

    void keyboard()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qreal, raisedY);
        Phone phone(width, height);
        auto *onekey = new SOnekeyViewController;
        phone.nav->pushViewController(onekey, false);
        phone.nav->finishTransition();

        QCOMPARE(onekey->fieldPass()->frame().x(), 15.0);
        // 15 + 290 = 305 leaves 15 points on the right of a 320-point design, also on the row that
        // is 375 points wide.
        QCOMPARE(onekey->fieldPass()->frame().width(), 290.0);
        QCOMPARE(onekey->btnYES()->frame().y(), SetupLayout::buttonY());
        QCOMPARE(onekey->label(6)->frame().bottom() + 20, SetupLayout::buttonY());

        // Nothing taps the field: the screen gives it the focus itself, and the raised block
        // follows from the keyboard coming up.
        QTRY_VERIFY(onekey->fieldPass()->isFirstResponder());
        QTRY_COMPARE(onekey->critiqueView()->frame().y(), raisedY);
        // A refused line feed is how the return key is caught: the text stays as it was and the
        // field gives up the focus, which the check two lines on confirms.
        QVERIFY(!onekey->textFieldShouldChangeCharacters(onekey->fieldPass(), 0, 0, QStringLiteral("\n")));
        QVERIFY(onekey->textFieldShouldChangeCharacters(onekey->fieldPass(), 0, 0, QStringLiteral("a")));
        QVERIFY(!onekey->fieldPass()->isFirstResponder());
        QTRY_COMPARE(onekey->critiqueView()->frame().y(), 0.0);
    }

    // Pushed over the screen the user tapped in, the screen takes what the user types in its
    // password field at once, without a tap on the field first.
    void typingGoesToTheField_data()
    {
        QTest::addColumn<int>("height");
        // Heights are in pixels at scale 2: 960 makes 480 points and 1136 makes 568.
        QTest::newRow("320x480") << 960;
        QTest::newRow("tall") << 1136;
    }

    void typingGoesToTheField()
    {
        QFETCH(int, height);
        Phone phone(640, height);
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
        // The window is the phone's active one before the screen comes, as after the user's tap.
        QVERIFY(QTest::qWaitForWindowActive(phone.window->windowHandle()));
        auto *onekey = new SOnekeyViewController;
        phone.nav->pushViewController(onekey, true);
        phone.nav->finishTransition();
        // No password is stored at this point, so the field is empty and its placeholder shows.
        QVERIFY(onekey->fieldPass()->text().isEmpty());
        QCOMPARE(onekey->fieldPass()->placeholder(),
            QString::fromUtf8(SOnekeyViewController::kPasswordPlaceholder));

        // The keys go to the window, not to the field, so they arrive in the field only if it
        // holds the focus.
        for (const char key : {'p', 'w', '1'})
            QTest::keyClick(phone.window->windowHandle(), key);
        QCOMPARE(onekey->fieldPass()->text(), QStringLiteral("pw1"));
    }
};

// The test class lives in a .cpp file, so its moc output has to be included below for the slots to
// be found and linked.
QTEST_MAIN(TestOnekey)
#include "tst_onekey.moc"
