/*
 * Checks which source of a setting wins over which, and how scaled times are computed. layering()
 * adds the sources from weakest to strongest on the same keys, so each new one has to beat those
 * already in place. Sources and scale outlast a test, so cleanup() removes them after each one.
 */
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Settings::clearOverrides();
        qunsetenv("PURIFIER_SETTINGS_FILE");
        qunsetenv("PURIFIER_CLOUD_SERVER");
        // Has to follow the removal of the variables, so that the values are read again without
        // the temporary file.
        Settings::reload();
        TimeSource::setScale(1.0);
    }

    void layering()
    {
        // Bundle default.
        QCOMPARE(Settings::integer(QStringLiteral("cloud/httpPort")), 8080);

        // User file over the bundle.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        {
            // The inner block closes the file, which writes it out before reload() reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[cloud]\nserver=10.1.1.1\nhttpPort=9090\n");
        }
        qputenv("PURIFIER_SETTINGS_FILE", file.toUtf8());
        Settings::reload();
        QCOMPARE(Settings::string(QStringLiteral("cloud/server")), QStringLiteral("10.1.1.1"));
        QCOMPARE(Settings::integer(QStringLiteral("cloud/httpPort")), 9090);

        // Environment over the file.
        qputenv("PURIFIER_CLOUD_SERVER", "127.0.0.2");
        // There is no reload() before this: a change in the environment has to show at the next
        // lookup.
        QCOMPARE(Settings::string(QStringLiteral("cloud/server")), QStringLiteral("127.0.0.2"));

        // In-process override over everything.
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        QCOMPARE(Settings::string(QStringLiteral("cloud/server")), QStringLiteral("127.0.0.1"));
    }

    void missingKeyFallsBack()
    {
        QVERIFY(!Settings::contains(QStringLiteral("no/such")));
        QCOMPARE(Settings::string(QStringLiteral("no/such"), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(Settings::integer(QStringLiteral("no/such"), 7), 7);
    }

    void timeScale()
    {
        QCOMPARE(TimeSource::seconds(60), 60000);
        TimeSource::setScale(0.01);
        // 60 s are 60000 ms, and 60000 x 0.01 = 600.
        QCOMPARE(TimeSource::seconds(60), 600);
        QCOMPARE(TimeSource::ms(5000), 50);
        QCOMPARE(TimeSource::ms(0), 0);
        QCOMPARE(TimeSource::ms(1), 1); // never rounds a real interval down to "at once"
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
