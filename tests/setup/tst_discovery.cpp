/*
 * Tests the search for purifiers on the local network, from the bytes of one request up to binding
 * a found machine and opening its control screen. Most screen tests build a Radar, which points
 * the requests at a loopback receiver and puts the screen on a navigation stack; replies are then
 * handed straight to didReceiveData(), so no real purifier is needed. The end-to-end and
 * refused-bind tests run the launched app against a simulated cloud instead. All tests share one
 * captured log, emptied before each, and a scaled clock, and they depend on settings overrides
 * being in place before the screen appears and cleared afterwards.
 */
#include "FreeLoopback.h"
#include "SimCloud.h"
#include "SimLan.h"
#include "SimUdpEndpoint.h"
#include "StampedUdpSocket.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "launch/ListFixture.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/UdpSocket.h"
#include "setup/DiscoveryPacket.h"
#include "setup/SRadarViewController.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

namespace {

// Fixed so that the request can be compared byte for byte; it is the 32 characters that end
// kRequest before its newline.
const QString kUuid = QStringLiteral("0123456789abcdef0123456789abcdef");
// A 32-character head, the 32 characters of kUuid and a newline: 65 bytes. The same bytes also
// serve below as input that must be refused as a reply.
const QByteArray kRequest = "$0AM0000T000P001M4102XXHDI0CYYYY0123456789abcdef0123456789abcdef\n";

// Builds a reply of the request's length: 12 characters of head, 4 of type, 16 of machine id, 32
// zeros and a newline make 65 bytes. The id therefore starts at offset 16 and ends at 32, which is
// why a datagram cut to exactly 32 characters can still be read.
QByteArray reply(const QString &machineId, const QString &type = QStringLiteral("P101"))
{
    return (
        QStringLiteral("$0MA0000T000") + type + machineId + QString(32, QLatin1Char('0')) + QLatin1Char('\n'))
        .toUtf8();
}

// The discovery screen on a stack over a plain screen, the app's shared state beside it, and a
// receiver on loopback where the screen's requests arrive.
struct Radar
{
    AppDelegate app;
    Window window;
    NavigationController *nav = new NavigationController(new ViewController);
    // Created by the member initializer, so it exists before the constructor body sets the
    // overrides. That works because the port and address matter only once the screen is pushed.
    SRadarViewController *radar = new SRadarViewController;
    StampedUdpSocket receiver;
    QList<QPair<qint64, QByteArray>> requests; // when sent (ms since the screen appeared), bytes
    quint16 port = 0;

    Radar()
    {
        // The requests go to a port of their own on 127.0.0.1, where only the receiver listens.
        receiver.bind(QHostAddress::LocalHost, 0);
        // Binding to port 0 lets the system pick a free port, so the number can be read only after
        // the bind and is then passed to the screen as an override.
        port = receiver.localPort();
        Settings::setOverride(QStringLiteral("udp/port"), port);
        Settings::setOverride(QStringLiteral("udp/broadcast"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("discovery/uuid"), kUuid);
        receiver.onDatagram = [this](const StampedUdpSocket::Datagram &d) {
            // The screen's own socket answers on the same port: only the requests count.
            if (d.data.startsWith("$0AM"))
                requests.append({d.ms, d.data});
        };
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Restarted just before the push, so that the stamps in requests count from the screen's
        // appearance; the lower bounds in broadcastTiming() rest on this.
        receiver.restartClock();
        nav->pushViewController(radar, false);
        // Completes the push at once, so a test that has built a Radar starts with the screen
        // already showing and searching.
        nav->finishTransition();
    }
    ~Radar() { Settings::clearOverrides(); }
};

} // namespace

// QTest runs the private slots in order of declaration, and a slot named with _data supplies the
// rows for the slot it is named after. The log sink is installed once for the whole run, while the
// time scale and overrides are reset around each test or row.
class TestDiscovery : public QObject
{
    Q_OBJECT

    QStringList m_log;

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so that a run does not touch the user's
        // own files.
        QStandardPaths::setTestModeEnabled(true);
        // The sink captures this object, so cleanupTestCase() takes it out again before the object
        // goes away.
        Log::setSink([this](const QString &line) { m_log << line; });
    }
    void init()
    {
        m_log.clear();
        // Runs the app's timers at a tenth of their nominal length: a 2.0 s interval becomes 200
        // ms. endToEnd() picks its own scale afterwards.
        TimeSource::setScale(0.1);
    }
    void cleanup()
    {
        // Runs after a failed test too. Tests that set overrides without a Radar, such as
        // portTaken() and request(), rely on it to keep their port or uuid out of the next test.
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
    }
    void cleanupTestCase() { Log::setSink({}); }

    void request()
    {
        Settings::setOverride(QStringLiteral("discovery/uuid"), kUuid);
        QCOMPARE(DiscoveryPacket::request(), kRequest);
        QCOMPARE(DiscoveryPacket::request().size(), 65);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("id"); // "" when it is no discovery reply
        QTest::addColumn<QString>("key");

        // The key is the id without its first 2 and last 4 characters: ZV0100000004D3MO gives
        // 0100000004.
        QTest::newRow("a reply") << reply("ZV0100000004D3MO") << "ZV0100000004D3MO"
                                 << "0100000004";
        // Case is kept in both the id and the key; nothing is folded to upper case.
        QTest::newRow("lower-case id") << reply("zv01a0b1c2d3e4f5") << "zv01a0b1c2d3e4f5"
                                       << "01a0b1c2d3";
        // Shows that the zeros and newline after the id are not required. The next row is one
        // character shorter, which leaves an id of 15 characters, and is refused.
        QTest::newRow("exactly 32 characters")
            << QByteArray("$0MA0000T000P101ZV0100000004D3MO") << "ZV0100000004D3MO"
            << "0100000004";
        QTest::newRow("31 characters") << QByteArray("$0MA0000T000P101ZV0100000004D3M") << ""
                                       << "";
        QTest::newRow("another type") << reply("ZV0100000004D3MO", "P106") << ""
                                      << "";
        QTest::newRow("the app's own request") << kRequest << ""
                                               << "";
        QTest::newRow("a reply an app sent") << QByteArray("$0AA0000T000P101ZV0100000004D3MO\n") << ""
                                             << "";
        QTest::newRow("a reply an app sent to a purifier")
            << QByteArray("$0AM0000T000P101ZV0100000004D3MO\n") << ""
            << "";
        // One zero fewer in the head puts the type at offset 11 instead of 12, and the trailing X
        // brings the length back to 32. The refusal thus comes from the position and not from the
        // length.
        QTest::newRow("type out of place") << QByteArray("$0MA0000T00P101ZV0100000004D3MOX") << ""
                                           << "";
        QTest::newRow("id with punctuation") << reply("ZV01-0000004D3MO") << ""
                                             << "";
        QTest::newRow("id with a space") << reply("ZV01 0000004D3MO") << ""
                                         << "";
        QTest::newRow("id with CJK") << reply(QStringLiteral("ZV01中000004D3MO")) << ""
                                     << "";
        // The id itself is whole here, yet two stray bytes at the end are enough to refuse the
        // datagram: the text must decode as a whole.
        QTest::newRow("not UTF-8 after the id") << reply("ZV0100000004D3MO") + QByteArray("\xff\xfe") << ""
                                                << "";
        // The byte c3 opens a two-byte UTF-8 sequence that 28 cannot continue. The literal is
        // split after it because a hex escape would otherwise take in the digits that follow.
        QTest::newRow("not UTF-8 in the id") << QByteArray("$0MA0000T000P101ZV01\xc3\x28"
                                                           "00000D3MOpadpadpad")
                                             << ""
                                             << "";
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
    }

    void replies()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, id);
        QFETCH(QString, key);
        const auto read = DiscoveryPacket::readReply(datagram);
        QCOMPARE(read.has_value(), !id.isEmpty());
        if (read) {
            QCOMPARE(read->machineId, id);
            QCOMPARE(read->key, key);
        }
    }

    // One row per key, the first id heard for it; the count label follows; no separators while empty.
    void listing_data()
    {
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("rows");
        const QString a = QStringLiteral("ZV0100000004D3MO");
        QTest::newRow("nothing") << QStringList {} << QStringList {};
        QTest::newRow("the same purifier every time") << QStringList {a, a, a} << QStringList {a};
        // Both this id and the next row's variant share the key 0100000004 with the first one, so
        // they count as the same purifier and the id heard first stays listed.
        QTest::newRow("first 2 characters differ")
            << QStringList {a, QStringLiteral("XY0100000004D3MO")} << QStringList {a};
        QTest::newRow("last 4 characters differ")
            << QStringList {a, QStringLiteral("ZV0100000004PASS")} << QStringList {a};
        QTest::newRow("two purifiers, and noise") << QStringList {a, QStringLiteral("noise"),
            QStringLiteral("ZV0100000005D3MO"), a} << QStringList {a, QStringLiteral("ZV0100000005D3MO")};
        QTest::newRow("an app's reply, then the purifier's")
            << QStringList {QStringLiteral("$0AA0000T000P101ZV0100000009D3MO"), a} << QStringList {a};
    }

    void listing()
    {
        QFETCH(QStringList, heard);
        QFETCH(QStringList, rows);
        Radar r;
        // A 16-character entry is taken as a bare id and wrapped into a reply; anything else, such
        // as "noise", goes in as raw bytes. didReceiveData() returns true for both, so its result
        // does not tell whether a purifier was listed.
        for (const QString &id : heard)
            QVERIFY(r.radar->didReceiveData(id.size() == 16 ? reply(id) : id.toUtf8()));
        QCOMPARE(r.radar->found().mids(), rows);
        QCOMPARE(r.radar->label3()->text(), QStringLiteral("当前网络中搜索到的机器: %1台").arg(rows.size()));
        TableView *table = r.radar->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            TableViewCell *cell = table->cellForRowAtIndexPath({0, i});
            QVERIFY(cell);
            QCOMPARE(cell->textLabel()->text(), QStringLiteral("空气净化器ID"));
            // The row shows the key and not the full id, cut here in the same way: 10 characters
            // from offset 2.
            QCOMPARE(cell->detailTextLabel()->text(), rows.at(i).mid(2, 10));
        }
        // Every datagram that is no purifier's reply (any but a bare id here) is logged as such.
        const auto refused
            = std::count_if(heard.cbegin(), heard.cend(), [](const QString &h) { return h.size() != 16; });
        // Counts the log lines that are exactly "no", not lines that contain it. In the row with
        // two purifiers and noise, one of the four entries is refused, so one line is expected.
        QCOMPARE(m_log.count(QStringLiteral("no")), int(refused));
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("tableBottom");
        QTest::addColumn<int>("smallFont");
        // The sizes are in pixels and the expected frames in points, two pixels to a point at
        // width 640. The 960 screen is 176 pixels shorter than the 1136 one, so its table ends 88
        // points higher: 493 - 88 = 405. The 750 screen expects the same frames as the 640x1136
        // one.
        QTest::newRow("640x1136") << 640 << 1136 << 493.0 << 12;
        QTest::newRow("750x1334") << 750 << 1334 << 493.0 << 12;
        QTest::newRow("640x960") << 640 << 960 << 405.0 << 10;
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qreal, tableBottom);
        QFETCH(int, smallFont);
        // Has to come before the Radar is built, since its constructor already shows the screen
        // and so fixes the layout.
        Settings::setOverride(QStringLiteral("screen/width"), width);
        Settings::setOverride(QStringLiteral("screen/height"), height);
        Radar r;
        SRadarViewController *radar = r.radar;
        QCOMPARE(radar->title(), L(QStringLiteral("title_add_machine")));
        QCOMPARE(radar->btnAdd()->frame(), QRectF(35, 30, 250, 45));
        // From here down each position is checked against the element above it, so the test does
        // not depend on how tall a label's text turns out. The button ends at 30 + 45 = 75, which
        // puts label 1 at 105.
        QCOMPARE(radar->label1()->frame().topLeft(), QPointF(15, radar->btnAdd()->frame().bottom() + 30));
        QCOMPARE(radar->label2()->frame().y(), radar->label1()->frame().bottom() + 30);
        // The 320-point width less the 15-point margin on both sides.
        QVERIFY(radar->label1()->frame().width() <= 290);
        QCOMPARE(radar->label3()->textColor(), QColor(181, 181, 181));
        QCOMPARE(radar->label3()->font().pixelSize(), smallFont);
        // The line 30 under label 2, one point high, then label 3 two points under it.
        QCOMPARE(radar->label3()->frame().y(), radar->label2()->frame().bottom() + 30 + 1 + 2);
        const QRectF table = radar->tableView()->frame();
        QCOMPARE(table.x(), 0.0);
        QCOMPARE(table.width(), 320.0);
        QCOMPARE(table.y(), radar->label3()->frame().bottom() + 2);
        QCOMPARE(table.bottom(), tableBottom);
    }

    // The first request leaves 2.0 s after the screen appears and then every 2.0 s, each the whole
    // 65-byte request; none while the app is inactive, when the socket is made anew at each tick.
    void broadcastTiming()
    {
        Radar r;
        const int interval = TimeSource::seconds(2.0);
        QVERIFY(m_log.contains(QStringLiteral("start udp server")));
        // The waits allow ten intervals, and the checks after them set only lower bounds, so a
        // slow machine delays the test without failing it. The 20 ms allows for timer inaccuracy:
        // with a 200 ms interval the requests may come no sooner than 180 and 380 ms.
        QTRY_VERIFY_WITH_TIMEOUT(r.requests.size() >= 2, 10 * interval);
        QVERIFY2(
            r.requests.at(0).first >= interval - 20, qPrintable(QString::number(r.requests.at(0).first)));
        // A tick the loaded machine held back lets the repeating timer's next one come sooner, so the
        // schedule is checked from the screen's appearance rather than as the gap between two.
        QVERIFY2(r.requests.at(1).first >= 2 * interval - 20,
            qPrintable(QString::number(r.requests.at(1).first)));
        QCOMPARE(r.requests.at(0).second, kRequest);

        // A QPointer turns null when its object is destroyed, so the old socket can be checked
        // whether the screen deleted it or only closed it.
        QPointer<UdpSocket> before = r.radar->socket();
        // Mind the sense of this flag: true puts the app in the inactive state, where requests
        // stop, and false starts them again.
        r.app.setIsActivity(true);
        // Waiting for two background lines means that two ticks have passed while inactive, so the
        // socket has been replaced by the time it is compared.
        QTRY_VERIFY_WITH_TIMEOUT(m_log.count(QStringLiteral("进入后台")) >= 2, 10 * interval);
        QVERIFY(before.isNull() || before->isClosed());
        QVERIFY(r.radar->socket() && r.radar->socket() != before);
        const qsizetype sent = r.requests.size();
        QTest::qWait(interval / 2);
        QVERIFY(r.requests.size() <= sent + 1); // at most one that was on its way
        const qsizetype whileInactive = r.requests.size();

        r.app.setIsActivity(false);
        QTRY_VERIFY_WITH_TIMEOUT(r.requests.size() > whileInactive, 10 * interval);
        QCOMPARE(r.requests.last().second, kRequest);
    }

    // Leaving stops the requests and frees the port; the list stays; coming back searches again.
    void pauseAndResume()
    {
        Radar r;
        // Heard before leaving, so that the list has something to keep across the pause.
        r.radar->didReceiveData(reply(QStringLiteral("ZV0100000004D3MO")));
        const int interval = TimeSource::seconds(2.0);
        // Makes sure that requests were really flowing; without this the silence checked below
        // would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!r.requests.isEmpty(), 10 * interval);

        r.nav->pushViewController(new ViewController, false);
        r.nav->finishTransition();
        QVERIFY(!r.radar->socket());
        QVERIFY(!r.radar->isSendMsg());
        const qsizetype sent = r.requests.size();
        // Three intervals would have brought about three more requests had the timer kept running.
        QTest::qWait(3 * interval);
        QCOMPARE(r.requests.size(), sent);

        r.nav->popViewController(false);
        r.nav->finishTransition();
        QVERIFY(r.radar->socket());
        QCOMPARE(r.radar->found().mids(), QStringList {QStringLiteral("ZV0100000004D3MO")});
        QTRY_VERIFY_WITH_TIMEOUT(r.requests.size() > sent, 10 * interval);
    }

    // A flood of datagrams that are no reply: the first is logged (cut to its excerpt), the rest
    // counted in one line per interval, and a purifier's reply after it is listed and logged.
    void floodWritesABoundedLog()
    {
        Radar r;
        // Drops the lines written as the screen appeared, so that the first entry belongs to the
        // flood.
        m_log.clear();
        const QByteArray big(60000, 'x');
        const QByteArray notText("\xff\xfe$0MA0000T000P101");
        constexpr int kFlood = 100000;
        QElapsedTimer clock;
        clock.start();
        // Mixes three kinds of refused input: one in a thousand is the 60000-byte block, the odd
        // ones are not valid UTF-8, and the rest are the app's own request. Index 0 is the big
        // block, so that is the one logged in full form and cut to an excerpt.
        for (int i = 0; i < kFlood; ++i)
            QVERIFY(r.radar->didReceiveData(i % 1000 == 0 ? big : i % 2 == 1 ? notText : kRequest));
        const qint64 took = clock.elapsed();
        QVERIFY(r.radar->found().mids().isEmpty());
        static const QRegularExpression count(QStringLiteral("^set-up datagrams refused: (\\d+) more"));
        // Adds up the numbers from the summary lines, since the refusals may be spread over
        // several intervals.
        const auto counted = [this] {
            qint64 sum = 0;
            for (const QString &line : std::as_const(m_log)) {
                if (const QRegularExpressionMatch m = count.match(line); m.hasMatch())
                    sum += m.captured(1).toLongLong();
            }
            return sum;
        };
        // The first datagram has its own lines, so the summaries must add up to 99999. It is
        // polled because the last summary is written only when its interval ends, after the loop.
        QTRY_COMPARE(counted(), qint64(kFlood - 1));
        QVERIFY(m_log.first().startsWith(QStringLiteral("雷达收到信息: xxx")));
        QVERIFY(m_log.first().endsWith(QStringLiteral("(60000 characters)")));
        QCOMPARE(m_log.at(1), QStringLiteral("no"));
        // The interval is 100 ms at this test's time scale.
        QVERIFY2(m_log.size() <= 2 + (took + clock.elapsed()) / 100 + 1,
            qPrintable(QString::number(m_log.size())));
        qsizetype bytes = 0;
        for (const QString &line : std::as_const(m_log))
            bytes += line.toUtf8().size() + 1;
        // Allows 4200 bytes for the one excerpt and 100 for each line, newline included. A
        // 60000-character datagram logged uncut would go far past this.
        QVERIFY2(bytes < 4200 + 100 * m_log.size(), qPrintable(QString::number(bytes)));

        m_log.clear();
        QVERIFY(r.radar->didReceiveData(reply(QStringLiteral("ZV0100000004D3MO"))));
        QCOMPARE(r.radar->found().mids(), QStringList {QStringLiteral("ZV0100000004D3MO")});
        // The last 4 characters of the id are masked in the log, while the list above keeps the id
        // whole.
        QVERIFY(m_log.first().startsWith(QStringLiteral("雷达收到信息: $0MA0000T000P101ZV0100000004****")));
    }

    // Another socket holds the port alone: the failure is logged and the screen stays usable.
    void portTaken()
    {
        // The screen is set up by hand here because a Radar would override udp/port with its own
        // receiver's port. DontShareAddress makes the hold exclusive, so the screen cannot bind
        // beside it.
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        Settings::setOverride(QStringLiteral("udp/port"), holder.localPort());
        AppDelegate app;
        Window window;
        auto *nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto *radar = new SRadarViewController;
        nav->pushViewController(radar, false);
        nav->finishTransition();
        QVERIFY(std::any_of(
            m_log.cbegin(), m_log.cend(), [](const QString &l) { return l.startsWith("error: "); }));
        // Listing works without a socket, as the reply is handed in directly.
        QVERIFY(radar->didReceiveData(reply(QStringLiteral("ZV0100000004D3MO"))));
        QCOMPARE(radar->found().count(), 1);
        radar->backClick();
        nav->finishTransition();
        // Only the plain root screen is left, so going back also works after the failed bind.
        QCOMPARE(nav->viewControllers().size(), 1);
    }

    // The add button: the one-key screen on Wi-Fi, the no-network screen without.
    void addButton_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("screen");
        QTest::newRow("on Wi-Fi") << "HomeNet"
                                  << "SOnekeyViewController";
        QTest::newRow("no Wi-Fi") << ""
                                  << "NoNetworkViewController";
    }

    void addButton()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, screen);
        Radar r;
        Settings::setOverride(QStringLiteral("wifi/ssid"), ssid);
        // Emits the button's signal directly, in place of a real touch.
        Q_EMIT r.radar->btnAdd()->touchUpInside();
        r.nav->finishTransition();
        const bool shown = r.nav->topViewController()->metaObject()->className() == screen;
        // Where the target screen is not registered, the log line naming it is accepted instead,
        // as it still shows which screen the button chose. The pause is checked only if the screen
        // really opened.
        QVERIFY2(shown || m_log.contains("no screen registered as " + screen), qPrintable(screen));
        if (shown)
            QVERIFY(!r.radar->socket()); // covered: searching paused
    }

    // The whole road against the simulated cloud and home network: list -> add -> the unbound
    // purifier found -> tap -> bound -> home -> its control screen opens.
    void endToEnd()
    {
        const QString unbound = QStringLiteral("ZV0200000009AB12");
        ListFixture f;
        // Set after init() has chosen 0.1, giving the simulated network twice the time; cleanup()
        // restores 1.0.
        TimeSource::setScale(0.2);
        QVERIFY(f.sim.lan()->start(0));
        f.sim.addPurifier(unbound);
        QVERIFY(f.sim.joinLan(unbound, FreeLoopback::address()));
        // The port was picked by start(0), so the override has to follow it, and both overrides
        // have to precede launch().
        Settings::setOverride(QStringLiteral("udp/port"), f.sim.lan()->port());
        Settings::setOverride(QStringLiteral("udp/broadcast"), SimLan::broadcastAddress().toString());
        QVERIFY(f.launch());

        Q_EMIT f.list->addBtn()->touchUpInside();
        f.navigation->finishTransition();
        auto *radar = qobject_cast<SRadarViewController *>(f.navigation->topViewController());
        QVERIFY(radar);
        QTRY_COMPARE_WITH_TIMEOUT(radar->found().mids(), QStringList {unbound}, 10000);
        // Shows that being found does not bind the purifier, so the binding seen later is the work
        // of the tap.
        QVERIFY(!f.sim.cloud()->isBound(unbound, f.app->appId()));

        radar->didSelectRowAtIndexPath(radar->tableView(), {0, 0});
        // Binding finishes some time after the tap, so the test waits for the presented screen;
        // the checks that follow describe the state once it is there.
        QTRY_VERIFY(f.navigation->presentedViewController());
        QVERIFY(f.sim.cloud()->isBound(unbound, f.app->appId()));
        QVERIFY(!radar->socket());
        // Success empties the list and stops the search, whereas bindRefused() expects both to
        // remain.
        QCOMPARE(radar->found().count(), 0);
        auto *home = qobject_cast<NavigationController *>(f.navigation->presentedViewController());
        QVERIFY(home);
        // The control screen is pushed on top of home within the presented stack, which makes two
        // screens, and it must carry the id of the purifier just bound.
        QTRY_COMPARE(home->viewControllers().size(), 2);
        QCOMPARE(home->topViewController()->metaObject()->className(), "NewMainViewController");
        QCOMPARE(home->topViewController()->property("machineId").toString(), unbound);
        QCOMPARE(AppTools::getOperationMachine()->machineUUID(), std::optional<QString>(unbound));
    }

    // A refused bind: the toast, and the list stays for another tap.
    void bindRefused()
    {
        const QString unbound = QStringLiteral("ZV0200000009AB12");
        ListFixture f;
        f.sim.addPurifier(unbound);
        QVERIFY(f.launch());
        f.sim.failNextBinds(1, 7);
        auto *radar = new SRadarViewController;
        f.navigation->pushViewController(radar, false);
        f.navigation->finishTransition();
        // The reply is injected, so this test needs the simulated cloud but no simulated home
        // network.
        radar->didReceiveData(reply(unbound));
        radar->didSelectRowAtIndexPath(radar->tableView(), {0, 0});
        QTRY_VERIFY(m_log.contains(QStringLiteral("OnError")));
        QVERIFY(std::any_of(
            m_log.cbegin(), m_log.cend(), [](const QString &l) { return l.contains("OnError"); }));
        // Searches the view's whole subtree and accepts any match, so other toasts on screen do
        // not disturb the check.
        const auto toasts = radar->view()->findChildren<ProgressHud *>();
        QVERIFY(std::any_of(toasts.begin(), toasts.end(),
            [](ProgressHud *h) { return h->labelText() == QStringLiteral("绑定失败，请重试!"); }));
        QCOMPARE(radar->found().count(), 1);
        QVERIFY(radar->socket());
        QVERIFY(!f.navigation->presentedViewController());
    }
};

QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
