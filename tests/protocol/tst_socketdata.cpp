// GCC 12's optimiser reads the assignment of a text into an empty std::optional<QString> (the account
// fields below) as a use of the value it replaces; the optimised CI build makes that an error.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "PacketFixtures.h"
#include "core/protocol/Account.h"
#include "core/protocol/DataTools.h"
#include "platform/Log.h"

#include <QTest>

// Covers the layer that lays out packets. SocketData starts from a canvas of "0" characters, and
// buildPacket writes each field onto the positions its map gives as "first~last", both ends
// included, then adds a line feed in buildString. Account adds the wifi fields behind the header,
// and DataTools supplies the maps. Each test builds its own objects, so the order of the tests
// does not matter.
class TestSocketData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An empty function swallows the log lines, while the empty sink set in cleanupTestCase
        // removes it again.
        Log::setSink([](const QString &) {});
    }
    void cleanupTestCase() { Log::setSink({}); }

    void defaults()
    {
        SocketData data;
        QCOMPARE(data.length, 64);
        QVERIFY(data.map.isEmpty());
        // dataSource starts as "0" and uuid as absent; in the built packet both come out as zeros.
        QCOMPARE(fixture::shown(data.dataSource), QStringLiteral("0"));
        QCOMPARE(fixture::shown(data.uuid), QStringLiteral("<absent>"));
        data.buildPacket();
        QCOMPARE(data.buildString, QString(64, u'0') + u'\n');

        // The length is independent of the map: positions 64-79 belong to no field and keep their
        // zeros.
        SocketData sized(DataTools::newMap(), 80);
        sized.buildPacket();
        QCOMPARE(sized.buildString, QString(80, u'0') + u'\n');
    }

    // Every field of the header lands on its own positions and nowhere else.
    void headerPositions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("width");

        // The rows cover positions 0 to 63 without gap or overlap. apparatusType and
        // apparatusSerial together fill 16-31, where BaseData reads the machine id, and uuid fills
        // 32-63, where it reads the app id.
        QTest::newRow("retention_1") << "retention_1" << 0 << 2;
        QTest::newRow("dataSource") << "dataSource" << 2 << 1;
        QTest::newRow("dataPurpose") << "dataPurpose" << 3 << 1;
        QTest::newRow("dataSerial") << "dataSerial" << 4 << 4;
        QTest::newRow("dataType") << "dataType" << 8 << 1;
        QTest::newRow("retention_2") << "retention_2" << 9 << 3;
        QTest::newRow("controlCMDType") << "controlCMDType" << 12 << 1;
        QTest::newRow("controlCMD") << "controlCMD" << 13 << 3;
        QTest::newRow("apparatusType") << "apparatusType" << 16 << 8;
        QTest::newRow("apparatusSerial") << "apparatusSerial" << 24 << 8;
        QTest::newRow("uuid") << "uuid" << 32 << 32;
    }

    void headerPositions()
    {
        QFETCH(QString, field);
        QFETCH(int, first);
        QFETCH(int, width);

        SocketData data(DataTools::newMap());
        // Longer than the widest field, which has 32 positions, so each row also proves that the
        // value is cut and does not run into its neighbour.
        const QString value(40, u'x');
        // Clears the defaults as well, so that the one field set below is the only source of text.
        for (std::optional<QString> *member : {&data.retention_1, &data.retention_2, &data.dataSource,
                 &data.dataPurpose, &data.dataSerial, &data.dataType, &data.controlCMDType, &data.controlCMD,
                 &data.apparatusType, &data.apparatusSerial, &data.uuid})
            member->reset();
        // Finds the member for the name in the row. An unknown name would give a null pointer, so
        // a new row in the table needs an entry here.
        const QHash<QString, std::optional<QString> *> byName {
            {QStringLiteral("retention_1"), &data.retention_1},
            {QStringLiteral("retention_2"), &data.retention_2},
            {QStringLiteral("dataSource"), &data.dataSource},
            {QStringLiteral("dataPurpose"), &data.dataPurpose},
            {QStringLiteral("dataSerial"), &data.dataSerial},
            {QStringLiteral("dataType"), &data.dataType},
            {QStringLiteral("controlCMDType"), &data.controlCMDType},
            {QStringLiteral("controlCMD"), &data.controlCMD},
            {QStringLiteral("apparatusType"), &data.apparatusType},
            {QStringLiteral("apparatusSerial"), &data.apparatusSerial},
            {QStringLiteral("uuid"), &data.uuid},
        };
        *byName.value(field) = value;
        data.buildPacket();

        // For dataSerial, first 4 and width 4: four zeros, "xxxx", 56 zeros and the line feed.
        const QString expected
            = QString(first, u'0') + QString(width, u'x') + QString(64 - first - width, u'0') + u'\n';
        QCOMPARE(data.buildString, expected);
    }

    void fitting_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("written");

        QTest::newRow("absent") << std::optional<QString>() << "00000000";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "00000000";
        QTest::newRow("short, padded") << std::optional<QString>(QStringLiteral("ZV")) << "ZV000000";
        QTest::newRow("exact") << std::optional<QString>(QStringLiteral("ZVAB1234")) << "ZVAB1234";
        QTest::newRow("long, cut") << std::optional<QString>(QStringLiteral("ZVAB12345678")) << "ZVAB1234";
    }

    void fitting()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, written);

        SocketData data(DataTools::newMap());
        data.apparatusType = value;
        data.buildPacket();
        // 64 characters and the line feed, whatever the length of the value: padding and cutting
        // happen inside the field.
        QCOMPARE(data.buildString.size(), 65);
        QCOMPARE(data.buildString.mid(16, 8), written);
        QCOMPARE(data.buildString.mid(24), QString(40, u'0') + u'\n');
    }

    // A map entry that names no field, or lies outside the canvas, leaves the canvas as it is.
    void unusableEntries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("positions");

        QTest::newRow("unknown field") << "nothing"
                                       << "0~3";
        // The range begins inside the canvas and ends outside it. Nothing may be written, not even
        // the four positions from 60 to 63 that would fit.
        QTest::newRow("past the end") << "uuid"
                                      << "60~70";
        QTest::newRow("not a number") << "uuid"
                                      << "a~b";
        QTest::newRow("reversed") << "uuid"
                                  << "9~3";
    }

    void unusableEntries()
    {
        QFETCH(QString, key);
        QFETCH(QString, positions);

        // The map holds this single entry, and uuid is filled so that there is a value to write if
        // the entry were wrongly accepted.
        SocketData data(FieldMap {{key, positions}});
        data.uuid = QStringLiteral("ABCDEFGHIJKL");
        data.buildPacket();
        QCOMPARE(data.buildString, QString(64, u'0') + u'\n');
    }

    void accountMap_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("length");

        // The account starts at 72 and its end is included: 72 + 12 - 1 = 83. The returned length
        // is 72 + 12 = 84, without the line feed.
        QTest::newRow("12 characters") << 12 << "72~83" << 84;
        // With no characters the end falls before the start. As a reversed range it writes
        // nothing, and the packet stops after the reserved field.
        QTest::newRow("nothing") << 0 << "72~71" << 72;
        QTest::newRow("one") << 1 << "72~72" << 73;
    }

    void accountMap()
    {
        QFETCH(int, n);
        QFETCH(QString, account);
        QFETCH(int, length);

        FieldMap map = DataTools::newMap();
        // buildAccount adds its entries to the map it is given and returns the canvas length to
        // use with it; the header entries, such as uuid, must survive.
        QCOMPARE(DataTools::buildAccount(map, n), length);
        QCOMPARE(map.value(QStringLiteral("userLength")), QStringLiteral("64~65"));
        QCOMPARE(map.value(QStringLiteral("passLength")), QStringLiteral("66~67"));
        QCOMPARE(map.value(QStringLiteral("reserved")), QStringLiteral("68~71"));
        QCOMPARE(map.value(QStringLiteral("account")), account);
        QCOMPARE(map.value(QStringLiteral("uuid")), QStringLiteral("32~63"));
    }

    // The account fields are reached through Account only; a plain SocketData leaves them "0".
    void accountFields()
    {
        FieldMap map = DataTools::newMap();
        const int length = DataTools::buildAccount(map, 6);

        // The map and the length come from the same buildAccount call and belong together: for 6
        // characters the account is "72~77" and the canvas 78 long.
        Account account(map, length);
        account.userLength = QStringLiteral("03");
        account.passLength = QStringLiteral("03");
        account.reserved = QStringLiteral("0000");
        account.account = QStringLiteral("abcxyz");
        account.buildPacket();
        QCOMPARE(account.buildString.mid(64), QStringLiteral("03030000abcxyz\n"));
        QCOMPARE(account.getThis(), static_cast<SocketData *>(&account));

        // The same map still names the account fields, but this type does not know them, so
        // positions 64-77 keep their 14 zeros.
        SocketData plain(map, length);
        plain.buildPacket();
        QCOMPARE(plain.buildString.mid(64), QString(14, u'0') + u'\n');
    }

    void helpers()
    {
        QCOMPARE(SocketData::createRetention(3), QStringLiteral("000"));
        QCOMPARE(SocketData::createRetention(0), QString());
        QCOMPARE(SocketData::createRetention(QStringLiteral("ab"), 4), QStringLiteral("ab00"));
        // createRetention pads but never cuts: a text longer than the width comes back whole.
        // Cutting to the field is left to buildPacket, as the "long, cut" row shows.
        QCOMPARE(SocketData::createRetention(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));
        QCOMPARE(SocketData::getFirstUp(QStringLiteral("uuid")), QStringLiteral("Uuid"));
        // Only the first letter changes; capitals further on are kept.
        QCOMPARE(SocketData::getFirstUp(QStringLiteral("dataType")), QStringLiteral("DataType"));
        QCOMPARE(SocketData::getFirstUp(QString()), QString());
        // Absent input gives an empty string, the same as empty input.
        QCOMPARE(SocketData::getFirstUp(std::nullopt), QString());
    }
};

QTEST_GUILESS_MAIN(TestSocketData)
#include "tst_socketdata.moc"
