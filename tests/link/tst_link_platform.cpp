#include "LoopbackServer.h"
#include "NmeaLog.h"
#include "SimServer.h"
#include "platform/DeviceIdentity.h"
#include "platform/Geocoder.h"
#include "platform/LocationManager.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/WifiInfo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_link_platform.moc"
