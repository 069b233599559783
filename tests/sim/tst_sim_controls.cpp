/*
 * Checks how a simulation gets its state and is changed afterwards, partly on SimServer objects
 * inside this process and partly on the purifier-sim program run as a child process. A seed in
 * JSON, a command line or a request to a /sim/ address changes the state, and the tests then read
 * it back through the server's objects or through the same /zever/ requests an app makes. Seeds
 * are loaded before start(), and the child program's ports are known only once it has printed
 * them. Tests that start the program a second time, or build a second SimServer, show that state
 * outlives the first one.
 */
#include "FreeLoopback.h"
#include "RelayServer.h"
#include "SimAccessPoint.h"
#include "SimCloud.h"
#include "SimCommandLine.h"
#include "SimLan.h"
#include "SimPurifier.h"
#include "SimSeed.h"
#include "SimServer.h"
#include "SimSetupPurifier.h"
#include "SimTestClient.h"
#include "SimUdpEndpoint.h"
#include "core/protocol/CommandData.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// How the simulation is set up and steered: its seed, its command line, the program itself and its
// admin endpoint.
class TestSimControls : public SimSuite
{
    Q_OBJECT

private:
    // Returns the path of the seed file, or an empty string when it could not be opened or
    // written. The name is fixed, so a second call on the same folder overwrites the first seed.
    // The QFile closes on return, which puts the text on disk before the program is started on it.
    static QString writeSeed(const QTemporaryDir &folder, const QString &json)
    {
        QFile file(folder.filePath(QStringLiteral("seed.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(json.toUtf8()) < 0)
            return QString();
        return file.fileName();
    }

    // The program of this build on any free HTTP and relay ports, and on any free home-network and
    // set-up ports.
    static bool startProgram(QProcess &process, const QStringList &arguments)
    {
        // The build folder comes from CTest; run by hand, it is found from this program's place.
        const QString build = qEnvironmentVariable(
            "PURIFIER_BUILD_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
        // The defaults come first and the caller's arguments are appended. Port 0 lets the system
        // choose, so parallel runs do not collide; the second set-up port is picked here, as a
        // number the program is told.
        process.start(build + QStringLiteral("/sim/purifier-sim"),
            QStringList {QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--relay-port"),
                QStringLiteral("0"), QStringLiteral("--lan-port"), QStringLiteral("0"),
                QStringLiteral("--setup-ports"), QStringLiteral("0:%1").arg(FreeLoopback::udpPort())}
                + arguments);
        // True means only that the process was launched, not that it listens yet. Callers that
        // talk to it must first wait for the port lines on its standard output.
        return process.waitForStarted(kWait);
    }

private Q_SLOTS:

    void seedGivesTheStartingState()
    {
        SimServer seeded;
        const QJsonObject seed = QJsonDocument::fromJson(R"({
            "apps": [{"phone": "seed-phone", "appId": "0123456789abcdef0123456789abcdef"}],
            "purifiers": [
                {"id": "ZVEF11112222AAAA", "name": "客厅", "loca": "广州", "boundTo": ["phone:seed-phone"],
                 "status": {"power": false, "wind": 0, "cto": 7, "timerMinutes": 90}},
                {"id": "ZVEF33334444BBBB", "online": false, "everyApp": true, "lastIcVer": "2.0", "failUpdate": true}
            ],
            "cities": [{"city": "深圳", "aqi": 201, "source": "站点"}],
            "failNextBinds": {"count": 1, "code": 12}
        })")
                                     .object();
        QString error;
        // The seed goes in before start(), so the first request already meets the seeded state.
        QVERIFY2(seeded.loadSeed(seed, &error), qPrintable(error));
        QVERIFY(seeded.start());
        SimHttp seededHttp(seeded.httpPort());

        const QString app = QStringLiteral("0123456789abcdef0123456789abcdef");
        // Registering a phone the seed already names gives back its seeded app id instead of a new
        // one, which is what lets the requests below use a fixed id.
        QCOMPARE(seeded.registerPhone(QStringLiteral("seed-phone")), app);
        const QJsonArray list = seededHttp
                                    .getJson(QStringLiteral("/zever/user/getApparatus.do?u=")
                                        + app)[QLatin1String("d")][QLatin1String("list")]
                                    .toArray();
        // One purifier is in the list because it is bound to seed-phone by name, the other because
        // it is bound to every app.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0)[QLatin1String("n")].toString(), QStringLiteral("客厅"));
        // Bound to every app: also to one the cloud has never seen before.
        const QJsonArray stranger
            = seededHttp
                  .getJson(QStringLiteral("/zever/user/getApparatus.do?u=ffffffffffffffffffffffffffffffff"))
                      [QLatin1String("d")][QLatin1String("list")]
                  .toArray();
        QCOMPARE(stranger.size(), 1);
        // The list carries the first 12 characters of the 16-character id: ZVEF33334444BBBB
        // appears as ZVEF33334444.
        QCOMPARE(stranger.at(0)[QLatin1String("uc")].toString(), QStringLiteral("ZVEF33334444"));

        // The record holds text, not numbers: power false becomes "0", a cto of 7 is padded to
        // "007", and 90 minutes become one hour and thirty minutes, "0130".
        const CommandData record(seeded.purifier(QStringLiteral("ZVEF11112222AAAA"))->statusRecord(app));
        QCOMPARE(record.powerStatus, QStringLiteral("0"));
        QCOMPARE(record.liveness, QStringLiteral("007"));
        QCOMPARE(record.timerClose, QStringLiteral("0130"));
        QVERIFY(!seeded.purifier(QStringLiteral("ZVEF33334444BBBB"))->isOnline());
        QVERIFY(seeded.purifier(QStringLiteral("ZVEF33334444BBBB"))->failUpdate);
        // The city in the address is 深圳 as percent-encoded UTF-8. The reply gives the seeded 201
        // as a string, hence toString() and not toInt(), which would yield 0 for a JSON string.
        QCOMPARE(
            seededHttp
                .getJson(QStringLiteral("/zever/user/getCityAqi.do?city=%E6%B7%B1%E5%9C%B3"))[QLatin1String(
                    "d")][QLatin1String("aqi")]
                .toString(),
            QStringLiteral("201"));
        // The seed asked for one failing bind with code 12, and this is the first bind request
        // since, so it gets that code although the purifier is already open to every app.
        QCOMPARE(seededHttp
                     .getJson(QStringLiteral("/zever/user/addApparatus.do?u=%1&a=ZVEF33334444BBBB")
                                  .arg(app))[QLatin1String("c")]
                     .toInt(),
            12);
    }

    void badSeedsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("seed");
        // Eight characters, where the ids accepted elsewhere in these tests have 16. The next
        // row's app id has three, where the accepted ones have 32.
        QTest::newRow("short purifier id") << QByteArray(R"({"purifiers": [{"id": "ZVEF1111"}]})");
        QTest::newRow("app id of the wrong size")
            << QByteArray(R"({"apps": [{"phone": "p", "appId": "abc"}]})");
    }

    void badSeedsAreRefused()
    {
        QFETCH(QByteArray, seed);
        SimServer seeded;
        QString error;
        // A refusal has two halves: loadSeed() returns false and it also fills in the message, so
        // a caller has something to show.
        QVERIFY(!seeded.loadSeed(QJsonDocument::fromJson(seed).object(), &error));
        QVERIFY(!error.isEmpty());
    }

    // The program on a seed of this suite's own: every address its purifiers take is chosen now, so a
    // demo or another run on the same machine holds none of them.
    void programStartsWithASeedAndPrintsItsPorts()
    {
        QTemporaryDir folder;
        // All three addresses go in through one arg() call, which replaces %1, %2 and %3 in a
        // single pass. Each comes from its own call to FreeLoopback::address().
        const QString seed = writeSeed(folder,
            QStringLiteral(R"({
            "apps": [{"phone": "program-phone", "appId": "0123456789abcdef0123456789abcdef"}],
            "purifiers": [{"id": "ZVEF11112222AAAA", "everyApp": true, "lan": "%1"}],
            "accessPoints": [{"id": "ZVEF55556666CCCC", "host": "%2", "port": 0}],
            "setupPurifiers": [{"id": "ZVEF77778888DDDD", "address": "%3"}]})")
                .arg(FreeLoopback::address(), FreeLoopback::address(), FreeLoopback::address()));
        // Declared after the folder and therefore destroyed before it: if a check fails early, the
        // QProcess destructor kills the program first, and only then is the folder with its seed
        // removed.
        QProcess process;
        QVERIFY(startProgram(process, {QStringLiteral("--seed"), seed}));
        QByteArray out;
        // Each read empties the process's buffer, so the pieces are added up in out. The relay
        // line is the one to wait for because it is printed after the http line.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += process.readAllStandardOutput()).contains("relay 127.0.0.1:"), 10000);
        // Anchored at the start, so nothing may be printed ahead of the two lines, and their order
        // is fixed. Scripts can read the ports the same way; capture 1 is HTTP and capture 2 the
        // relay.
        const QRegularExpression ports(
            QStringLiteral("^http 127\\.0\\.0\\.1:(\\d+)\nrelay 127\\.0\\.0\\.1:(\\d+)\n"));
        const QRegularExpressionMatch m = ports.match(QString::fromLatin1(out));
        QVERIFY2(m.hasMatch(), out.constData());
        SimHttp programHttp(quint16(m.captured(1).toUInt()));
        const QJsonArray list
            = programHttp
                  .getJson(QStringLiteral("/zever/user/getApparatus.do?u=0123456789abcdef0123456789abcdef"))
                      [QLatin1String("d")][QLatin1String("list")]
                  .toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0)[QLatin1String("uc")].toString(), QStringLiteral("ZVEF11112222"));
        // A connection, not just a printed number, shows that the relay really listens on its
        // port.
        RelayClient relay(quint16(m.captured(2).toUInt()));
        QVERIFY(relay.isConnected());
        process.terminate();
        QVERIFY(process.waitForFinished(kWait));
    }

    // A seed whose access point cannot have its port (another program holds it) stops the program at
    // once, with a message saying so: scripts that start it show that message and stop.
    void programStopsWhenItsSeedCannotListen()
    {
        const QString host = FreeLoopback::address();
        QTcpServer holder;
        // The holder stays open until the test ends, so its port is taken for the whole life of
        // the program started below.
        QVERIFY(holder.listen(QHostAddress(host), 0));
        QTemporaryDir folder;
        const QString seed = writeSeed(folder,
            QStringLiteral(R"({"accessPoints": [{"id": "ZVEF55556666CCCC", "host": "%1", "port": %2}]})")
                .arg(host)
                .arg(holder.serverPort()));
        QProcess process;
        QVERIFY(startProgram(process, {QStringLiteral("--seed"), seed}));
        // Nothing asks the program to stop here; it has to end by itself within ten seconds.
        QVERIFY(process.waitForFinished(10000));
        // A crash would also give a failing exit, so the normal end and the non-zero code are
        // checked separately.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        // No port lines may appear: a script waiting for them would otherwise take the failed
        // start for a good one.
        QVERIFY(process.readAllStandardOutput().isEmpty());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(
            errors.contains(QLatin1String("purifier-sim: the access point of ZVEF55556666 cannot listen")),
            qPrintable(errors));
    }

    // What a simulation was told and what its users did comes back in a simulation started from its
    // snapshot: registrations, binds and unbinds (also of a purifier bound to every app), settings,
    // places on the home network and the set-ups still waiting.
    void snapshotGivesTheStateBack()
    {
        const QString appId = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString kept = QStringLiteral("ZVEF11112222AAAA");
        const QString deleted = QStringLiteral("ZVEF33334444BBBB");
        const QString bound = QStringLiteral("ZVEF55556666CCCC");
        const QString lanAddress = FreeLoopback::address();
        const QString apHost = FreeLoopback::address();
        const QString setupAddress = FreeLoopback::address();
        QJsonObject snapshot;
        // Kept outside the block because the first simulation is destroyed at its end. That gives
        // up the addresses and ports it held, which the second one must take again from the
        // snapshot.
        quint16 apPort = 0;
        {
            SimServer first;
            // Set before loadSeed(), since loading the seed is what puts purifiers on the home
            // network and opens the set-up ports.
            first.lan()->defaultPort = 0;
            first.setupPorts = {0, FreeLoopback::udpPort()};
            QString error;
            QVERIFY2(first.loadSeed(QJsonDocument::fromJson(QStringLiteral(R"({
                "apps": [{"phone": "state-phone", "appId": "%1"}],
                "purifiers": [{"id": "%2", "name": "客厅", "everyApp": true, "lan": "%3"},
                              {"id": "%4", "everyApp": true}, {"id": "%5", "online": false}],
                "accessPoints": [{"id": "ZVEF77778888DDDD", "host": "%6", "port": 0, "appUdpPort": 4321}],
                "setupPurifiers": [{"id": "ZVEF99990000EEEE", "address": "%7", "refuse": "neverJoins"}]})")
                                                                .arg(appId, kept, lanAddress, deleted, bound,
                                                                    apHost, setupAddress)
                                                                .toUtf8())
                                        .object(),
                         &error),
                qPrintable(error));
            // An unbind of a purifier bound to every app has to be kept as an exception for this
            // one app; dropping the general rule instead would fail the check with the later phone
            // below.
            QVERIFY(first.unbindFromApp(deleted, appId));
            QVERIFY(first.bindToApp(bound, appId));
            // Changed directly on the purifier after the seed was read, so a snapshot that merely
            // repeated the seed would not pass.
            first.purifier(kept)->status.power = false;
            first.purifier(kept)->status.timerMinutes = 45;
            first.setCityAqi(QStringLiteral("成都"), 120, QStringLiteral("站点"));
            // The seed said port 0, so the real number is known only now. The snapshot must carry
            // this number and not the 0, or the access point would come back somewhere else.
            apPort = first.accessPoints().value(0)->port();
            snapshot = SimSeed::snapshot(first);
        }

        SimServer second;
        second.lan()->defaultPort = 0;
        second.setupPorts = {0, FreeLoopback::udpPort()};
        QString error;
        // A snapshot has the form of a seed, so the same loader reads it.
        QVERIFY2(second.loadSeed(snapshot, &error), qPrintable(error));
        QCOMPARE(second.registerPhone(QStringLiteral("state-phone")), appId);
        QVERIFY(second.cloud()->isBound(kept, appId));
        QVERIFY(!second.cloud()->isBound(deleted, appId));
        QVERIFY(second.cloud()->isBound(bound, appId));
        QVERIFY(!second.purifier(bound)->isOnline());
        QCOMPARE(second.purifier(kept)->name, QStringLiteral("客厅"));
        QCOMPARE(second.purifier(kept)->status.power, false);
        QCOMPARE(second.purifier(kept)->status.timerMinutes, 45);
        QVERIFY(second.lan()->endpoint(kept));
        QCOMPARE(second.lan()->endpoint(kept)->address().toString(), lanAddress);
        SimCloud::Aqi aqi;
        QVERIFY(second.cloud()->cityAqi(QStringLiteral("成都"), &aqi));
        QCOMPARE(aqi.aqi, 120);
        // The size is checked before first(), which must not be called on an empty list.
        QCOMPARE(second.accessPoints().size(), 1);
        QCOMPARE(second.accessPoints().first()->host().toString(), apHost);
        QCOMPARE(second.accessPoints().first()->port(), apPort);
        QCOMPARE(second.accessPoints().first()->announcePort(), quint16(4321));
        SimSetupPurifier *setup = second.setupPurifier(QStringLiteral("ZVEF99990000EEEE"));
        QVERIFY(setup);
        QCOMPARE(setup->address(), setupAddress);
        QCOMPARE(setup->refusal, SimSetupPurifier::Refusal::NeverJoins);
        // Bound to every app: still to one the cloud hears of later, and not again to the one unbound.
        const QString later = second.registerPhone(QStringLiteral("later-phone"));
        // A phone registered only now has no entry in the snapshot, so a bind to it can come only
        // from the rule for every app, restored for both purifiers.
        QVERIFY(second.cloud()->isBound(kept, later));
        QVERIFY(second.cloud()->isBound(deleted, later));
        QVERIFY(!second.cloud()->isBound(deleted, appId));
        // Three purifiers were seeded as such. The one still waiting for set-up belongs under its
        // own key of the snapshot; counted here as well, it would make four.
        QCOMPARE(SimSeed::snapshot(second).value(QLatin1String("purifiers")).toArray().size(), 3);
    }

    // The program keeps its state in the file it is given: an unbind made through the admin endpoint
    // is there when it is stopped, and a new run reads the file, not the seed.
    void programKeepsItsStateAcrossARestart()
    {
        QTemporaryDir folder;
        const QString seed = writeSeed(folder, QStringLiteral(R"({
            "apps": [{"phone": "restart-phone", "appId": "0123456789abcdef0123456789abcdef"}],
            "purifiers": [{"id": "ZVEF11112222AAAA", "everyApp": true}, {"id": "ZVEF33334444BBBB", "everyApp": true}]})"));
        // The file does not exist yet, so the first run starts from the seed. The second run gets
        // the same two options and must prefer the file.
        const QString state = folder.filePath(QStringLiteral("state.json"));
        const QString list = QStringLiteral("/zever/user/getApparatus.do?u=0123456789abcdef0123456789abcdef");
        // The first run sees both seeded purifiers and unbinds one; the second must see the one
        // left. Had it read the seed again, it would list two.
        for (const int expected : {2, 1}) {
            QProcess process;
            QVERIFY(
                startProgram(process, {QStringLiteral("--seed"), seed, QStringLiteral("--state"), state}));
            QByteArray out;
            QTRY_VERIFY_WITH_TIMEOUT(
                (out += process.readAllStandardOutput()).contains("relay 127.0.0.1:"), 10000);
            const QRegularExpressionMatch m
                = QRegularExpression(QStringLiteral("^http 127\\.0\\.0\\.1:(\\d+)\n"))
                      .match(QString::fromLatin1(out));
            QVERIFY2(m.hasMatch(), out.constData());
            SimHttp programHttp(quint16(m.captured(1).toUInt()));
            QCOMPARE(programHttp.getJson(list)[QLatin1String("d")][QLatin1String("list")].toArray().size(),
                expected);
            // Only the first run makes the change, so what the second run shows can have come only
            // from the state file.
            if (expected == 2)
                QCOMPARE(programHttp
                             .getJson(QStringLiteral("/sim/unbind?id=ZVEF33334444BBBB&app="
                                                     "0123456789abcdef0123456789abcdef"))[QLatin1String("ok")]
                             .toBool(),
                    true);
            // Stopped as a script stops it, at once after the change.
            process.terminate();
            QVERIFY(process.waitForFinished(kWait));
            // Being told to stop must count as a normal end with code 0, not as being killed,
            // since the state has to be on disk for the next round.
            QCOMPARE(process.exitCode(), 0);
        }
    }

    void commandLineRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A fragment that the message must contain, mostly the option's name, so that a row cannot
        // pass because of some other refusal.
        QTest::addColumn<QString>("error");
        // 70000 does not fit in the 16 bits of a port, whose largest value is 65535; cut down
        // silently it would become 4464.
        QTest::newRow("port too large") << QStringList {"--http-port", "70000"} << "ports";
        QTest::newRow("short purifier id") << QStringList {"--add", "ZVAB1234"} << "--add";
        // The id has the full length, but no --add precedes it, so the purifier does not exist.
        QTest::newRow("bind of an unknown purifier")
            << QStringList {"--bind", "ZZZZ00000000PASS=app"} << "--bind";
        // The purifier is added first, so the missing "=app" part is the only thing left to
        // refuse.
        QTest::newRow("bind without an app") << QStringList {"--add", kOther, "--bind", kOther} << "--bind";
        QTest::newRow("offline unknown") << QStringList {"--offline", "ZZZZ00000000PASS"} << "--offline";
        QTest::newRow("bind failures not a number") << QStringList {"--fail-binds", "x"} << "--fail-binds";
        // The accepted form is a count, optionally with one code, as in 2:40 further down; a third
        // part has no meaning.
        QTest::newRow("bind failures with two codes")
            << QStringList {"--fail-binds", "1:2:3"} << "--fail-binds";
        QTest::newRow("aqi not a number") << QStringList {"--aqi", "北京=many"} << "--aqi";
        QTest::newRow("negative delay") << QStringList {"--relay-delay", "-5"} << "--relay-delay";
        QTest::newRow("time scale zero") << QStringList {"--time-scale", "0"} << "--time-scale";
        QTest::newRow("missing seed file")
            << QStringList {"--seed", "/nonexistent/seed.json"} << "cannot read";
        // A bare action makes sense only together with --control, and --control only with an
        // action, so each is refused without the other.
        QTest::newRow("action without control") << QStringList {"offline"} << "--control";
        QTest::newRow("control without action") << QStringList {"--control", "8080"} << "--control";
        QTest::newRow("control argument not a pair")
            << QStringList {"--control", "8080", "offline", "id"} << "NAME=VALUE";
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << "frobnicate";
    }

    void commandLineRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // parse() takes the list in the form of QCoreApplication::arguments(), where the first
        // entry is the program's name.
        arguments.prepend(QStringLiteral("purifier-sim"));
        SimCommandLine options;
        SimServer fresh;
        QString message;
        // Some mistakes show in the text alone and others only against a server, such as an
        // unknown purifier. apply() runs only when parse() accepts, so the message comes from the
        // step that refused.
        const bool accepted = options.parse(arguments, &message) && options.apply(fresh, &message);
        QVERIFY(!accepted);
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    void commandLineSetsUpTheSim()
    {
        SimCommandLine options;
        SimServer fresh;
        QString error;
        // The order matters for kOther: --add has to create it before --bind, --offline,
        // --update-fails and --firmware can name it. A colon separates the id from its place, an
        // equals sign an id or city from its value.
        const QStringList arguments {"purifier-sim", "--http-port", "0", "--relay-port", "0", "--add",
            kOther + ":北京", "--bind", kOther + "=phone:cli-phone", "--offline", kOther, "--update-fails",
            kOther, "--firmware", kOther + "=3.0", "--aqi", "北京=250", "--fail-binds", "2:40",
            "--relay-delay", "100"};
        QVERIFY2(options.parse(arguments, &error) && options.apply(fresh, &error), qPrintable(error));
        QCOMPARE(options.httpPort, quint16(0));
        const SimPurifier *p = fresh.purifier(kOther);
        // Stops here when --add did nothing; the lines below dereference p.
        QVERIFY(p);
        QCOMPARE(p->loca, QStringLiteral("北京"));
        QVERIFY(!p->isOnline());
        QVERIFY(p->failUpdate);
        QCOMPARE(p->currentUpType(), QStringLiteral("1"));
        // The bind named a phone, not an app id. Registering that same phone returns the app id
        // that the bind was made for.
        QVERIFY(fresh.cloud()->isBound(kOther, fresh.registerPhone(QStringLiteral("cli-phone"))));
        SimCloud::Aqi aqi;
        QVERIFY(fresh.cloud()->cityAqi(QStringLiteral("北京"), &aqi));
        QCOMPARE(aqi.aqi, 250);
        // Each call uses up one pending failure. From "2:40" come 40 and 40, and then 0, which
        // stands for no failure.
        QCOMPARE(fresh.cloud()->takeBindFailure(), 40);
        QCOMPARE(fresh.cloud()->takeBindFailure(), 40);
        QCOMPARE(fresh.cloud()->takeBindFailure(), 0);
        QCOMPARE(fresh.relay()->replyDelay(), 100);
    }

    void commandLineControlFormAsksTheAdminEndpoint()
    {
        SimCommandLine options;
        QString error;
        // The & and the space in the place are there on purpose: unencoded, the & would end the
        // value after "a" and begin a new parameter.
        QVERIFY(options.parse({"purifier-sim", "--control", QString::number(sim->httpPort()), "loca",
                                  "id=" + kPurifier, "loca=a&b 深圳"},
            &error));
        // parse() only builds the address; sending it is left to the caller. With two arg() calls
        // just %1 and %2 are replaced, while %26, %20 and %9C count as higher-numbered place
        // markers and stay as the escapes they are.
        QCOMPARE(options.controlUrl.toString(QUrl::FullyEncoded),
            QStringLiteral("http://127.0.0.1:%1/sim/loca?id=%2&loca=a%26b%20%E6%B7%B1%E5%9C%B3")
                .arg(sim->httpPort())
                .arg(kPurifier));
        // The query stays encoded when it is sent on; decoded here, the & in the value would split
        // it.
        const QString target
            = options.controlUrl.path() + QLatin1Char('?') + options.controlUrl.query(QUrl::FullyEncoded);
        QCOMPARE(http->getJson(target)[QLatin1String("ok")].toBool(), true);
        QCOMPARE(sim->purifier(kPurifier)->loca, QStringLiteral("a&b 深圳"));
    }

    void adminEndpointControlsTheSim()
    {
        // The steps build on each other: the purifier must exist before it can be bound, taken
        // offline or moved, and it is removed last.
        QCOMPARE(http->getJson(QStringLiteral("/sim/add?id=") + kOther)[QLatin1String("ok")].toBool(), true);
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/bind?id=%1&app=%2").arg(kOther, appId))[QLatin1String("ok")]
                .toBool(),
            true);
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/offline?id=") + kOther)[QLatin1String("ok")].toBool(), true);
        QCOMPARE(sim->purifier(kOther)->isOnline(), false);
        // Both values go in with one arg() call, in a single pass, so the %8C and %97 inside the
        // encoded place are not read as place markers.
        QCOMPARE(http->getJson(QStringLiteral("/sim/loca?id=%1&loca=%2")
                                   .arg(kOther, QStringLiteral("%E5%8C%97%E4%BA%AC")))[QLatin1String("ok")]
                     .toBool(),
            true);
        QCOMPARE(sim->purifier(kOther)->loca, QStringLiteral("北京"));
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/aqi?city=%E5%8C%97%E4%BA%AC&aqi=301"))[QLatin1String("ok")]
                .toBool(),
            true);
        // The value was set for 北京 and is asked for as 北京市, so the lookup must also find a city
        // named with its suffix.
        QCOMPARE(http->getJson(QStringLiteral(
                     "/zever/user/getCityAqi.do?city=%E5%8C%97%E4%BA%AC%E5%B8%82"))[QLatin1String("d")]
                                                                                   [QLatin1String("aqi")]
                                                                                       .toString(),
            QStringLiteral("301"));
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/fail-binds?count=2&code=12"))[QLatin1String("ok")].toBool(),
            true);
        // This uses up one of the two failures just requested.
        QCOMPARE(http->getJson(QStringLiteral("/zever/user/addApparatus.do?u=%1&a=%2")
                                   .arg(appId, kOther))[QLatin1String("c")]
                     .toInt(),
            12);
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/update-fails?id=") + kOther)[QLatin1String("ok")].toBool(),
            true);
        QCOMPARE(sim->purifier(kOther)->failUpdate, true);
        // A well-formed id that no purifier has is answered with ok false, as is a count that is
        // not a number.
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/offline?id=ZZZZ00000000PASS"))[QLatin1String("ok")].toBool(),
            false);
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/fail-binds?count=x"))[QLatin1String("ok")].toBool(), false);
        QCOMPARE(
            http->getJson(QStringLiteral("/sim/remove?id=") + kOther)[QLatin1String("ok")].toBool(), true);
        QVERIFY(!sim->purifier(kOther));
    }
};

// Runs under a QCoreApplication without a GUI. It supplies the event loop the sockets need and the
// program folder that startProgram() falls back on.
QTEST_GUILESS_MAIN(TestSimControls)
#include "tst_sim_controls.moc"
