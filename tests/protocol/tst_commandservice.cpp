/*
 * Compares the packets built by CommandService, character by character, with texts written out by
 * hand. There are two families of builders, those prefixed test_ and the serializing ones, which
 * agree for values of the expected width and differ for short, long or absent ones. Later slots
 * check total lengths, the refusal of oversized wifi accounts, and that a packet can be read back,
 * either through BaseData or by splitting the account at its written lengths. Every packet starts
 * with 64 header characters, when its arguments have full width, and ends in a line feed.
 */
#include "PacketFixtures.h"
#include "core/protocol/BaseData.h"
#include "core/protocol/CommandService.h"

#include <QTest>

using fixture::appId;
using fixture::machineId;

namespace {

// Stands in for a packet that was not built. Packets start with "$0", so it can never equal an
// expected one.
const QString refused = QStringLiteral("<refused>");

// Lets a table hold the result of a builder that may refuse: an unexpected refusal then shows up
// as a readable mismatch instead of a read from an empty optional.
QString orRefused(const std::optional<QString> &packet)
{
    return packet.value_or(refused);
}

} // namespace

class TestCommandService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The builders run here, while the table is being filled; builders() only compares the
    // finished texts. A crash in a builder therefore appears before any row is reported.
    void builders_data()
    {
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("expected");

        // Sixteen zeros fill the machine id when a packet has none; 48 fill both the machine id
        // and the 32 characters of the app id.
        const QString zeros16(16, u'0');
        const QString zeros48(48, u'0');

        // The literal is 16 characters long, so the machine id field starts at position 16 and the
        // app id at 32.
        QTest::newRow("heartbeat") << CommandService::test_buildHeartbeatData(appId)
                                   << QStringLiteral("$0AS0000H0000000") + zeros16 + appId + u'\n';
        QTest::newRow("command 011") << CommandService::test_buildCmdData(appId, machineId,
            QStringLiteral("011")) << QStringLiteral("$0AM0000T000A011") + machineId + appId + u'\n';
        // This family joins its arguments as they are: "1", "ZV" and "app" follow the 13-character
        // prefix directly, and the later fields move forward. Callers must pass full-width values.
        QTest::newRow("command written as given, not padded") << CommandService::test_buildCmdData(
            QStringLiteral("app"), QStringLiteral("ZV"), QStringLiteral("1"))
                                                              << QStringLiteral("$0AM0000T000A1ZVapp\n");
        QTest::newRow("command with absent arguments") << CommandService::test_buildCmdData(
            QString(), QString(), QString()) << QStringLiteral("$0AM0000T000A\n");
        // The timer adds 16 characters after the header: four zeros, the time as hours and
        // minutes, then eight zeros. 2 h 5 min is "0205" and lands on positions 68-71.
        QTest::newRow("timer 2 h 5 min")
            << CommandService::test_timerCmdData(appId, machineId, QStringLiteral("0205"))
            << QStringLiteral("$0AM0000T000A201") + machineId + appId + QStringLiteral("0000020500000000\n");
        // Cancelling is the same command with time "0000", not a code of its own.
        QTest::newRow("timer cancel")
            << CommandService::test_timerCmdData(appId, machineId, QStringLiteral("0000"))
            << QStringLiteral("$0AM0000T000A201") + machineId + appId + QStringLiteral("0000000000000000\n");
        // After the header come the name length "04", the password length "08", four zeros, then
        // name and password with nothing between them.
        QTest::newRow("wifi account")
            << orRefused(CommandService::test_buildWifiAccountData(
                   QStringLiteral("home"), QStringLiteral("pass1234")))
            << QStringLiteral("$0AM0000T000P001") + zeros48 + QStringLiteral("04080000homepass1234\n");
        // An open network is allowed: the password length is "00" and the packet ends right after
        // the name.
        QTest::newRow("wifi account, empty password")
            << orRefused(CommandService::test_buildWifiAccountData(QStringLiteral("home"), QString()))
            << QStringLiteral("$0AM0000T000P001") + zeros48 + QStringLiteral("04000000home\n");
        QTest::newRow("wifi account, two-digit lengths")
            << orRefused(CommandService::test_buildWifiAccountData(
                   QStringLiteral("home-net-5"), QStringLiteral("0123456789ab")))
            << QStringLiteral("$0AM0000T000P001") + zeros48
                + QStringLiteral("10120000home-net-50123456789ab\n");
        // Lengths count the characters of the QString, not encoded bytes: the name has 3 + 1 + 5 =
        // 9 and the password 8. In UTF-8 they would take 15 and 10 bytes.
        QTest::newRow("wifi account, name as typed") << orRefused(CommandService::test_buildWifiAccountData(
            QStringLiteral("我的家 Wi-Fi"), QStringLiteral("pässwörd")))
                                                     << QStringLiteral("$0AM0000T000P001") + zeros48
                + QStringLiteral("09080000我的家 Wi-Fipässwörd\n");
        QTest::newRow("wifi confirm") << CommandService::test_buildWifiAccountConfirmData()
                                      << QStringLiteral("$0AM0000T000P003") + zeros48 + u'\n';
        QTest::newRow("base data") << CommandService::test_buildBaseData(appId)
                                   << QStringLiteral("$0AM0000T0000000") + zeros16 + appId + u'\n';

        // The serializer gives the same packets for arguments of the expected widths ...
        QTest::newRow("serialized heartbeat") << CommandService::buildHeartbeatData(appId)
                                              << QStringLiteral("$0AS0000H0000000") + zeros16 + appId + u'\n';
        QTest::newRow("serialized command") << CommandService::buildCmdData(appId, machineId,
            QStringLiteral("011")) << QStringLiteral("$0AM0000T000A011") + machineId + appId + u'\n';
        QTest::newRow("serialized base data") << CommandService::buildBaseData(appId)
                                              << QStringLiteral("$0AM0000T0000000") + zeros16 + appId + u'\n';
        QTest::newRow("serialized wifi account")
            << orRefused(
                   CommandService::buildWifiAccountData(QStringLiteral("home"), QStringLiteral("pass1234")))
            << QStringLiteral("$0AM0000T000P001") + zeros48 + QStringLiteral("04080000homepass1234\n");
        QTest::newRow("serialized wifi account, empty password")
            << orRefused(CommandService::buildWifiAccountData(QStringLiteral("home"), QString()))
            << QStringLiteral("$0AM0000T000P001") + zeros48 + QStringLiteral("04000000home\n");
        // ... and pads short values and cuts long ones to their field.
        QTest::newRow("serialized command, short values padded")
            << CommandService::buildCmdData(
                   QStringLiteral("app"), QStringLiteral("ZVAB1"), QStringLiteral("1"))
            << QStringLiteral("$0AM0000T000A100ZVAB100000000000app") + QString(29, u'0') + u'\n';
        // Each value loses its tail: "0119" becomes "011", and both ids drop the extra letters.
        // Without the cut, every later field would shift.
        QTest::newRow("serialized command, long values cut") << CommandService::buildCmdData(
            appId + QStringLiteral("EXTRA"), machineId + QStringLiteral("XY"),
            QStringLiteral("0119")) << QStringLiteral("$0AM0000T000A011") + machineId + appId + u'\n';
        // Absent values become zeros here, so the header keeps its 64 characters, whereas the
        // test_ builder above leaves them out and returns a shorter packet.
        QTest::newRow("serialized command, absent arguments") << CommandService::buildCmdData(QString(),
            QString(), QString()) << QStringLiteral("$0AM0000T000A000") + QString(48, u'0') + u'\n';
    }

    void builders()
    {
        QFETCH(QString, packet);
        QFETCH(QString, expected);
        QCOMPARE(packet, expected);
    }

    void lengths_data()
    {
        QTest::addColumn<QString>("packet");
        QTest::addColumn<int>("length");

        // 16 characters up to the code, 16 for the machine id, 32 for the app id and one line feed
        // make 65.
        QTest::newRow("heartbeat") << CommandService::test_buildHeartbeatData(appId) << 65;
        QTest::newRow("command") << CommandService::test_buildCmdData(appId, machineId, QStringLiteral("001"))
                                 << 65;
        QTest::newRow("confirm") << CommandService::test_buildWifiAccountConfirmData() << 65;
        // The timer's 16 characters on top of 65.
        QTest::newRow("timer") << CommandService::test_timerCmdData(appId, machineId, QStringLiteral("1200"))
                               << 81;
        // 64 header characters, two lengths of two digits, four zeros and the line feed make 73;
        // name and password come on top.
        QTest::newRow("wifi 4 + 8") << orRefused(
            CommandService::test_buildWifiAccountData(QStringLiteral("home"), QStringLiteral("pass1234")))
                                    << 73 + 12;
        QTest::newRow("wifi 99 + 99")
            << orRefused(CommandService::test_buildWifiAccountData(QString(99, u'n'), QString(99, u'p')))
            << 73 + 198;
        QTest::newRow("serialized wifi 99 + 0")
            << orRefused(CommandService::buildWifiAccountData(QString(99, u'n'), QString())) << 73 + 99;
    }

    void lengths()
    {
        QFETCH(QString, packet);
        QFETCH(int, length);
        QCOMPARE(packet.size(), length);
        // The line feed marks the end of a packet, so it has to be the last character and the only
        // one of its kind.
        QVERIFY(packet.endsWith(u'\n'));
        QCOMPARE(packet.count(u'\n'), 1);
    }

    // A name or password of 100 characters would need a three-digit length and shift every later field.
    void wifiAccountRefused_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("passwordLength");
        QTest::addColumn<CommandService::WifiAccountProblem>("problem");

        using P = CommandService::WifiAccountProblem;
        // 99 is the largest length that two digits can hold, for the name and the password alike.
        QTest::newRow("both at the limit") << 99 << 99 << P::None;
        QTest::newRow("name of 100") << 100 << 8 << P::NameTooLong;
        QTest::newRow("password of 100") << 4 << 100 << P::PasswordTooLong;
        // The name is checked first, so only its problem is reported even though the password is
        // over the limit as well.
        QTest::newRow("both too long: the name is named") << 150 << 120 << P::NameTooLong;
    }

    void wifiAccountRefused()
    {
        QFETCH(int, nameLength);
        QFETCH(int, passwordLength);
        QFETCH(CommandService::WifiAccountProblem, problem);

        const QString name(nameLength, u'n');
        const QString password(passwordLength, u'p');
        QCOMPARE(CommandService::checkWifiAccount(name, password), problem);

        // The check and both builders must agree: a packet exists exactly when checkWifiAccount
        // finds no problem. Changing the limit in one place only breaks this.
        const bool builds = problem == CommandService::WifiAccountProblem::None;
        QCOMPARE(CommandService::test_buildWifiAccountData(name, password).has_value(), builds);
        QCOMPARE(CommandService::buildWifiAccountData(name, password).has_value(), builds);
    }

    // What a receiver reads back from each packet the app builds.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("typeAndCode");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("app");

        // Unused ids come back as zeros, not as absent, because the positions exist in the packet
        // and BaseData does not interpret them.
        const QString noMachine(16, u'0');
        const QString noApp(32, u'0');
        // The third column joins the data type with the command type and code, so the heartbeat's
        // "H", "0" and "000" read "H0000".
        QTest::newRow("heartbeat") << CommandService::test_buildHeartbeatData(appId) << "H0000" << noMachine
                                   << appId;
        QTest::newRow("command") << CommandService::test_buildCmdData(appId, machineId, QStringLiteral("018"))
                                 << "TA018" << machineId << appId;
        QTest::newRow("timer") << CommandService::test_timerCmdData(appId, machineId, QStringLiteral("0130"))
                               << "TA201" << machineId << appId;
        QTest::newRow("wifi account") << orRefused(
            CommandService::test_buildWifiAccountData(QStringLiteral("home"), QStringLiteral("pw")))
                                      << "TP001" << noMachine << noApp;
        QTest::newRow("confirm") << CommandService::test_buildWifiAccountConfirmData() << "TP003" << noMachine
                                 << noApp;
        QTest::newRow("serialized command")
            << CommandService::buildCmdData(appId, machineId, QStringLiteral("301")) << "TA301" << machineId
            << appId;
        QTest::newRow("serialized wifi account")
            << orRefused(CommandService::buildWifiAccountData(QStringLiteral("home"), QStringLiteral("pw")))
            << "TP001" << noMachine << noApp;
    }

    void roundTrip()
    {
        QFETCH(QString, packet);
        QFETCH(QString, typeAndCode);
        QFETCH(QString, machine);
        QFETCH(QString, app);

        const BaseData data(packet);
        // These parts are the same in each row. The purpose is not among them: it is "S" for the
        // heartbeat and "M" for the others, and builders_data covers it.
        QCOMPARE(fixture::shown(data.retention_1), QStringLiteral("$0"));
        QCOMPARE(fixture::shown(data.dataSource), QStringLiteral("A"));
        QCOMPARE(fixture::shown(data.dataSerial), QStringLiteral("0000"));
        QCOMPARE(fixture::shown(data.retention_2), QStringLiteral("000"));
        QCOMPARE(fixture::shown(data.dataType) + fixture::shown(data.controlCMDType)
                + fixture::shown(data.controlCMD),
            typeAndCode);
        QCOMPARE(fixture::shown(data.machineId), machine);
        QCOMPARE(fixture::shown(data.appId), app);
    }

    // The purifier splits the account at the two lengths; the name and password must come back whole.
    void wifiAccountSplitsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");

        QTest::newRow("short") << QStringLiteral("home") << QStringLiteral("pass1234");
        QTest::newRow("empty password") << QStringLiteral("open-net") << QString();
        // A name of "0000" looks just like the four zeros in front of it, giving "040400000000"
        // before the password. Only the lengths tell where each part begins.
        QTest::newRow("digits in the name") << QStringLiteral("0000") << QStringLiteral("1234");
        QTest::newRow("at the limit") << QString(99, u'n') << QString(99, u'p');
    }

    void wifiAccountSplitsBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);

        for (const std::optional<QString> &packet :
            {CommandService::test_buildWifiAccountData(name, password),
                CommandService::buildWifiAccountData(name, password)}) {
            // Has to come first: the lines below read through the optional.
            QVERIFY(packet);
            bool ok = false;
            // toInt sets ok anew on each call, hence a check after each conversion.
            const int nameLength = packet->mid(64, 2).toInt(&ok);
            QVERIFY(ok);
            const int passwordLength = packet->mid(66, 2).toInt(&ok);
            QVERIFY(ok);
            QCOMPARE(packet->mid(68, 4), QStringLiteral("0000"));
            // For "home" and "pass1234" the name takes positions 72-75, the password 76-83, and
            // the line feed is at 84.
            QCOMPARE(packet->mid(72, nameLength), name);
            QCOMPARE(packet->mid(72 + nameLength, passwordLength), password);
            // mid without a length returns all that is left, so this also proves that nothing
            // follows the password but the line feed.
            QCOMPARE(packet->mid(72 + nameLength + passwordLength), QStringLiteral("\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandService)
#include "tst_commandservice.moc"
