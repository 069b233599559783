/*
 * Takes the application shell through launch, resigning and becoming active, network changes and
 * location fixes, and checks what it shows the rest of the program. A fixture launches an
 * AppDelegate; Settings, Reachability and TimeSource overrides point it at local servers and
 * shorten or stretch its waits, so a port or host has to be set before the step that uses it.
 * Results come back through getters, captured log lines, the notificationPosted signal and a
 * recorder on the socket manager, where "2" stands for a relay link that came up and "4" for one
 * that closed. Several of the overrides are static and outlive the object under test, so some
 * tests put them back themselves.
 */
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "ResultRecorder.h"
#include "ShellFixture.h"
#include "SimServer.h"
#include "StalledListener.h"
#include "core/link/SocketManager.h"
#include "core/protocol/CommandService.h"
#include "core/ui/ViewUtil.h"
#include "platform/AppDataLocation.h"
#include "platform/Application.h"
#include "platform/DeviceIdentity.h"
#include "platform/DiskWriter.h"
#include "platform/FirstFrame.h"
#include "platform/LocationManager.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// A file that cannot be opened reads as empty, so a list that a launch deleted would differ from
// the bytes stored before it and fail the comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only supplies rows, and the
// slot of the same name without the suffix runs once per row.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launchFillsTheSharedState()
    {
        ShellFixture shell;
        // Capturing starts before the launch, so that the "imei" line is caught even when it is
        // written during the launch.
        LogCapture log;
        AppDelegate *app = shell.launch(kAppId);
        QCOMPARE(AppDelegate::GetAppDelegate(), app);
        QCOMPARE(app->appLocalVersion(), QStringLiteral(PURIFIER_VERSION));
        QCOMPARE(app->bSSID(), QStringLiteral("aa:bb:cc:00:11:22"));
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(app->devicesId()).hasMatch(),
            qPrintable(app->devicesId()));
        QVERIFY(log.anyContains(QStringLiteral("imei") + app->devicesId()));
        QCOMPARE(app->appId(), kAppId);
        QCOMPARE(app->screenHeight(), 568);
        // The gate starts closed: a launch with a valid app id creates the socket manager but
        // leaves it neither connected nor connecting.
        QVERIFY(!app->canConnectSocket());
        QVERIFY(!app->isShowVersion());
        QVERIFY(app->socketManager());
        QVERIFY(!app->socketManager()->isConnected());
        QVERIFY(!app->socketManager()->isConnecting());
        QVERIFY(app->machines());
        QVERIFY(app->machines()->isEmpty());
    }

    // A write of the list killed between its temporary file and the rename leaves that file beside
    // the list (a scratch folder of files for other writes). The next launch removes such files,
    // and nothing else in the folder.
    void aLaunchRemovesWhatUnfinishedListWritesLeft()
    {
        ShellFixture shell;
        AppDataLocation::setPath(shell.dir.path());
        // The path is set through a static call and would outlast this test. A failed QVERIFY
        // returns at once, so a guard rather than a last line puts it back, and it runs before the
        // fixture declared above it is destroyed.
        const auto restore = qScopeGuard([] { AppDataLocation::setPath(QString()); });
        QDir documents(AppDataLocation::documents());
        QVERIFY(documents.mkpath(QStringLiteral(".")));
        const QString list = documents.filePath(QStringLiteral("machines.plist"));
        QVERIFY(PropertyList::write(list, QVariantList {QVariantMap {{"machine_id", "ZVAB12345678PASS"}}}));
        const QByteArray stored = readAll(list);
        // The pattern of a leftover is the list's name, a dot and exactly six letters or digits.
        const QStringList leftovers {"machines.plist.AbCdEf", "machines.plist.x1Y2z3"};
        // Near misses that must survive. After the dot come five characters in "AbCdE", seven in
        // "AbCdEfG", and six with a hyphen in "AbC-Ef"; "machines.plistAbCdEf" lacks the dot, and
        // "other.plist.AbCdEf" belongs to another file. The damaged and unreadable copies share
        // the prefix but have longer suffixes.
        const QStringList others {"machines.plist.damaged-20261218-101010-123",
            "machines.plist.unreadable-20261218-101010-123", "machines.plist.AbCdE", "machines.plist.AbCdEfG",
            "machines.plist.AbC-Ef", "machines.plistAbCdEf", "other.plist.AbCdEf", "notes.txt"};
        for (const QString &name : leftovers + others) {
            QFile file(documents.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Leftovers and other files get the same bytes, so nothing but the name can tell them
            // apart.
            file.write("<?xml");
        }
        // A folder that holds a folder was made by no write.
        QVERIFY(documents.mkpath(QStringLiteral("machines.plist.QwErTy/kept")));
        // The counterpart of the folder above: its name fits too, but it holds just a plain file,
        // so it is expected to go.
        QVERIFY(documents.mkdir(QStringLiteral("machines.plist.ScRaTc")));
        {
            QFile inside(documents.filePath(QStringLiteral("machines.plist.ScRaTc/machines.plist.lock")));
            QVERIFY(inside.open(QIODevice::WriteOnly));
        }
        // The name fits the pattern, but the entry is a symbolic link to a file that must stay.
        // Both the link and its target are expected to be there afterwards.
        QVERIFY(QFile::link(documents.filePath(QStringLiteral("notes.txt")),
            documents.filePath(QStringLiteral("machines.plist.LiNkEd"))));

        LogCapture log;
        shell.launch();
        // The folder is listed after the disk writer has been drained, so that work the launch
        // handed to it cannot race with the listing.
        DiskWriter::drain();
        QStringList expected
            = others + QStringList {"machines.plist", "machines.plist.QwErTy", "machines.plist.LiNkEd"};
        // The names were joined out of order. QStringList sorts by case, as QDir::Name does
        // without IgnoreCase, so the two lists can be compared entry by entry.
        expected.sort();
        QCOMPARE(documents.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
            expected);
        QCOMPARE(readAll(list), stored);
        // Each removal has to leave the entry's name in the log, for the scratch folder as well as
        // the files.
        for (const QString &name : leftovers + QStringList {QStringLiteral("machines.plist.ScRaTc")})
            QVERIFY2(log.anyContains(name), qPrintable(name));
    }

    void thePhoneIdIsKeptFromLaunchToLaunch()
    {
        ShellFixture shell;
        // The id is copied out before the second launch, so the comparison does not go back to the
        // delegate of the first one.
        const QString first = shell.launch()->devicesId();
        QCOMPARE(shell.launch()->devicesId(), first);
    }

    void thePhoneIdFollowsTheSystemVersion_data()
    {
        QTest::addColumn<QString>("system");
        // The case of the letters tells the two kinds of identifier apart: upper case from system
        // 6 on, lower case for 5.1 and 5.1.1.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("vendor");
        QTest::newRow("system 8: the vendor identifier") << "8.0"
                                                         << "^[0-9A-F]{32}$" << true;
        QTest::newRow("system 8.0.1: the vendor identifier") << "8.0.1"
                                                             << "^[0-9A-F]{32}$" << true;
        QTest::newRow("system 6: the vendor identifier") << "6"
                                                         << "^[0-9A-F]{32}$" << true;
        QTest::newRow("system 5.1: the older identifier") << "5.1"
                                                          << "^[0-9a-f]{32}$" << false;
        QTest::newRow("system 5.1.1: the older identifier") << "5.1.1"
                                                            << "^[0-9a-f]{32}$" << false;
    }
    void thePhoneIdFollowsTheSystemVersion()
    {
        QFETCH(QString, system);
        QFETCH(QString, pattern);
        QFETCH(bool, vendor);
        ShellFixture shell;
        Settings::setOverride(QStringLiteral("screen/system"), system);
        const QString id = ViewUtil::getPhoneUUID();
        QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
        // Without braces a UUID has 36 characters; taking out its four hyphens leaves the 32 that
        // the pattern asks for.
        const QString vendorId = DeviceIdentity::identifierForVendor()
                                     .toString(QUuid::WithoutBraces)
                                     .remove(QLatin1Char('-'))
                                     .toUpper();
        // Two truth values are compared, so the older systems are checked as well: there the id
        // must differ from the vendor identifier.
        QCOMPARE(id == vendorId, vendor);
    }

    // From system 7 on, the launch gives the window a light status bar; "7.1.2" is 7.1.
    void theStatusBarFollowsTheSystemVersion_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("light");
        QTest::newRow("8.0") << "8.0" << true;
        QTest::newRow("7.1.2") << "7.1.2" << true;
        QTest::newRow("6.1.6") << "6.1.6" << false;
    }
    void theStatusBarFollowsTheSystemVersion()
    {
        QFETCH(QString, system);
        QFETCH(bool, light);
        ShellFixture shell;
        Settings::setOverride(QStringLiteral("screen/system"), system);
        Application *application = Application::sharedApplication();
        // The Application object is shared between rows, and a failed comparison returns before
        // the clean-up at the end. Starting from Default keeps a light bar left by one row from
        // passing the next.
        application->setStatusBarStyle(Application::StatusBarStyle::Default);
        FirstFrame::reset();
        Window window;
        // Built by hand instead of through the fixture's launch, because the window has to be set
        // before didFinishLaunching() runs.
        auto app = std::make_unique<AppDelegate>();
        app->setWindow(&window);
        app->didFinishLaunching();
        QCOMPARE(application->statusBarStyle() == Application::StatusBarStyle::LightContent, light);
        app.reset();
        application->setStatusBarStyle(Application::StatusBarStyle::Default);
        FirstFrame::reset();
    }

    void theGateKeepsTheRelayDownUntilTheListOpensIt()
    {
        ShellFixture shell;
        LoopbackServer relay;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.port());
        AppDelegate *app = shell.launch(kAppId);
        // The monitor's first notice and the first become-active find the gate closed.
        app->didBecomeActive();
        QTRY_VERIFY(app->networkIsConnected());
        // That nothing connects can only be shown by waiting: a connect wrongly started by either
        // notice gets 100 ms to reach the server.
        QTest::qWait(100);
        QCOMPARE(relay.connectionCount(), 0);
        // An open gate without an app id still connects nothing.
        app->setCanConnectSocket(true);
        app->setAppId(QString());
        app->connectSocket();
        QTest::qWait(100);
        QCOMPARE(relay.connectionCount(), 0);
        // Now both conditions hold, and the same connectSocket() call that did nothing before
        // brings the link up.
        app->setAppId(kAppId);
        app->connectSocket();
        QVERIFY(relay.waitForConnection());
        QTRY_VERIFY(app->isConnected());
    }

    void becomingActiveAgainReconnects()
    {
        ShellFixture shell;
        LoopbackServer relay;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.port());
        AppDelegate *app = shell.launch(kAppId);
        ResultRecorder screen;
        // Set before the gate opens, so that the recorder also gets the "2" of the first connect.
        app->socketManager()->setSocketDelegate(&screen);
        app->setCanConnectSocket(true);
        app->connectSocket();
        QTRY_VERIFY(app->isConnected());
        QStringList order;
        app->setOnWindmillAnimationActive([&] { order << QStringLiteral("windmill"); });
        app->setOnOneKeyConnectWIFIAnimationActive([&] { order << QStringLiteral("wifi"); });

        app->willResignActive();
        // Mind the sense of isActivity(): it is true after resigning active and false once the app
        // is active again.
        QVERIFY(app->isActivity());
        QVERIFY(!app->socketManager()->isHeartRunning());
        app->didBecomeActive();
        QVERIFY(!app->isActivity());
        QCOMPARE(order, (QStringList {QStringLiteral("windmill"), QStringLiteral("wifi")}));
        // Becoming active does not keep a link that is up: the old one is closed, "4", and a new
        // one opened, "2".
        QTRY_COMPARE(screen.relay, (QStringList {"2", "4", "2"}));
        app->didBecomeActive(); // the blocks stay set
        // Two entries from the first activation and two from the second.
        QCOMPARE(order.size(), 4);
    }

    void reachabilityChanges()
    {
        ShellFixture shell;
        LoopbackServer relay;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.port());
        AppDelegate *app = shell.launch(kAppId);
        // The monitor's first notice must pass while the gate is still closed. Were the gate
        // opened earlier, that notice could connect and spoil the count of 0 below.
        QTRY_VERIFY(app->networkIsConnected());
        app->setCanConnectSocket(true);
        ResultRecorder screen;
        app->socketManager()->setSocketDelegate(&screen);
        Reachability::setStatusOverride(Reachability::NotReachable);
        QTRY_VERIFY(!app->networkIsConnected());
        QCOMPARE(relay.connectionCount(), 0);
        Reachability::setStatusOverride(Reachability::ReachableViaWWAN);
        QTRY_VERIFY(app->networkIsConnected());
        QTRY_VERIFY(app->isConnected());
        // A single "2" and no "4": the change to a reachable network made one connect and did not
        // restart it.
        QCOMPARE(screen.relay, QStringList {"2"});
    }

    // A reachability change gives its connect 3000 s; becoming active gives 5 s like every other. A
    // send that finds the long connect pending past the ordinary 5 s restarts it with 5 s.
    void connectTimeOuts_data()
    {
        QTest::addColumn<bool>("reachabilityChange");
        QTest::newRow("becoming active: 5 s") << false;
        QTest::newRow("a reachability change: 3000 s, until a send restarts it") << true;
    }
    void connectTimeOuts()
    {
        QFETCH(bool, reachabilityChange);
        ShellFixture shell;
        StalledListener stalled; // the connect neither succeeds nor fails until its time-out
        Settings::setOverride(QStringLiteral("cloud/relayPort"), stalled.port());
        AppDelegate *app = shell.launch(kAppId);
        TimeSource::setScale(0.1); // 5 s are 500 ms, 3000 s are 300 s
        app->setCanConnectSocket(true);
        LogCapture log;
        if (reachabilityChange)
            Reachability::setStatusOverride(Reachability::ReachableViaWWAN);
        else
            app->didBecomeActive();
        QTRY_VERIFY(app->socketManager()->isConnecting());
        // Waits up to 2000 real milliseconds, four times the scaled 5 s and far short of the
        // scaled 3000 s, so the answer tells the two time-outs apart.
        const auto gaveUp = [&log] {
            return QTest::qWaitFor([&log] { return log.anyContains(QStringLiteral("timed out")); }, 2000);
        };
        // In the reachability row this wait runs its full 2 s. That also takes the pending connect
        // past the 500 ms after which a send restarts it, so the send below depends on it.
        QCOMPARE(gaveUp(), !reachabilityChange);
        if (reachabilityChange) {
            QVERIFY(app->socketManager()->isConnecting());
            app->sendString(CommandService::test_buildCmdData(
                kAppId, QStringLiteral("ABCDEF1234560001"), QStringLiteral("011")));
            // The restarted connect has 500 ms, well within the 2 s allowed here.
            QVERIFY(gaveUp());
        }
    }

    void location_data()
    {
        QTest::addColumn<QString>("locality");
        QTest::newRow("a city") << QStringLiteral("广州市");
        QTest::newRow("no place") << QString();
    }
    void location()
    {
        QFETCH(QString, locality);
        ShellFixture shell;
        SimServer sim;
        QVERIFY(sim.start());
        sim.setGeocodedPlace(locality, QStringLiteral("广东省"));
        Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
        auto app = std::make_unique<AppDelegate>();
        QStringList notices;
        GPSLocationPtr located;
        // Connected before the launch, which starts the location updates, so that the first notice
        // is not missed.
        connect(app.get(), &AppDelegate::notificationPosted, this,
            [&](const QString &name, const QVariantMap &info) {
                notices << name;
                located = info.value(QString::fromLatin1(AppDelegate::KEY_LOCATION)).value<GPSLocationPtr>();
            });
        app->didFinishLaunching();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 5000);
        if (locality.isEmpty()) {
            // A fix for which the geocoder names no city counts as a failure and leaves the
            // delegate without a city.
            QCOMPARE(notices.first(), QString::fromLatin1(AppDelegate::ACTION_MY_LOCATION_FAIL));
            QVERIFY(!app->city());
            // The updates go on: the next fix tries again.
            QTRY_VERIFY_WITH_TIMEOUT(notices.size() >= 2, 5000);
            return;
        }
        // The whole list is compared, so a failure notice ahead of the success would also fail the
        // test.
        QCOMPARE(notices, QStringList {QString::fromLatin1(AppDelegate::ACTION_MY_LOCATION_SUCCESS)});
        QVERIFY(app->city());
        QCOMPARE(app->city()->cityName(), locality);
        QCOMPARE(app->city()->cityCode(), 0);
        QCOMPARE(AppTools::get(QStringLiteral("cityCode")).toString(), QStringLiteral("0"));
        QCOMPARE(AppTools::get(QStringLiteral("cityName")).toString(), locality);
        QVERIFY(located);
        QCOMPARE(located, app->location());
        QCOMPARE(located->cityName(), locality);
        QVERIFY(qAbs(located->latitude() - 23.1291) < 1e-3);
        QVERIFY(qAbs(located->longitude() - 113.2644) < 1e-3);
        // One city per run: the updates have stopped.
        QTest::qWait(1500);
        QCOMPARE(notices.size(), 1);

        // A later launch can take the stored city back.
        auto next = std::make_unique<AppDelegate>();
        // This delegate is not launched and gets no fix of its own, so its city has to come from
        // what the first one stored.
        next->initCity();
        QVERIFY(next->city());
        QCOMPARE(next->city()->cityName(), locality);
    }

    // With a window, what the first frame does not need waits until it is up: the BSSID read, the
    // network monitor's backend and the position source. A reachability change before that is
    // taken at once and not undone when the backend comes; location still starts and answers.
    void watchersStartOnceTheFirstFrameIsUp()
    {
        ShellFixture shell;
        SimServer sim;
        QVERIFY(sim.start());
        sim.setGeocodedPlace(QStringLiteral("广州市"), QStringLiteral("广东省"));
        Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
        // The first-frame state is static, and an earlier test in this process may have left it
        // painted.
        FirstFrame::reset();
        TimeSource::setScale(3.0); // 3 s after the first frame: room for the checks before it
        Window window;
        auto app = std::make_unique<AppDelegate>();
        app->setWindow(&window);
        QStringList notices;
        connect(app.get(), &AppDelegate::notificationPosted, this,
            [&](const QString &name, const QVariantMap &) { notices << name; });
        app->didFinishLaunching();
        QVERIFY(window.isVisible());
        QTRY_VERIFY(app->networkIsConnected()); // the first notice: reachable, as taken for granted
        Reachability::setStatusOverride(Reachability::NotReachable);
        QTRY_VERIFY(!app->networkIsConnected());
        // The frame is already up while the BSSID is still empty, so the wait runs on past the
        // painting. These checks have to finish within the stretched 3 s.
        QVERIFY(FirstFrame::isPainted());
        QCOMPARE(app->bSSID(), QString());
        QVERIFY(notices.isEmpty());

        // The time-outs are stretched along with the clock: 5 s at three times the length are 15
        // s.
        QTRY_COMPARE_WITH_TIMEOUT(app->bSSID(), QStringLiteral("aa:bb:cc:00:11:22"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 15000);
        QCOMPARE(notices.first(), QString::fromLatin1(AppDelegate::ACTION_MY_LOCATION_SUCCESS));
        QCOMPARE(app->city()->cityName(), QStringLiteral("广州市"));
        // Checked after the BSSID and the location have arrived, when the delayed start is known
        // to have taken place.
        QVERIFY(!app->networkIsConnected());
        // The delegate goes first, while the window it was given still exists.
        app.reset();
        FirstFrame::reset();
    }

    void sendsWithoutAManagerAreDropped()
    {
        // Without a launch there is no socket manager, and each call has to cope with that.
        AppDelegate app;
        LogCapture log;
        QVERIFY(!app.sendString(QStringLiteral("$0AS\n")));
        QVERIFY(!app.sendMachineString(QStringLiteral("$0AS\n"), 15));
        QVERIFY(!app.isConnected());
        // One line for each of the two sends; isConnected() answers false without adding a third.
        QCOMPARE(log.count(QStringLiteral("socketManager is nil")), 2);
    }

    void theRelayStaysUpAgainstTheSimulatorThroughADrop()
    {
        ShellFixture shell;
        TimeSource::setScale(0.05);
        SimServer sim;
        QVERIFY(sim.start());
        Settings::setOverride(QStringLiteral("cloud/relayPort"), sim.relayPort());
        // The id comes from the simulator, so the app launches as a phone that the simulator has
        // registered.
        const QString appId = sim.registerPhone(QStringLiteral("phone-1"));
        AppDelegate *app = shell.launch(appId);
        ResultRecorder screen;
        app->socketManager()->setSocketDelegate(&screen);
        QStringList received;
        connect(&sim, &SimServer::relayReceived, this, [&](const QString &line) { received << line; });
        app->setCanConnectSocket(true);
        app->connectSocket();
        QTRY_VERIFY(app->isConnected());
        QTRY_COMPARE(sim.relayLinkCount(), 1);
        QTRY_VERIFY(!received.isEmpty());
        QVERIFY(SocketManager::isHeartbeat(received.first()));

        sim.dropRelayLinks();
        // The loss has to be seen first, or the next wait would pass on the old link. No connect
        // is asked for here: the link comes back by the manager's own retry.
        QTRY_VERIFY(!app->isConnected());
        QTRY_VERIFY(app->isConnected());
        QTRY_COMPARE(sim.relayLinkCount(), 1);
        QCOMPARE(screen.relay, (QStringList {"2", "4", "2"}));
        // Heartbeats flow on the new link.
        received.clear();
        QTRY_VERIFY(!received.isEmpty());
    }
};

// The tests that show a Window need a GUI application object, which QTEST_GUILESS_MAIN would not
// create.
QTEST_MAIN(TestShell)
#include "tst_link_shell.moc"
