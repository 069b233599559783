#include "LoopbackServer.h"
#include "NmeaLog.h"
#include "SimServer.h"
#include "platform/DeviceIdentity.h"
#include "platform/FirstFrame.h"
#include "platform/Geocoder.h"
#include "platform/Keychain.h"
#include "platform/LocationManager.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/WifiInfo.h"
#include "platform/Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Reachability::NetworkStatus)

namespace {

// Whether a file whose path holds `part` is mapped into this process.
bool loadedHere(const QString &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(part);
}

// Calls `seen` for each event of one type that reaches an object.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// A reachability monitor started in a main window that is shown but has not painted yet (the app's
// launch), the first frame's settle time 200 ms, its notices counted.
struct LaunchedMonitor
{
    Window window;
    Reachability monitor {QStringLiteral("www.example.com")};
    QSignalSpy spy {&monitor, &Reachability::reachabilityChanged};
    bool started = false;

    LaunchedMonitor()
    {
        FirstFrame::reset();
        TimeSource::setScale(0.2);
        window.makeKeyAndVisible();
        started = monitor.startNotifier();
    }

    // The first notice, from the event loop, with the network taken as reachable by Wi-Fi.
    bool firstNoticeTakesWifi()
    {
        return started && QTest::qWaitFor([this] { return spy.size() == 1; })
            && monitor.currentReachabilityStatus() == Reachability::ReachableViaWiFi;
    }
};

} // namespace

// The device-side pieces the app shell stands on: reachability, Wi-Fi, position, geocoding and the
// vendor identifier.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        Settings::clearOverrides();
        Reachability::setStatusOverride(std::nullopt);
        TimeSource::setScale(1.0);
        FirstFrame::reset();
    }

    // Work the first frame does not need runs only once a shown main window has painted and the
    // settle time has passed; without a shown window, on the next turn; never for a context gone.
    void deferredWorkWaitsForTheFirstFrame()
    {
        FirstFrame::reset();
        TimeSource::setScale(0.2); // the settle time is 200 ms
        Window window;
        QElapsedTimer sincePaint;
        EventWatch paints(&window, QEvent::Paint, [&] {
            if (!sincePaint.isValid())
                sincePaint.start();
        });
        QStringList order;
        qint64 ranAfterPaintMs = -1;
        FirstFrame::afterFirstFrame(this, [&] {
            order << QStringLiteral("deferred");
            ranAfterPaintMs = sincePaint.isValid() ? sincePaint.elapsed() : -1;
        });
        window.makeKeyAndVisible();
        QTRY_VERIFY(sincePaint.isValid());
        order << QStringLiteral("painted");
        QTRY_COMPARE(order, (QStringList {QStringLiteral("painted"), QStringLiteral("deferred")}));
        QVERIFY2(ranAfterPaintMs >= TimeSource::seconds(FirstFrame::kSettleSeconds),
            qPrintable(QString::number(ranAfterPaintMs)));

        // Once the frame is up and settled, later work waits only for the next turn.
        int later = 0;
        FirstFrame::afterFirstFrame(this, [&] { ++later; });
        QCOMPARE(later, 0);
        QTRY_COMPARE(later, 1);

        // A context that is gone takes its work with it.
        FirstFrame::reset();
        auto *gone = new QObject;
        int ran = 0;
        FirstFrame::afterFirstFrame(gone, [&] { ++ran; });
        delete gone;
        window.update();
        QTest::qWait(TimeSource::seconds(FirstFrame::kSettleSeconds) + 100);
        QCOMPARE(ran, 0);
    }

    void deferredWorkWithoutAWindowRunsOnTheNextTurn()
    {
        FirstFrame::reset();
        int ran = 0;
        FirstFrame::afterFirstFrame(this, [&] { ++ran; });
        QCOMPARE(ran, 0); // never inside the call
        QTRY_COMPARE(ran, 1);
        QTest::qWait(20);
        QCOMPARE(ran, 1);
    }

    // The monitor's first notice takes the network as reachable, before any backend has loaded; a
    // change that comes before the backend is told at once, and the backend's start does not undo it.
    void reachabilityBeforeItsBackendLoads()
    {
        LaunchedMonitor launched;
        QVERIFY(launched.firstNoticeTakesWifi());
        Reachability &monitor = launched.monitor;
        QSignalSpy &spy = launched.spy;
        QVERIFY(!loadedHere(QStringLiteral("/networkinformation/")));
        Reachability::setStatusOverride(Reachability::NotReachable);
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(monitor.currentReachabilityStatus(), Reachability::NotReachable);
        // The backend loads once the first frame has settled: no notice of its own for a status
        // that is already reported.
        QTRY_VERIFY(loadedHere(QStringLiteral("/networkinformation/")));
        QTest::qWait(100);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(monitor.currentReachabilityStatus(), Reachability::NotReachable);
    }

    // The backend's first answer, once it has loaded after the first frame, is a notice only where
    // it turns the reachable network taken for granted into one that cannot be reached: a phone on
    // a cellular network is reachable too, and a notice would have the app reconnect a relay link
    // the device list has opened meanwhile. Later changes of either kind are told as before.
    void reachabilityFirstAnswerOfItsBackend_data()
    {
        QTest::addColumn<Reachability::NetworkStatus>("answer");
        QTest::addColumn<int>("notices");
        QTest::newRow("cellular") << Reachability::ReachableViaWWAN << 1;
        QTest::newRow("not reachable") << Reachability::NotReachable << 2;
    }
    void reachabilityFirstAnswerOfItsBackend()
    {
        QFETCH(Reachability::NetworkStatus, answer);
        QFETCH(int, notices);
        Reachability::setBackendStandIn(answer);
        const auto restore = qScopeGuard([] { Reachability::setBackendStandIn(std::nullopt); });
        LaunchedMonitor launched;
        QVERIFY(launched.firstNoticeTakesWifi());
        Reachability &monitor = launched.monitor;
        QSignalSpy &spy = launched.spy;
        // The backend has answered once the monitor reads its status.
        QTRY_COMPARE(monitor.currentReachabilityStatus(), answer);
        QTRY_COMPARE(spy.size(), notices);
        QTest::qWait(100);
        QCOMPARE(spy.size(), notices);
        // A later change is told, whatever the first answer was.
        Reachability::setStatusOverride(answer == Reachability::NotReachable ? Reachability::ReachableViaWWAN
                                                                             : Reachability::NotReachable);
        QTRY_COMPARE(spy.size(), notices + 1);
    }

    // libsecret comes into the process with the keychain's first call that can reach a secret
    // service, not with the app; without a session bus it never does.
    void theKeychainLibraryLoadsAtItsFirstUse()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(!loadedHere(QStringLiteral("libsecret-1")));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(!Keychain::load(QStringLiteral("purifier.test"), QStringLiteral("none")));
        QVERIFY(!loadedHere(QStringLiteral("libsecret-1")));
        // A bus that is not there: the call fails, and touches nobody's keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/purifier-test-bus");
        QVERIFY(!Keychain::load(QStringLiteral("purifier.test"), QStringLiteral("none")));
        QVERIFY(loadedHere(QStringLiteral("libsecret-1")));
        if (bus.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    void reachabilityReportsItsFirstStatusAndLaterChanges()
    {
        Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
        Reachability monitor(QStringLiteral("www.example.com"));
        QSignalSpy spy(&monitor, &Reachability::reachabilityChanged);
        QVERIFY(monitor.startNotifier());
        QCOMPARE(spy.size(), 0); // from the event loop, not from inside the call
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(monitor.currentReachabilityStatus(), Reachability::ReachableViaWiFi);
        // A burst of changes is one notice.
        Reachability::setStatusOverride(Reachability::NotReachable);
        Reachability::setStatusOverride(Reachability::NotReachable);
        QTRY_COMPARE(spy.size(), 2);
        QTest::qWait(20);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(monitor.currentReachabilityStatus(), Reachability::NotReachable);
        monitor.stopNotifier();
        Reachability::setStatusOverride(Reachability::ReachableViaWWAN);
        QTest::qWait(20);
        QCOMPARE(spy.size(), 2);
    }

    void pinnedWifi()
    {
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("家里的网"));
        Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:22"));
        const QStringList interfaces = WifiInfo::supportedInterfaces();
        QCOMPARE(interfaces, QStringList {QStringLiteral("en0")});
        const QVariantMap info = WifiInfo::currentNetworkInfo(interfaces.first());
        QCOMPARE(info.value(QStringLiteral("SSID")).toString(), QStringLiteral("家里的网"));
        QCOMPARE(info.value(QStringLiteral("BSSID")).toString(), QStringLiteral("aa:bb:cc:00:11:22"));
        QVERIFY(WifiInfo::currentNetworkInfo(QStringLiteral("wlan9")).isEmpty());
    }

    void theVendorIdentifierIsMadeOnceAndKept()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        DeviceIdentity::resetCache();
        const QUuid first = DeviceIdentity::identifierForVendor();
        QVERIFY(!first.isNull());
        DeviceIdentity::resetCache(); // as a new launch would
        QCOMPARE(DeviceIdentity::identifierForVendor(), first);
        const QString stored = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/identifierForVendor");
        QVERIFY(QFile::exists(stored));
        QCOMPARE(QFile::permissions(stored) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // A damaged store gives a new identifier that is kept from then on.
        {
            QFile file(stored);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an id");
        }
        DeviceIdentity::resetCache();
        const QUuid second = DeviceIdentity::identifierForVendor();
        QVERIFY(!second.isNull());
        QVERIFY(second != first);
        DeviceIdentity::resetCache();
        QCOMPARE(DeviceIdentity::identifierForVendor(), second);
        qunsetenv("XDG_DATA_HOME");
        DeviceIdentity::resetCache();
    }

    void positionsFromAnNmeaLog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("track.nmea"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(nmeaLog(23.1291, 113.2644));
        file.close();
        Settings::setOverride(QStringLiteral("location/nmeaFile"), path);
        LocationManager manager;
        QSignalSpy spy(&manager, &LocationManager::didUpdateLocation);
        manager.startUpdatingLocation();
        QVERIFY(manager.isUpdating());
        QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 1, 5000);
        QVERIFY(qAbs(spy.first().at(0).toDouble() - 23.1291) < 1e-3);
        QVERIFY(qAbs(spy.first().at(1).toDouble() - 113.2644) < 1e-3);
        manager.stopUpdatingLocation();
        const qsizetype seen = spy.size();
        QTest::qWait(1500);
        QCOMPARE(spy.size(), seen);
    }

    void aMissingNmeaLogFails()
    {
        Settings::setOverride(QStringLiteral("location/nmeaFile"), QStringLiteral("/nonexistent/track.nmea"));
        LocationManager manager;
        QSignalSpy spy(&manager, &LocationManager::didFail);
        manager.startUpdatingLocation();
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(!manager.isUpdating());
    }

    void reverseGeocoding_data()
    {
        QTest::addColumn<QString>("locality");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a place") << QStringLiteral("广州市") << true << QStringLiteral("广州市");
        QTest::newRow("no place") << QString() << true << QString();
        QTest::newRow("no service") << QStringLiteral("广州市") << false << QString();
    }
    void reverseGeocoding()
    {
        QFETCH(QString, locality);
        QFETCH(bool, reachable);
        QFETCH(QString, expected);
        SimServer sim;
        QVERIFY(sim.start());
        sim.setGeocodedPlace(locality, QStringLiteral("广东省"));
        Settings::setOverride(QStringLiteral("geocoder/host"),
            reachable ? sim.httpHost() : QStringLiteral("127.0.0.1:%1").arg(refusedPort()));
        Geocoder geocoder;
        bool called = false;
        QList<Placemark> places;
        QString error;
        geocoder.reverseGeocodeLocation(23.1291, 113.2644, [&](const QList<Placemark> &p, const QString &e) {
            QVERIFY(!called);
            called = true;
            places = p;
            error = e;
        });
        QVERIFY(!called);
        QTRY_VERIFY(called);
        if (expected.isEmpty()) {
            QVERIFY(places.isEmpty());
            QVERIFY(!error.isEmpty());
        } else {
            QCOMPARE(places.size(), 1);
            QCOMPARE(places.first().locality, expected);
            QCOMPARE(places.first().administrativeArea, QStringLiteral("广东省"));
        }
    }

    void aSecondGeocodingWhileOneRunsFails()
    {
        SimServer sim;
        QVERIFY(sim.start());
        sim.setGeocodedPlace(QStringLiteral("广州市"));
        Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
        Geocoder geocoder;
        QStringList outcomes;
        auto record = [&](const QList<Placemark> &p, const QString &) {
            outcomes << (p.isEmpty() ? QStringLiteral("none") : p.first().locality);
        };
        geocoder.reverseGeocodeLocation(23.1, 113.2, record);
        geocoder.reverseGeocodeLocation(23.1, 113.2, record);
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes, (QStringList {QStringLiteral("none"), QStringLiteral("广州市")}));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_link_platform.moc"
