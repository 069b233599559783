/*
 * Runs the simulated cloud, relay and purifiers through the traffic the app produces and compares
 * the answers with fixed texts or with the app's own parser. A typical test changes the simulation
 * directly or over HTTP, opens a relay link with a heartbeat, and waits until the expected number
 * of packets has come in. SimSuite supplies the running simulation with one bound purifier; the
 * helpers below supply the link and the latest status record. Since packets pile up in the client,
 * tests count them before and after a step, or clear them.
 */
#include "CloudApi.h"
#include "RelayServer.h"
#include "SimCloud.h"
#include "SimPurifier.h"
#include "SimServer.h"
#include "SimTestClient.h"
#include "core/protocol/CommandData.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {

// What the app writes on the relay, made by the app's own builders.
QString heartbeat(const QString &appId)
{
    return CommandService::test_buildHeartbeatData(appId);
}

QString command(const QString &appId, const QString &machineId, const QString &code)
{
    return CommandService::test_buildCmdData(appId, machineId, code);
}

QString timerCommand(const QString &appId, const QString &machineId, const QString &time)
{
    return CommandService::test_timerCmdData(appId, machineId, time);
}

} // namespace

class TestSim : public SimSuite
{
    Q_OBJECT

private:
    // A relay link that has told the app id and received the first online push.
    std::unique_ptr<RelayClient> linkedClient()
    {
        // Returns as soon as the heartbeat is written. Tests that count packets wait for the first
        // online push themselves before they go on.
        auto client = std::make_unique<RelayClient>(sim->relayPort());
        client->send(heartbeat(appId));
        return client;
    }

    // A101 marks a status record. The newest one is returned, or an empty text if none has come
    // yet.
    static QString lastRecord(const RelayClient &client)
    {
        const QStringList records = client.packetsWith(QStringLiteral("A101"));
        return records.isEmpty() ? QString() : records.last();
    }

    // Sends a command and waits for the next status record.
    static QString recordAfter(RelayClient &client, const QString &packet)
    {
        // Counted before sending, so a record already received can't pass for the answer. A
        // timeout returns an empty text, which callers check with isEmpty.
        const qsizetype before = client.packetsWith(QStringLiteral("A101")).size();
        client.send(packet);
        if (!QTest::qWaitFor(
                [&] { return client.packetsWith(QStringLiteral("A101")).size() > before; }, kWait))
            return QString();
        return lastRecord(client);
    }

private Q_SLOTS:

    // Registers one phone twice and a second phone once. The repeat may answer with code 0 or 1
    // but must give the same id, and the direct C++ call must agree with the HTTP one.
    void registrationGivesOnePhoneOneId()
    {
        const QJsonObject first = http->getJson(QStringLiteral("/zever/user/reg.do?u=phone-A&p=&t=ios"));
        const QJsonObject again = http->getJson(QStringLiteral("/zever/user/reg.do?u=phone-A&p=&t=ios"));
        const QJsonObject other = http->getJson(QStringLiteral("/zever/user/reg.do?u=phone-B&p=&t=ios"));
        const QString id = first[QLatin1String("d")][QLatin1String("user")][QLatin1String("uuid")].toString();
        QCOMPARE(id.size(), 32);
        QCOMPARE(first[QLatin1String("c")].toInt(), 0);
        QVERIFY(again[QLatin1String("c")].toInt() == 0 || again[QLatin1String("c")].toInt() == 1);
        QCOMPARE(again[QLatin1String("d")][QLatin1String("user")][QLatin1String("uuid")].toString(), id);
        QCOMPARE(first[QLatin1String("d")][QLatin1String("user")][QLatin1String("uc")].toString(),
            QStringLiteral("phone-A"));
        QVERIFY(other[QLatin1String("d")][QLatin1String("user")][QLatin1String("uuid")].toString() != id);
        QCOMPARE(sim->registerPhone(QStringLiteral("phone-A")), id);
    }

    void bindThenList()
    {
        // The cloud has to know a purifier before an app can bind it; knowing it alone doesn't put
        // it in the app's list.
        sim->addPurifier(kOther);
        QStringList targets;
        connect(
            sim, &SimServer::httpReceived, this, [&targets](const QString &target) { targets << target; });
        const QJsonObject bound
            = http->getJson(QStringLiteral("/zever/user/addApparatus.do?u=%1&a=%2&location=%3&n=&t=&p=")
                                .arg(appId, kOther, QStringLiteral("%E6%B7%B1%E5%9C%B3")));
        QCOMPARE(bound[QLatin1String("c")].toInt(), 0);
        const QJsonObject record = bound[QLatin1String("d")][QLatin1String("a")].toObject();
        // The record splits the 16-character id: 12 characters in uc and the last 4 in pw, so both
        // are joined for the comparison.
        QCOMPARE(record[QLatin1String("uc")].toString() + record[QLatin1String("pw")].toString(), kOther);
        QCOMPARE(record[QLatin1String("loca")].toString(), QStringLiteral("深圳"));
        // The signal carries the target as it came over the wire, still percent-encoded, while the
        // record above holds the decoded 深圳.
        QVERIFY(targets.value(0).endsWith(QLatin1String("&location=%E6%B7%B1%E5%9C%B3&n=&t=&p=")));

        const QJsonObject listed = http->getJson(QStringLiteral("/zever/user/getApparatus.do?u=") + appId);
        QCOMPARE(listed[QLatin1String("c")].toInt(), 0);
        QStringList ids;
        const QJsonArray list = listed[QLatin1String("d")][QLatin1String("list")].toArray();
        for (const QJsonValue &v : list)
            ids << v[QLatin1String("uc")].toString() + v[QLatin1String("pw")].toString();
        // The purifier bound by the fixture comes first, as the list follows the order of binding.
        QCOMPARE(ids, (QStringList {kPurifier, kOther}));

        const QJsonObject removed
            = http->getJson(QStringLiteral("/zever/user/delApparatus.do?u=%1&a=%2").arg(appId, kOther));
        QCOMPARE(removed[QLatin1String("c")].toInt(), 0);
        const QJsonObject after = http->getJson(QStringLiteral("/zever/user/getApparatus.do?u=") + appId);
        QCOMPARE(after[QLatin1String("d")][QLatin1String("list")].toArray().size(), 1);
    }

    // The list reply is written without building its objects: it is what QJsonDocument writes of
    // them, whatever the texts hold.
    void listReplyIsTheDocumentsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("客厅");
        QTest::newRow("empty") << QString();
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01\x1f");
        QTest::newRow("outside the basic plane") << QStringLiteral("净化器 \U0001F600");
        // Half of a surrogate pair has no UTF-8 form of its own, so the hand-written text must
        // treat it just as QJsonDocument does.
        QTest::newRow("a lone surrogate") << QString(QChar(0xd800)) + QStringLiteral("x");
        QTest::newRow("a reversed pair") << QString(QChar(0xdc00)) + QString(QChar(0xd800));
        QTest::newRow("delete and no-break space") << QStringLiteral("\x7f\u00a0");
        QTest::newRow("a line break alone") << QStringLiteral("a\nb");
        QTest::newRow("a lone surrogate at the end") << QStringLiteral("x") + QChar(0xd800);
        // Six characters repeated 400 times make 2400, enough to outgrow a size guessed from a
        // short record.
        QTest::newRow("longer than the first record") << QStringLiteral("空气净化器\n").repeated(400);
    }
    // Compares at two levels: each purifier's own JSON against the document made from its record,
    // then the whole HTTP reply, byte for byte, against an envelope built from those records.
    void listReplyIsTheDocumentsText()
    {
        QFETCH(QString, text);
        sim->addPurifier(kOther);
        QVERIFY(sim->cloud()->bind(kOther, appId));
        SimPurifier *first = sim->purifier(kPurifier);
        first->name = text;
        first->loca = text + QStringLiteral("广州");
        sim->purifier(kOther)->upState = text;
        // Longer than the first record, and plain: the other's only odd field is its last but one.
        sim->purifier(kOther)->name = QStringLiteral("净化器").repeated(text.size() + 10);
        QJsonArray list;
        for (const SimPurifier *p : sim->cloud()->boundPurifiers(appId)) {
            QCOMPARE(p->cloudRecordJson(), QJsonDocument(p->cloudRecord()).toJson(QJsonDocument::Compact));
            list.append(p->cloudRecord());
        }
        QCOMPARE(list.size(), 2);
        QCOMPARE(http->get(QStringLiteral("/zever/user/getApparatus.do?u=") + appId),
            CloudApi::envelope(0, QString(), QJsonObject {{QStringLiteral("list"), list}}));
    }

    // The purifiers of an app are listed in the order they were bound: bound again, one keeps its
    // place; unbound and bound again, it goes last; removed, it leaves. Those bound to every app
    // reach an app heard of later in the order they were marked, marked again going last.
    void boundOrder_data()
    {
        // A step is a verb and a letter for a purifier; the letters are turned into ids in the
        // test. The second column is the order expected in the list.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("as bound") << QStringList {"bind C", "bind A", "bind B"}
                                  << QStringList {"C", "A", "B"};
        QTest::newRow("bound again") << QStringList {"bind A", "bind B", "bind A"} << QStringList {"A", "B"};
        QTest::newRow("unbound, bound again")
            << QStringList {"bind A", "bind B", "unbind A", "bind A"} << QStringList {"B", "A"};
        QTest::newRow("unbound") << QStringList {"bind A", "bind B", "unbind B"} << QStringList {"A"};
        QTest::newRow("removed") << QStringList {"bind A", "bind B", "bind C", "remove B"}
                                 << QStringList {"A", "C"};
        QTest::newRow("every app, heard of later")
            << QStringList {"every B", "every C", "every A"} << QStringList {"B", "C", "A"};
        QTest::newRow("every app, marked again")
            << QStringList {"every A", "every B", "every A"} << QStringList {"B", "A"};
        QTest::newRow("every app, no longer")
            << QStringList {"every A", "every B", "not every A"} << QStringList {"B"};
        // Unlike the "every" verb, marking a purifier again for later apps leaves it in its place,
        // so A stays ahead of B.
        QTest::newRow("later apps, marked again")
            << QStringList {"later A", "later B", "later A"} << QStringList {"A", "B"};
        // Binding C first makes the app known, so the "every" steps bind A and B to it at once.
        // Marking A again then finds it bound already, and it keeps its place.
        QTest::newRow("every app, the app known")
            << QStringList {"bind C", "every A", "every B", "every A"} << QStringList {"C", "A", "B"};
        QTest::newRow("every app, removed")
            << QStringList {"every A", "every B", "remove A"} << QStringList {"B"};
    }
    void boundOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, listed);
        const QMap<QString, QString> ids {{QStringLiteral("A"), kOther},
            {QStringLiteral("B"), QStringLiteral("ZVEF00000001QRST")},
            {QStringLiteral("C"), QStringLiteral("ZVEF00000002QRST")}};
        for (const QString &id : ids)
            QVERIFY(sim->addPurifier(id));
        // An id that was never registered and that the fixture's purifier isn't bound to, so the
        // list holds only what the steps put there.
        const QString app(32, QLatin1Char('c'));
        for (const QString &step : std::as_const(steps)) {
            // Takes the last word, so "not every A" yields A just as "bind A" does.
            const QString id = ids.value(step.section(QLatin1Char(' '), -1));
            if (step.startsWith(QLatin1String("bind ")))
                QVERIFY(sim->bindToApp(id, app));
            else if (step.startsWith(QLatin1String("unbind ")))
                QVERIFY(sim->unbindFromApp(id, app));
            else if (step.startsWith(QLatin1String("remove ")))
                QVERIFY(sim->removePurifier(id));
            else if (step.startsWith(QLatin1String("every ")))
                QVERIFY(sim->bindToEveryApp(id));
            else if (step.startsWith(QLatin1String("not every ")))
                QVERIFY(sim->bindToEveryApp(id, false));
            else if (step.startsWith(QLatin1String("later ")))
                sim->cloud()->setBoundToLaterApps(id);
            else
                QFAIL(qPrintable(step));
        }
        // The list reply is the first the cloud hears of an app that nothing was bound to.
        const QJsonArray list = http->getJson(QStringLiteral("/zever/user/getApparatus.do?u=")
                                        + app)[QLatin1String("d")][QLatin1String("list")]
                                    .toArray();
        QStringList names;
        // Turns an id back into its letter. An id outside the map falls to the default, an empty
        // text here since v is an object, and the comparison below fails.
        for (const QJsonValue &v : list)
            names << ids.key(
                v[QLatin1String("uc")].toString() + v[QLatin1String("pw")].toString(), v.toString());
        QCOMPARE(names, listed);
        QStringList relayed;
        // The same order is checked on the cloud's own list, not just on the HTTP reply.
        for (const SimPurifier *p : sim->cloud()->boundPurifiers(app))
            relayed << ids.key(p->machineId());
        QCOMPARE(relayed, listed);
        // The binding is stored so that it can be asked from both ends, purifier and app; the two
        // answers must agree for bound and unbound purifiers alike.
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            const bool bound = listed.contains(it.key());
            QCOMPARE(sim->cloud()->isBound(it.value(), app), bound);
            QCOMPARE(sim->cloud()->appsOf(it.value()).contains(app), bound);
        }
    }

    void bindRefusals_data()
    {
        // APP in a query is replaced with the fixture's app id, which isn't known yet when the
        // rows are made.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown purifier") << QStringLiteral("u=APP&a=ZZZZ00000000PASS") << 13;
        QTest::newRow("no app id") << QStringLiteral("a=") + kOther << 2;
        QTest::newRow("no purifier id") << QStringLiteral("u=APP") << 2;
    }

    void bindRefusals()
    {
        QFETCH(QString, query);
        QFETCH(int, code);
        sim->addPurifier(kOther);
        query.replace(QLatin1String("APP"), appId);
        const QJsonObject reply = http->getJson(QStringLiteral("/zever/user/addApparatus.do?") + query);
        // The refusal must also leave no trace: the list fetched next still has just the one
        // purifier of the fixture.
        QCOMPARE(reply[QLatin1String("c")].toInt(), code);
        QCOMPARE(http->getJson(QStringLiteral("/zever/user/getApparatus.do?u=")
                         + appId)[QLatin1String("d")][QLatin1String("list")]
                     .toArray()
                     .size(),
            1);
    }

    void bindFailsNTimesThenSucceeds_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("code");
        QTest::newRow("code 12 three times") << 3 << 12;
        QTest::newRow("another code once") << 1 << 40;
        // With no failures ordered the code 12 must have no effect, and the first request
        // succeeds.
        QTest::newRow("none") << 0 << 12;
    }

    // Sends the same request once more than the number of failures. A count that was off by one
    // would show either as a success inside the loop or as a refusal after it.
    void bindFailsNTimesThenSucceeds()
    {
        QFETCH(int, failures);
        QFETCH(int, code);
        sim->addPurifier(kOther);
        sim->failNextBinds(failures, code);
        const QString bind
            = QStringLiteral("/zever/user/addApparatus.do?u=%1&a=%2&n=&t=&p=").arg(appId, kOther);
        for (int i = 0; i < failures; ++i) {
            const QJsonObject reply = http->getJson(bind);
            QCOMPARE(reply[QLatin1String("c")].toInt(), code);
            // A refusal carries no purifier record, so a caller can't take it for a bind.
            QVERIFY(!reply[QLatin1String("d")].toObject().contains(QLatin1String("a")));
        }
        const QJsonObject reply = http->getJson(bind);
        QCOMPARE(reply[QLatin1String("c")].toInt(), 0);
        // uc holds the first 12 characters, here ZVCD87654321.
        QCOMPARE(
            reply[QLatin1String("d")][QLatin1String("a")][QLatin1String("uc")].toString(), kOther.left(12));
    }

    void relayPushesOnlineStatesOnceItKnowsTheApp()
    {
        sim->addPurifier(kOther);
        sim->bindToApp(kOther, appId);
        // Set offline before the link exists, so the first push has to report one purifier online
        // and the other not.
        sim->setOnline(kOther, false);
        QStringList linked;
        // Connected before the heartbeat is sent, as the signal may come as soon as the event loop
        // runs.
        connect(sim, &SimServer::relayLinked, this, [&linked](const QString &app) { linked << app; });
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(linked, QStringList {appId}, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 2, kWait);
        QCOMPARE(client->reads.size(), 1); // one JSON message with both states
        // A state packet is a 12-character head, the code S111, the 16-character purifier id, the
        // 32-character app id and a line feed: 65 characters in all.
        const QString online = QStringLiteral("$0SA0000T000S111") + kPurifier + appId + QLatin1Char('\n');
        QCOMPARE(client->packets.at(0), online);
        // Positions 12 to 31 hold the code and the purifier id, which are 4 + 16 characters.
        QCOMPARE(client->packets.at(1).mid(12, 20), QStringLiteral("S000") + kOther);
        // Compact JSON, each packet's line break written "\n".
        const auto quoted = [](QString packet) -> QString { return '"' + packet.replace('\n', "\\n") + '"'; };
        QCOMPARE(client->reads.first(),
            "{\"online\":[" + quoted(online) + ',' + quoted(client->packets.at(1)) + "]}");
        // A second heartbeat with the same id pushes nothing new.
        client->send(heartbeat(appId));
        // Nothing is expected, so there is nothing to wait for: the pause just gives an unwanted
        // push time to arrive.
        QTest::qWait(100);
        QCOMPARE(client->packets.size(), 2);
    }

    // The relay's messages go as ISO Latin-1 where every character fits and as UTF-8 otherwise,
    // however many packets a message carries.
    void onlineMessageEncoding_data()
    {
        QTest::addColumn<QString>("linkAppId");
        QTest::addColumn<QString>("purifierId");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QString(32, QLatin1Char('b')) << kOther << false;
        // é fits Latin-1 and must go out as one byte; UTF-8 would use two.
        QTest::newRow("an app id in Latin-1")
            << QStringLiteral("\u00e9") + QString(31, QLatin1Char('b')) << kOther << false;
        // Still 16 characters long, but three of them lie outside Latin-1, which turns the whole
        // message to UTF-8.
        QTest::newRow("a purifier id outside Latin-1")
            << QString(32, QLatin1Char('b')) << QStringLiteral("ZV\u51c0\u5316\u56682345678WXYZ") << true;
    }
    void onlineMessageEncoding()
    {
        QFETCH(QString, linkAppId);
        QFETCH(QString, purifierId);
        QFETCH(bool, utf8);
        QVERIFY(sim->addPurifier(purifierId));
        // Bound before the fixture's purifier, so its packet comes first in the expected text.
        QVERIFY(sim->bindToApp(purifierId, linkAppId));
        QVERIFY(sim->bindToApp(kPurifier, linkAppId));
        RelayClient client(sim->relayPort());
        client.send(heartbeat(linkAppId));
        QTRY_COMPARE_WITH_TIMEOUT(client.reads.size(), 1, kWait);
        const auto quoted = [&](const QString &id) -> QString {
            return QStringLiteral("\"$0SA0000T000S111") + id + linkAppId + QStringLiteral("\\n\"");
        };
        const QString text = QStringLiteral("{\"online\":[") + quoted(purifierId) + ',' + quoted(kPurifier)
            + QStringLiteral("]}");
        // The client decoded the bytes as Latin-1, which maps each byte to one character, so
        // toLatin1 gives back exactly what was on the wire.
        QCOMPARE(client.reads.first().toLatin1(), utf8 ? text.toUtf8() : text.toLatin1());
    }

    void purifiersOfEveryAppReachAnAppNeverSeenBefore()
    {
        sim->addPurifier(kOther);
        QVERIFY(sim->bindToEveryApp(kOther));
        // The app was neither registered nor bound to anything by name; the one purifier marked
        // for every app must still reach it, addressed with this id.
        const QString stranger(32, QLatin1Char('e'));
        RelayClient client(sim->relayPort());
        client.send(heartbeat(stranger));
        QTRY_COMPARE_WITH_TIMEOUT(client.packets.size(), 1, kWait);
        // The pause shows that the fixture's purifier, bound to another app, doesn't follow.
        QTest::qWait(100);
        QCOMPARE(client.reads.size(), 1);
        QCOMPARE(client.packets.first().mid(12, 20), QStringLiteral("S111") + kOther);
        QCOMPARE(client.packets.first().mid(32, 32), stranger);
    }

    void offlineAndOnlinePushes()
    {
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S111")).size(), 1, kWait);
        sim->setOnline(kPurifier, false);
        // The counts go up through the test: one S000 for the purifier leaving, a second as the
        // answer to the command, then a second S111 when it returns.
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S000")).size(), 1, kWait);
        QCOMPARE(client->packetsWith(QStringLiteral("S000")).first().mid(16, 16), kPurifier);

        // A command to an offline purifier is answered by the relay with its offline state, not a record.
        client->send(command(appId, kPurifier, QStringLiteral("001")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S000")).size(), 2, kWait);
        QVERIFY(client->packetsWith(QStringLiteral("A101")).isEmpty());

        sim->setOnline(kPurifier, true);
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S111")).size(), 2, kWait);
    }

    // The relay that reads each link once carries the commands of that read to their purifiers and
    // closes the link without a word on it, not even the online states its heartbeat would bring.
    void aLinkReadOnceCarriesItsCommandsAndClosesWithoutAWord()
    {
        QString error;
        QVERIFY2(sim->setFaults({{QStringLiteral("relay"), QStringLiteral("read-close")}}, &error),
            qPrintable(error));
        // Code 011 toggles the power, so the opposite state is the proof that the command got
        // through, as no record comes back.
        const bool powerBefore = sim->purifier(kPurifier)->status.power;
        RelayClient client(sim->relayPort());
        // Heartbeat and command go out in one write so that the relay can meet both in its single
        // read.
        client.send(heartbeat(appId) + command(appId, kPurifier, QStringLiteral("011")));
        QTRY_VERIFY_WITH_TIMEOUT(!client.isConnected(), kWait);
        QCOMPARE(sim->purifier(kPurifier)->status.power, !powerBefore);
        QCOMPARE(sim->relay()->closedByFault(), 1);
        QCOMPARE(client.reads, QStringList());
        QCOMPARE(sim->relayLinkCount(), 0);
    }

    // The flood fault gives every bound purifier its turns, not only the first few, and every record a
    // purifier sends differs from its last one unless it went offline in between.
    void floodSpreadsChangingRecordsOverEveryPurifier()
    {
        // Ten purifiers in all, the fixture's and nine more, with ids such as ZVFL00000003WXYZ. At
        // five turns a tick one tick can't serve them all.
        QStringList ids {kPurifier};
        for (int i = 0; i < 9; ++i) {
            ids << QStringLiteral("ZVFL%1WXYZ").arg(i, 8, 10, QLatin1Char('0'));
            sim->addPurifier(ids.last());
            sim->bindToApp(ids.last(), appId);
        }
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S111")).size(), ids.size(), kWait);
        // Drops the first online push, so that what is counted from here on comes from the flood.
        client->clear();
        QString error;
        // Five turns every 10 ms tick, fewer than the purifiers.
        QVERIFY2(sim->setFaults({{QStringLiteral("relay"), QStringLiteral("flood")},
                                    {QStringLiteral("rate"), QStringLiteral("500")}},
                     &error),
            qPrintable(error));
        // Picks one purifier's packets by the id at positions 16 to 31, keeping their order, which
        // the comparison with the previous record relies on.
        const auto packetsOf = [&client](const QString &id) {
            QStringList out;
            for (const QString &packet : std::as_const(client->packets)) {
                if (packet.mid(16, 16) == id)
                    out << packet;
            }
            return out;
        };
        // Two rounds of each purifier's six turns: eight records and two trips offline.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(ids.cbegin(), ids.cend(),
                                     [&](const QString &id) {
                                         const QStringList packets = packetsOf(id);
                                         return packets.filter(QStringLiteral("A101")).size() >= 8
                                             && packets.filter(QStringLiteral("S000")).size() >= 2;
                                     }),
            20000);
        // The fault is taken off again before the gathered packets are judged.
        QVERIFY(sim->setFaults({{QStringLiteral("relay"), QStringLiteral("none")}}));

        for (const QString &id : std::as_const(ids)) {
            QString last;
            // An offline packet allows the next record to equal the last one; the flag is lowered
            // again with each record.
            bool wentOffline = false;
            QSet<QString> powerAndMode;
            for (const QString &packet : packetsOf(id)) {
                const QString code = packet.mid(12, 4);
                if (code == QLatin1String("S000")) {
                    wentOffline = true;
                    continue;
                }
                if (code != QLatin1String("A101"))
                    continue;
                QVERIFY2(
                    packet != last || wentOffline, qPrintable(id + QStringLiteral(" sent one record twice")));
                last = packet;
                wentOffline = false;
                // Position 64 is the power and 65 the mode, so "12" means on in mode 2 and a
                // leading 0 means off.
                powerAndMode << packet.mid(64, 2);
            }
            // Off, then on in each of the three modes.
            QVERIFY2(powerAndMode.size() >= 4, qPrintable(id));
            QVERIFY(std::any_of(powerAndMode.cbegin(), powerAndMode.cend(),
                [](const QString &field) { return field.startsWith(QLatin1Char('0')); }));
            for (const QString &on : {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")})
                QVERIFY2(powerAndMode.contains(on), qPrintable(id + QLatin1Char(' ') + on));
        }
    }

    void bindingPushesTheNewPurifiersState()
    {
        auto client = linkedClient();
        // The first online push must be in before the bind, or it could be mistaken for the push
        // the bind causes.
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 1, kWait);
        sim->addPurifier(kOther);
        http->getJson(QStringLiteral("/zever/user/addApparatus.do?u=%1&a=%2&n=&t=&p=").arg(appId, kOther));
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 2, kWait);
        QCOMPARE(client->packets.last().mid(12, 20), QStringLiteral("S111") + kOther);
        // Binding it again (a second set-up of the same purifier) tells its state again.
        http->getJson(QStringLiteral("/zever/user/addApparatus.do?u=%1&a=%2&n=&t=&p=").arg(appId, kOther));
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 3, kWait);
        QCOMPARE(client->packets.last().mid(12, 20), QStringLiteral("S111") + kOther);
    }

    // Gives the status values of different sizes and signs, asks for a record and reads it back
    // with the app's CommandData, so both sides must agree on position, width and padding.
    void statusRecordHasEveryField()
    {
        SimPurifier *p = sim->purifier(kPurifier);
        PurifierStatus &s = p->status;
        s.mode = 2;
        s.wind = 4;
        s.airRank = 3;
        s.ion = true;
        s.tvocAlert = 2;
        s.childLock = true;
        // The lock without the dark screen is written as the letter q.
        s.airValue = 123;
        s.humidity = 56;
        // The sign takes one of the four places: -5 is written as -005.
        s.temperature = -5;
        s.pm25 = 78;
        s.tvoc = 910;
        s.brightness = 1112;
        s.preLife = 5;
        s.hepaLife = 100;
        s.ctoLife = 0;
        // The timer is written as hours and minutes: 125 = 2 * 60 + 5 gives 0205.
        s.timerMinutes = 125;
        auto client = linkedClient();
        const QString record = recordAfter(*client, command(appId, kPurifier, QStringLiteral("001")));
        // The head and ids take 64 characters, the timer ends at position 123, and the line feed
        // is the 125th character.
        QCOMPARE(record.size(), 125);
        QCOMPARE(record.left(64), QStringLiteral("$0MA0000T000A101") + kPurifier + appId);
        // Read the way the app reads it.
        const CommandData d(record);
        const QList<std::pair<std::optional<QString>, QString>> fields {{d.powerStatus, "1"}, {d.model, "2"},
            {d.winLevel, "4"}, {d.airQuality, "3"}, {d.ion, "1"}, {d.tvocAlert, "2"}, {d.babyLock, "q"},
            {d.airQualityValue, "123"}, {d.shidu, "56"}, {d.temperature, "-005"}, {d.particle, "078"},
            {d.ppm, "0910"}, {d.brightness, "1112"}, {d.pre, "005"}, {d.heap, "100"}, {d.liveness, "000"},
            {d.timerClose, "0205"}};
        // The loop names the failing field by its index; a field the parser couldn't find prints
        // as absent.
        for (qsizetype i = 0; i < fields.size(); ++i)
            QVERIFY2(fields.at(i).first == fields.at(i).second,
                qPrintable(
                    QStringLiteral("field %1: %2").arg(i).arg(fields.at(i).first.value_or("(absent)"))));
        QVERIFY(record.endsWith(QLatin1Char('\n')));
    }

    void keysChangeTheRecord_data()
    {
        QTest::addColumn<bool>("power");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("wind");
        // The letter packs two switches: p for neither, q for the child lock, r for the dark
        // screen and s for both.
        QTest::addColumn<QString>("lock"); // "", "q", "r" or "s" before the key
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // positions 64-66 and 71 after it

        // Reads as power 0, mode 1, wind 0, lock p: switching off keeps the mode but drops the
        // wind to 0.
        QTest::newRow("power off") << true << 1 << 3 << "p"
                                   << "011"
                                   << "010p";
        QTest::newRow("power on restores the wind") << false << 1 << 0 << "p"
                                                    << "011"
                                                    << "111p";
        QTest::newRow("wind up") << true << 1 << 3 << "p"
                                 << "012"
                                 << "114p";
        // The wind runs from 1 to 5, so one step beyond 5 gives 1, not 6 or 0.
        QTest::newRow("wind wraps after 5") << true << 1 << 5 << "p"
                                            << "012"
                                            << "111p";
        QTest::newRow("wind leaves smart at 1") << true << 2 << 4 << "p"
                                                << "012"
                                                << "111p";
        // In mode 2 the wind equals the air rank, which the test sets to 2; the earlier wind of 5
        // is dropped.
        QTest::newRow("smart on follows the air") << true << 1 << 5 << "p"
                                                  << "013"
                                                  << "122p";
        QTest::newRow("smart off") << true << 2 << 2 << "p"
                                   << "013"
                                   << "112p";
        QTest::newRow("sleep on slows the wind") << true << 1 << 4 << "p"
                                                 << "014"
                                                 << "131p";
        QTest::newRow("child lock on") << true << 1 << 1 << "p"
                                       << "018"
                                       << "111q";
        QTest::newRow("dark screen beside the lock") << true << 1 << 1 << "q"
                                                     << "017"
                                                     << "111s";
        QTest::newRow("child lock off leaves the dark screen") << true << 1 << 1 << "s"
                                                               << "018"
                                                               << "111r";
        // While off, a wind key changes nothing, yet a record is still sent, and that is what the
        // test waits for.
        QTest::newRow("keys do nothing while off") << false << 1 << 0 << "p"
                                                   << "012"
                                                   << "010p";
        QTest::newRow("lock does nothing while off") << false << 1 << 0 << "p"
                                                     << "018"
                                                     << "010p";
        QTest::newRow("screen notice answers the record") << true << 1 << 2 << "p"
                                                          << "022"
                                                          << "112p";
    }

    // Puts the purifier in the row's state directly, presses one key over the relay and checks
    // four characters of the record that answers it.
    void keysChangeTheRecord()
    {
        QFETCH(bool, power);
        QFETCH(int, mode);
        QFETCH(int, wind);
        QFETCH(QString, lock);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        PurifierStatus &s = sim->purifier(kPurifier)->status;
        s.power = power;
        s.mode = mode;
        s.wind = wind;
        s.airRank = 2;
        // The letter s sets both switches, so it appears in this line and in the next.
        s.childLock = lock == QLatin1String("q") || lock == QLatin1String("s");
        s.darkScreen = lock == QLatin1String("r") || lock == QLatin1String("s");
        auto client = linkedClient();
        const QString record = recordAfter(*client, command(appId, kPurifier, key));
        QVERIFY(!record.isEmpty());
        // Positions 64 to 66 are power, mode and wind; 71 is the lock letter.
        QCOMPARE(record.mid(64, 3) + record.at(71), expected);
    }

    void answersAsBarePackets()
    {
        sim->setRelayBareAnswers(true);
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 1, kWait);
        const QString record = recordAfter(*client, command(appId, kPurifier, QStringLiteral("001")));
        // The read equals the record itself: in this mode no JSON is wrapped around it.
        QCOMPARE(client->reads.last(), record);
        QVERIFY(record.startsWith(QLatin1String("$0MA0000T000A101")));
    }

    void changedReadingsReachTheApps_data()
    {
        QTest::addColumn<bool>("throughAdmin");
        QTest::newRow("C++ call") << false;
        QTest::newRow("admin endpoint") << true;
    }

    void changedReadingsReachTheApps()
    {
        QFETCH(bool, throughAdmin);
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 1, kWait);
        if (throughAdmin) {
            // Parameter names match the status fields; values left out of the query stay as they
            // are.
            QCOMPARE(http->getJson(QStringLiteral("/sim/status?id=%1&airRank=5&pm25=250&childLock=true")
                                       .arg(kPurifier))[QLatin1String("ok")]
                         .toBool(),
                true);
        } else {
            PurifierStatus &s = sim->purifier(kPurifier)->status;
            s.airRank = 5;
            s.pm25 = 250;
            s.childLock = true;
            // Writing the fields alone sends nothing; this call is what brings the new record to
            // the linked apps.
            QVERIFY(sim->reportStatus(kPurifier));
        }
        // No command was sent, so a record can come only from the change itself.
        QTRY_VERIFY_WITH_TIMEOUT(!lastRecord(*client).isEmpty(), kWait);
        const CommandData record(lastRecord(*client));
        QCOMPARE(record.airQuality, QStringLiteral("5"));
        QCOMPARE(record.particle, QStringLiteral("250"));
        QCOMPARE(record.babyLock, QStringLiteral("q"));
        QCOMPARE(record.appId, appId);
    }

    // At the suite's time scale a minute lasts 600 ms, so the two minutes set here pass well
    // within the waits.
    void timerCountsDownAndSwitchesOff()
    {
        auto client = linkedClient();
        const QString set = recordAfter(*client, timerCommand(appId, kPurifier, QStringLiteral("0002")));
        QCOMPARE(set.mid(120, 4), QStringLiteral("0002"));
        // Each passing minute the purifier reports the time left; at zero it is off.
        QTRY_VERIFY_WITH_TIMEOUT(lastRecord(*client).mid(120, 4) == QLatin1String("0001"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(lastRecord(*client).mid(120, 4) == QLatin1String("0000"), kWait);
        // Position 64 is the power: the record that reports no time left must also report the
        // purifier as off.
        QCOMPARE(lastRecord(*client).at(64), QLatin1Char('0'));
        QCOMPARE(lastRecord(*client).mid(32, 32), appId);
    }

    void timerCancelAndBadTimes_data()
    {
        // The time is four digits, hours then minutes: 0130 is 90 minutes. The rows with 0300
        // expected are refused times, which leave the earlier timer running.
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancel") << "0000"
                                << "0000";
        QTest::newRow("hours and minutes") << "0130"
                                           << "0130";
        QTest::newRow("not digits") << "ab12"
                                    << "0300";
        // Minutes stop at 59, so an hour has to be written 0100.
        QTest::newRow("sixty minutes") << "0060"
                                       << "0300";
    }

    void timerCancelAndBadTimes()
    {
        QFETCH(QString, time);
        QFETCH(QString, expected);
        // 180 minutes is 0300 in a record, a value none of the rows sends, so a kept timer can be
        // told from a newly set one.
        sim->purifier(kPurifier)->status.timerMinutes = 180;
        sim->purifier(kPurifier)->statusChanged();
        auto client = linkedClient();
        const QString record = recordAfter(*client, timerCommand(appId, kPurifier, time));
        QVERIFY(!record.isEmpty());
        QCOMPARE(record.mid(120, 4), expected);
    }

    void firmwareRoad_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("startCode");
        QTest::addColumn<QString>("end");
        QTest::newRow("update succeeds") << false << "301"
                                         << "S444";
        QTest::newRow("update of type 4 succeeds") << false << "303"
                                                   << "S444";
        QTest::newRow("update fails") << true << "301"
                                      << "S333";
    }

    // Follows an update through its packets: the start code brings A321, the go-ahead 311 brings
    // S222, and S444 or S333 ends it. A failed update must leave both the old version and the
    // offer in place.
    void firmwareRoad()
    {
        QFETCH(bool, fails);
        QFETCH(QString, startCode);
        QFETCH(QString, end);
        QVERIFY(sim->offerFirmware(kPurifier, QStringLiteral("2.0.0")));
        sim->setUpdateFails(kPurifier, fails);
        const QString info = QStringLiteral("/zever/user/getApparatusInfo.do?a=") + kPurifier;
        // The key is spelled "deivce" in the reply itself, so it has to be spelled the same here
        // to find the object.
        QCOMPARE(http->getJson(info)[QLatin1String("d")][QLatin1String("deivce")][QLatin1String("upType")]
                     .toString(),
            QStringLiteral("1"));

        auto client = linkedClient();
        client->send(command(appId, kPurifier, startCode));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("A321")).size(), 1, kWait);
        QCOMPARE(client->packetsWith(QStringLiteral("A321")).first().left(64),
            QStringLiteral("$0MA0000T000A321") + kPurifier + appId);
        // The purifier must hold after A321; the pause gives a start without the go-ahead time to
        // show itself.
        QTest::qWait(50);
        QVERIFY(client->packetsWith(QStringLiteral("S222")).isEmpty()); // waits for the go-ahead

        client->send(command(appId, kPurifier, QStringLiteral("311")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S222")).size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(end).size(), 1, kWait);
        QCOMPARE(client->packetsWith(end).first(),
            QStringLiteral("$0SA0000T000") + end + kPurifier + appId + QLatin1Char('\n'));

        // Asked again after the end packet, so that version and offer are those the update left
        // behind.
        const QJsonObject after = http->getJson(info)[QLatin1String("d")][QLatin1String("deivce")].toObject();
        QCOMPARE(after[QLatin1String("icVer")].toString(),
            fails ? QStringLiteral("1.0.0") : QStringLiteral("2.0.0"));
        QCOMPARE(
            after[QLatin1String("upType")].toString(), fails ? QStringLiteral("1") : QStringLiteral("0"));
        // The purifier answers commands again afterwards.
        QVERIFY(!recordAfter(*client, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
    }

    // Sends one state by C++ call and one through the admin endpoint. The call for an unknown
    // purifier returns false and adds no packet, so the total is the first online push plus two.
    void serverStatesPushedOnDemand()
    {
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 1, kWait);
        QVERIFY(sim->pushServerState(kPurifier, QStringLiteral("333")));
        QCOMPARE(http->getJson(
                         QStringLiteral("/sim/push-state?id=%1&code=222").arg(kPurifier))[QLatin1String("ok")]
                     .toBool(),
            true);
        QVERIFY(!sim->pushServerState(QStringLiteral("ZZZZ00000000PASS"), QStringLiteral("333")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 3, kWait);
        QCOMPARE(client->packets.at(1),
            QStringLiteral("$0SA0000T000S333") + kPurifier + appId + QLatin1Char('\n'));
        QCOMPARE(client->packets.at(2).mid(12, 4), QStringLiteral("S222"));
    }

    void goingOfflineEndsAnUpdate()
    {
        QVERIFY(sim->offerFirmware(kPurifier, QStringLiteral("2.0.0")));
        // An update of 1 s at this time scale: it is still going when the purifier goes offline,
        // however late a loaded machine lets the test see it begin.
        sim->purifier(kPurifier)->updateSeconds = 100.0;
        auto client = linkedClient();
        client->send(command(appId, kPurifier, QStringLiteral("301")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("A321")).size(), 1, kWait);
        client->send(command(appId, kPurifier, QStringLiteral("311")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S222")).size(), 1, kWait);
        sim->setOnline(kPurifier, false);
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S000")).size(), 1, kWait);
        QTest::qWait(1500); // longer than the update takes
        // Neither success nor failure may be pushed for an update that was cut off, even once its
        // time is over.
        QVERIFY(client->packetsWith(QStringLiteral("S444")).isEmpty());
        QVERIFY(client->packetsWith(QStringLiteral("S333")).isEmpty());
        sim->setOnline(kPurifier, true);
        // The first S111 came when the link was made; the second is the purifier's return.
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("S111")).size(), 2, kWait);
        const QJsonObject info
            = http->getJson(QStringLiteral("/zever/user/getApparatusInfo.do?a=") + kPurifier);
        QCOMPARE(info[QLatin1String("d")][QLatin1String("deivce")][QLatin1String("icVer")].toString(),
            QStringLiteral("1.0.0"));
        // The broken update is kept as state 333, the code of a failed one, and the old version
        // stands.
        QCOMPARE(info[QLatin1String("d")][QLatin1String("deivce")][QLatin1String("upState")].toString(),
            QStringLiteral("333"));
    }

    void goAheadTooLateIsIgnored()
    {
        TimeSource::setScale(0.001); // the purifier waits 300 ms for the go-ahead
        auto client = linkedClient();
        client->send(command(appId, kPurifier, QStringLiteral("301")));
        QTRY_COMPARE_WITH_TIMEOUT(client->packetsWith(QStringLiteral("A321")).size(), 1, kWait);
        // Twice the 300 ms the purifier waits, so the offer to start has lapsed when the go-ahead
        // is sent.
        QTest::qWait(600);
        client->send(command(appId, kPurifier, QStringLiteral("311")));
        // The status request follows the go-ahead on the same link. Once its record is back, the
        // go-ahead has been read too, so a missing S222 isn't just a late one.
        QVERIFY(!recordAfter(*client, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
        QVERIFY(client->packetsWith(QStringLiteral("S222")).isEmpty());
    }

    // No start code was sent, so the purifier isn't waiting for anything and must neither start
    // nor stop answering.
    void goAheadWithoutAnUpdateIsIgnored()
    {
        auto client = linkedClient();
        client->send(command(appId, kPurifier, QStringLiteral("311")));
        QVERIFY(!recordAfter(*client, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
        QVERIFY(client->packetsWith(QStringLiteral("S222")).isEmpty());
    }

    void commandsThatReachNoPurifier_data()
    {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<bool>("bound");
        // The first 12 characters are those of the fixture's purifier and only the last 4 differ:
        // the whole id has to match.
        QTest::newRow("wrong pass") << QStringLiteral("ZVAB12345678XXXX") << true;
        QTest::newRow("unknown purifier") << QStringLiteral("ZZZZ00000000PASS") << true;
        QTest::newRow("not bound to the app") << kPurifier << false;
    }

    void commandsThatReachNoPurifier()
    {
        QFETCH(QString, machineId);
        QFETCH(bool, bound);
        // Done before the link is made, so the relay has no binding to this app from the start.
        if (!bound)
            sim->unbindFromApp(kPurifier, appId);
        auto client = linkedClient();
        client->send(command(appId, machineId, QStringLiteral("011")));
        QTest::qWait(150);
        QVERIFY(client->packetsWith(QStringLiteral("A101")).isEmpty());
        // Code 011 would have switched the power off, so a purifier that is still on shows the
        // command went nowhere, beyond the missing answer.
        QCOMPARE(sim->purifier(kPurifier)->status.power, true);
    }

    void malformedRelayInputLeavesTheSimServing()
    {
        auto client = linkedClient();
        // Text that is no packet, a packet cut off after its start, a JSON object and bytes beyond
        // ASCII, each on its own line.
        client->sendRaw("garbage\n$0\n{\"online\":[1,2]}\n\x01\x02\xff\xfe\n");
        client->sendRaw(QByteArray(20000, 'x')); // no line feed at all
        // The leading line feed ends the 20000 characters sent before; otherwise this packet would
        // be part of that same line.
        client->sendRaw("\n" + command(appId, kPurifier, QStringLiteral("0")).toLatin1()); // cut short
        QVERIFY(!recordAfter(*client, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
        QVERIFY(client->isConnected());

        // A second link and the HTTP side still serve too.
        auto second = linkedClient();
        QVERIFY(!recordAfter(*second, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
        QCOMPARE(
            http->getJson(QStringLiteral("/zever/version/now.do?type=ios"))[QLatin1String("c")].toInt(), 0);
    }

    void malformedHttpLeavesTheSimServing()
    {
        // A bare socket is used because QNetworkAccessManager can't send a request this broken.
        QTcpSocket raw;
        raw.connectToHost(QStringLiteral("127.0.0.1"), sim->httpPort());
        QVERIFY(raw.waitForConnected(kWait));
        raw.write("NOT AN HTTP REQUEST\r\n\r\n");
        // Either an answer or a closed link ends the wait; the check after it then insists on the
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(
            raw.bytesAvailable() > 0 || raw.state() != QAbstractSocket::ConnectedState, kWait);
        QVERIFY(raw.readAll().startsWith("HTTP/1.1 400"));
        int status = 0;
        http->get(QStringLiteral("/zever/nothing.do?"), kWait, &status);
        // A well-formed request for an unknown path is a 404, as opposed to the 400 for one that
        // can't be parsed.
        QCOMPARE(status, 404);
        QCOMPARE(
            http->getJson(QStringLiteral("/zever/version/now.do?type=ios"))[QLatin1String("c")].toInt(), 0);
    }

    void rawTextAndDroppedLinks()
    {
        auto client = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(client->packets.size(), 1, kWait);
        // The closing brace is missing on purpose: the text must go out as given, neither
        // completed nor held back.
        sim->sendRawOnRelay("{\"data\": [\"not a packet\"]");
        QTRY_VERIFY_WITH_TIMEOUT(
            client->reads.contains(QStringLiteral("{\"data\": [\"not a packet\"]")), kWait);
        QCOMPARE(sim->relayLinkCount(), 1);
        sim->dropRelayLinks();
        QTRY_VERIFY_WITH_TIMEOUT(!client->isConnected(), kWait);
        QCOMPARE(sim->relayLinkCount(), 0);
        // Dropping the links must not stop the relay from listening: a new link gets its online
        // push as the first one did.
        auto again = linkedClient();
        QTRY_COMPARE_WITH_TIMEOUT(again->packetsWith(QStringLiteral("S111")).size(), 1, kWait);
    }

    // Holds back replies on HTTP, then on the relay, and lifts each fault again to see the service
    // return. An empty body is how a request that ran out of time shows.
    void repliesDelayedAndWithheld()
    {
        sim->setHttpWithholdReplies(true);
        QVERIFY(http->get(QStringLiteral("/zever/version/now.do?type=ios"), 300).isEmpty());
        sim->setHttpWithholdReplies(false);
        // The delay is in simulated time: 200000 ms * 0.01 = 2000 ms. The 300 ms request below
        // gives up before that, while the one allowed 6000 ms gets its answer.
        sim->setHttpReplyDelay(200000); // 2 s at this test's time scale
        QVERIFY(http->get(QStringLiteral("/zever/version/now.do?type=ios"), 300).isEmpty());
        // The admin endpoint is never held back: it answers well within the others' delay.
        QVERIFY(!http->get(QStringLiteral("/sim/state"), 1500).isEmpty());
        QVERIFY(!http->get(QStringLiteral("/zever/version/now.do?type=ios"), 6000).isEmpty());

        auto client = linkedClient();
        // The link is already open when the fault is set, so what is held back here is the answer
        // to a command.
        sim->setRelayWithholdReplies(true);
        client->send(command(appId, kPurifier, QStringLiteral("001")));
        QTest::qWait(150);
        QVERIFY(client->packetsWith(QStringLiteral("A101")).isEmpty());
        sim->setRelayWithholdReplies(false);
        QVERIFY(!recordAfter(*client, command(appId, kPurifier, QStringLiteral("001"))).isEmpty());
    }
};

// No window is needed here, so the tests run on a plain QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
