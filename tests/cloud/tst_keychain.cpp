// Runs against a real secret service, only inside the private one of scripts/with-keyring
// (tests/PrivateKeyringGuard.cpp).
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/CHKeychain.h"
#include "platform/DiskWriter.h"
#include "platform/Keychain.h"
#include "platform/Log.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {
const QString kWifiPassword = QStringLiteral("Wifi-Secret#2015");
const QString kOneKeyPassword = QStringLiteral("OneKey-Pass!77");
} // namespace

// Three layers are tested here. Keychain holds raw bytes under a service and an account,
// CHKeychain archives a QVariant under one key on top of it, and AppTools keeps the Wi-Fi and
// one-key passwords through CHKeychain.
class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The suite writes and removes the app's own items; a keyring that holds them already is not
    // the fresh private one, and what it holds is somebody's.
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions and cleanup() with them, so the
        // items that were found are not erased.
        for (const QString &key : {QStringLiteral("password"), QStringLiteral("onekey_password")})
            QVERIFY2(!CHKeychain::load(key).isValid(), "the keyring already holds the app's items");
    }

    // Only the items this suite writes: the app-id item belongs to the launch suites, which run
    // beside it on the same secret service.
    void cleanup()
    {
        // This runs after each test function and each data row, a failed one too, so the next
        // starts without these three items. A test that stores under another key has to remove it
        // itself.
        for (const QString &key :
            {QStringLiteral("password"), QStringLiteral("onekey_password"), QStringLiteral("test.item")})
            CHKeychain::remove(key);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("hunter2"));
        // Non-ASCII text, both kinds of quote, a backslash and a line break are what an archive
        // has to escape or encode correctly.
        QTest::newRow("chinese and quotes") << QVariant(QStringLiteral("密码\"'\\ \n end"));
        // Saved empty text has to read back as text, since an item that is not there loads as an
        // invalid QVariant.
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        // A dictionary goes through the archive like text does, and its dotted name has to stay
        // one key.
        QTest::newRow("app id item") << QVariant(
            QVariantMap {{"com.company.app.username", QStringLiteral("0123456789abcdef0123456789abcdef")}});
    }

    void roundTrip()
    {
        QFETCH(QVariant, value);
        QVERIFY(CHKeychain::save(QStringLiteral("test.item"), value));
        QCOMPARE(CHKeychain::load(QStringLiteral("test.item")), value);
    }

    void saveReplacesAndDeleteRemoves()
    {
        QVERIFY(CHKeychain::save(QStringLiteral("test.item"), QStringLiteral("first")));
        // A second save under the same key has to succeed and overwrite, not fail on the item
        // already there or add another beside it.
        QVERIFY(CHKeychain::save(QStringLiteral("test.item"), QStringLiteral("second")));
        QCOMPARE(CHKeychain::load(QStringLiteral("test.item")), QVariant(QStringLiteral("second")));
        QVERIFY(CHKeychain::remove(QStringLiteral("test.item")));
        QVERIFY(!CHKeychain::load(QStringLiteral("test.item")).isValid());
        QVERIFY(!CHKeychain::load(QStringLiteral("never.stored")).isValid());
    }

    void itemsAreKeyedByServiceAndAccount()
    {
        // Both items share a service. If the account were left out of the lookup, the second save
        // would replace the first and loading "one" would give "2".
        QVERIFY(Keychain::save(QStringLiteral("svc"), QStringLiteral("one"), "1"));
        QVERIFY(Keychain::save(QStringLiteral("svc"), QStringLiteral("two"), "2"));
        QCOMPARE(
            Keychain::load(QStringLiteral("svc"), QStringLiteral("one")), std::optional<QByteArray>("1"));
        QCOMPARE(
            Keychain::load(QStringLiteral("svc"), QStringLiteral("two")), std::optional<QByteArray>("2"));
        // cleanup() does not know these two items.
        Keychain::remove(QStringLiteral("svc"), QStringLiteral("one"));
        Keychain::remove(QStringLiteral("svc"), QStringLiteral("two"));
    }

    void damagedArchiveReadsAsNothing()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        // CHKeychain uses its key as both service and account, so bytes its own save would never
        // produce can be planted where its load finds them.
        QVERIFY(Keychain::save(QStringLiteral("test.item"), QStringLiteral("test.item"), "{not json"));
        QVERIFY(!CHKeychain::load(QStringLiteral("test.item")).isValid());
        Log::setSink({});
        // A missing item also loads as invalid; the log line shows that the bytes were found and
        // could not be read.
        QVERIFY(lines.join('\n').contains(QStringLiteral("Unarchive of test.item failed")));
    }

    void wifiNameAndPassword()
    {
        StoreFixture store;
        QCOMPARE(AppTools::getWifi(), std::nullopt);
        AppTools::saveWifi(QStringLiteral("HomeNet"), kWifiPassword);
        QCOMPARE(AppTools::getWifi(), std::optional<QStringList>({QStringLiteral("HomeNet"), kWifiPassword}));
        // A stored name without a stored password gives the empty text.
        CHKeychain::remove(QStringLiteral("password"));
        QCOMPARE(
            AppTools::getWifi(), std::optional<QStringList>({QStringLiteral("HomeNet"), QStringLiteral("")}));
        // The name decides: with an empty one getWifi() gives nothing, even though a password was
        // passed along with it.
        AppTools::saveWifi(QStringLiteral(""), kWifiPassword);
        QCOMPARE(AppTools::getWifi(), std::nullopt);
    }

    void oneKeyPassword()
    {
        QCOMPARE(AppTools::getPassword(), QStringLiteral(""));
        AppTools::savePassword(kOneKeyPassword);
        QCOMPARE(AppTools::getPassword(), kOneKeyPassword);
        // Neither an empty nor an absent password changes the stored one, so savePassword() cannot
        // be used to clear it.
        AppTools::savePassword(QStringLiteral(""));
        AppTools::savePassword(std::nullopt);
        QCOMPARE(AppTools::getPassword(), kOneKeyPassword);
    }

    void noPasswordOutsideTheKeychain()
    {
        StoreFixture store;
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        AppTools::saveWifi(QStringLiteral("HomeNet"), kWifiPassword);
        AppTools::savePassword(kOneKeyPassword);
        QVERIFY(AppTools::getWifi());
        QCOMPARE(AppTools::getPassword(), kOneKeyPassword);
        // Adding a purifier makes the store write its list file as well, so the search below
        // covers more than the user defaults.
        auto m = std::make_shared<Machine>();
        m->setMachineUUID(QStringLiteral("AAAABBBBCCCC1111"));
        AppTools::addMachineToLocal(m);
        AppTools::saveOperationMachine(QStringLiteral("AAAABBBBCCCC1111"));
        Log::setSink({});

        // Without any captured line the loop below would pass having checked nothing.
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(kWifiPassword), qPrintable(line));
            QVERIFY2(!line.contains(kOneKeyPassword), qPrintable(line));
        }
        // Every file the store wrote, once what is pending is on disk: the user defaults and the
        // purifier list among them.
        UserDefaults::synchronize();
        DiskWriter::drain();
        int files = 0;
        QDirIterator it(store.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ++files;
            QVERIFY2(!bytes.contains(kWifiPassword.toUtf8()), qPrintable(f.fileName()));
            QVERIFY2(!bytes.contains(kOneKeyPassword.toUtf8()), qPrintable(f.fileName()));
            // Binary data in an XML property list is written as base64. The password is 16 bytes,
            // so its base64 ends in padding and this matches only where it was encoded on its own.
            QVERIFY2(!bytes.contains(kWifiPassword.toUtf8().toBase64()), qPrintable(f.fileName()));
        }
        QVERIFY(QFile::exists(UserDefaults::filePath()));
        QVERIFY(QFile::exists(AppTools::machinesFilePath()));
        QVERIFY(files >= 2);
    }

    void withoutSecretServiceNothingIsKept()
    {
        StoreFixture store;
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The results are kept in locals and checked only once the address is back: a failing
        // QVERIFY returns at once, and the tests after it would run without a bus.
        const bool saved = CHKeychain::save(QStringLiteral("password"), kWifiPassword);
        AppTools::saveWifi(QStringLiteral("HomeNet"), kWifiPassword);
        const auto wifi = AppTools::getWifi();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QVERIFY(!saved);
        // The name is kept without the secret service; only the password is lost, and it reads as
        // empty text.
        QCOMPARE(wifi, std::optional<QStringList>({QStringLiteral("HomeNet"), QStringLiteral("")}));
        // With the bus reachable again there is still no item, so the failed save was not held
        // back for later.
        QVERIFY(!CHKeychain::load(QStringLiteral("password")).isValid());
        UserDefaults::synchronize();
        DiskWriter::drain();
        QFile defaults(UserDefaults::filePath());
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        QVERIFY(!defaults.readAll().contains(kWifiPassword.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
