// A keychain suite run on a person's own session would write and erase the app's real keychain
// items: it must stop before its first test unless it is inside scripts/with-keyring's session.
#include <QProcess>
#include <QtTest>

class TestKeyringGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keychainSuiteRunsOnlyInPrivateSession_data()
    {
        QTest::addColumn<QString>("sign"); // PURIFIER_PRIVATE_KEYRING; "=" for the current bus
        QTest::addColumn<QString>("required"); // PURIFIER_KEYRING_REQUIRED
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a desktop session: skipped") << QString() << QString() << 77;
        QTest::newRow("a desktop session under scripts/test: failed") << QString() << "1" << 1;
        QTest::newRow("the sign of another bus: skipped") << "unix:path=/tmp/elsewhere" << QString() << 77;
        QTest::newRow("the sign of another bus under scripts/test: failed") << "unix:path=/tmp/elsewhere"
                                                                            << "1" << 1;
        QTest::newRow("the private session: runs") << "="
                                                   << "1" << 0;
    }
    void keychainSuiteRunsOnlyInPrivateSession()
    {
        QFETCH(QString, sign);
        QFETCH(QString, required);
        QFETCH(int, exitCode);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
            env.insert(
                QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/tmp/desktop-bus"));
        env.remove(QStringLiteral("PURIFIER_PRIVATE_KEYRING"));
        env.remove(QStringLiteral("PURIFIER_KEYRING_REQUIRED"));
        if (!sign.isEmpty())
            env.insert(QStringLiteral("PURIFIER_PRIVATE_KEYRING"),
                sign == QStringLiteral("=") ? env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")) : sign);
        if (!required.isEmpty())
            env.insert(QStringLiteral("PURIFIER_KEYRING_REQUIRED"), required);

        QProcess suite;
        suite.setProcessEnvironment(env);
        // Listing its tests is enough to show whether the suite got past the guard.
        suite.start(qEnvironmentVariable("PURIFIER_BUILD_DIR") + QStringLiteral("/tests/cloud/tst_keychain"),
            {QStringLiteral("-functions")});
        QVERIFY(suite.waitForFinished(30000));
        QCOMPARE(suite.exitStatus(), QProcess::NormalExit);
        QCOMPARE(suite.exitCode(), exitCode);
        QCOMPARE(suite.readAllStandardOutput().contains("roundTrip"), exitCode == 0);
    }
};

QTEST_GUILESS_MAIN(TestKeyringGuard)
#include "tst_keyring_guard.moc"
