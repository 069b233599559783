#include "FreeLoopback.h"
#include "SimCloud.h"
#include "SimLan.h"
#include "SimServer.h"
#include "SimSetupPurifier.h"
#include "StampedUdpSocket.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/CHKeychain.h"
#include "launch/ListFixture.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/TextField.h"
#include "setup/ProvisioningWatchdog.h"
#include "setup/SConnectingViewController.h"
#include "setup/SOnekeyViewController.h"
#include "setup/SRadarViewController.h"
#include "core/ui/ScreenMoves.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QUdpSocket>

namespace {

const QString kNew = QStringLiteral("ZV0300000001AB12");
const QString kOther = QStringLiteral("ZV0300000002CD34");
const QString kPassword = QStringLiteral("n0t-in-any-log");

QByteArray reply(const QString &type, const QString &id, const QString &tail = QString(32, QLatin1Char('0')))
{
    return (QStringLiteral("$0MA0000T000") + type + id + tail + QLatin1Char('\n')).toUtf8();
}

// Log lines from every thread.
struct LogCapture
{
    LogCapture()
    {
        Log::setSink([this](const QString &line) {
            QMutexLocker lock(&mutex);
            lines.append(line);
        });
    }
    // The screens have gone by now, their provisioning workers interrupted: let them finish first.
    ~LogCapture()
    {
        QThreadPool::globalInstance()->waitForDone(5000);
        Log::setSink({});
    }
    int count(const QString &text)
    {
        QMutexLocker lock(&mutex);
        return int(
            std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); }));
    }
    bool contains(const QString &text)
    {
        QMutexLocker lock(&mutex);
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); });
    }
    QMutex mutex;
    QStringList lines;
};

// The app launched against the simulation, the wizard's step-3 screen on the list's stack, and the
// app's UDP port, the purifiers' broadcast address and the provisioning addresses on loopback.
// A hand-played purifier answers from `purifier` (on an address of its own) when a test plays one
// itself; provisioning goes to another, where the simulated purifier in set-up mode listens.
struct ConnectingFixture
{
    ConnectingFixture()
    {
        appPort = FreeLoopback::udpPort();
        Settings::setOverride(QStringLiteral("udp/port"), appPort);
        Settings::setOverride(QStringLiteral("udp/broadcast"), purifierAddress);
        Settings::setOverride(QStringLiteral("provisioning/target"), setupAddress);
        Settings::setOverride(QStringLiteral("provisioning/port"), FreeLoopback::udpPort(setupAddress));
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), FreeLoopback::udpPort());
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
        f.sim.addPurifier(kNew);
        f.sim.addPurifier(kOther);
        // Shared, as the app binds the same port on every address.
        purifier.bind(QHostAddress(purifierAddress), appPort, true);
        purifier.onDatagram = [this](const StampedUdpSocket::Datagram &datagram) {
            acks.append(datagram.data);
            ackTimes.append(datagram.ms);
        };
        clock.start();
    }

    bool launch()
    {
        if (!f.launch())
            return false;
        step3 = ScreenMoves::instantiate(QStringLiteral("Step_3_ViewController"));
        if (!step3)
            return false;
        f.navigation->pushViewController(step3, false);
        f.navigation->finishTransition();
        return true;
    }

    SConnectingViewController *open()
    {
        auto *screen = new SConnectingViewController;
        screen->setSsid(QStringLiteral("HomeNet"));
        screen->setPassword(kPassword);
        f.navigation->pushViewController(screen, false);
        f.navigation->finishTransition();
        return screen;
    }

    // A datagram to the app's port, as a purifier on the home network sends it.
    void announce(const QByteArray &bytes)
    {
        purifier.writeDatagram(bytes, QHostAddress::LocalHost, appPort);
    }

    QString top() const
    {
        ViewController *screen = f.navigation->topViewController();
        return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
    }

    int binds() const { return int(bindTimes.size()); }

    // A simulated purifier in its set-up mode where the provisioning datagrams go.
    SimSetupPurifier *addSetupPurifier(const QString &id)
    {
        f.sim.setupPorts = {quint16(Settings::integer(QStringLiteral("provisioning/port"))),
            quint16(Settings::integer(QStringLiteral("provisioning/replyPort")))};
        f.sim.lan()->defaultPort = appPort;
        return f.sim.addSetupPurifier(id, setupAddress);
    }

    // The test itself where the provisioning datagrams go.
    bool listenForProvisioning()
    {
        return target.bind(
            QHostAddress(setupAddress), quint16(Settings::integer(QStringLiteral("provisioning/port"))));
    }

    void countBinds()
    {
        QObject::connect(&f.sim, &SimServer::httpReceived, &f.sim, [this](const QString &target) {
            if (target.startsWith(QLatin1String("/zever/user/addApparatus.do")))
                bindTimes.append(clock.elapsed());
        });
    }

    const QString purifierAddress = FreeLoopback::address();
    const QString setupAddress = FreeLoopback::address();
    ListFixture f;
    quint16 appPort = 0;
    StampedUdpSocket purifier;
    QUdpSocket target;
    QList<QByteArray> acks;
    QList<qint64> ackTimes; // when the app sent each, on the purifier socket's clock
    QList<qint64> bindTimes;
    QElapsedTimer clock;
    ViewController *step3 = nullptr;
};

bool toastShown(ViewController *screen, const QString &text)
{
    const auto huds = screen->view()->findChildren<ProgressHud *>();
    return std::any_of(
        huds.cbegin(), huds.cend(), [&](ProgressHud *hud) { return hud->labelText() == text; });
}

} // namespace

class TestConnecting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The purifier announces itself: the watchdog stops, five acknowledgements naming it go to the
    // broadcast address at 0, 0.2, 0.2, 0.4 and 0.4 s, listening ends after the fifth, and it is bound once.
    // A second announcement while the first is acknowledged changes nothing but the status.
    void announcement()
    {
        ConnectingFixture c;
        QVERIFY(c.launch());
        TimeSource::setScale(1.0);
        c.countBinds();
        c.f.sim.setHttpReplyDelay(600);
        SConnectingViewController *screen = c.open();
        QVERIFY(screen->isWatchdogArmed());
        QVERIFY(screen->isListening());
        QVERIFY(screen->imageView()->isAnimating());

        c.announce(reply(QStringLiteral("P106"), kNew));
        QTRY_COMPARE(screen->status(), 106);
        c.announce(reply(QStringLiteral("P106"), kOther));
        QTRY_COMPARE(screen->status(), 0);
        QCOMPARE(screen->mid(), kNew);
        QVERIFY(!screen->isWatchdogArmed());
        QVERIFY(!screen->imageView()->isAnimating());

        QTRY_COMPARE(c.acks.size(), 5);
        QTRY_VERIFY(!screen->isListening());
        QTest::qWait(400);
        QCOMPARE(c.acks.size(), 5);
        const QByteArray ack = ("$0AM0000T000P002" + kNew + QString(32, QLatin1Char('0')) + "\n").toLatin1();
        for (const QByteArray &sent : std::as_const(c.acks))
            QCOMPARE(sent, ack);
        // Sent in two rounds of two, each an interval after the one before: never earlier, however late a
        // loaded machine lets the timers fire; the two of a round go out together, from timers due at
        // the same moment.
        const QList<qint64> &at = c.ackTimes;
        const qint64 interval = TimeSource::seconds(0.2);
        QStringList times;
        for (qint64 t : at)
            times << QString::number(t - at.first());
        const QString sent
            = QStringLiteral("sent at ") + times.join(QStringLiteral(", ")) + QStringLiteral(" ms");
        QVERIFY2(
            at.at(1) - at.at(0) >= interval - 2 && at.at(3) - at.at(1) >= interval - 2, qPrintable(sent));
        QVERIFY2(at.at(2) - at.at(1) < interval / 2 && at.at(4) - at.at(3) < interval / 2, qPrintable(sent));

        QTRY_VERIFY_WITH_TIMEOUT(c.f.navigation->presentedViewController(), 5000);
        QCOMPARE(c.binds(), 1);
        QVERIFY(c.f.sim.cloud()->isBound(kNew, c.f.app->appId()));
        QCOMPARE(c.f.app->bindmachineId(), kNew.left(12));
        QCOMPARE(c.f.app->connectIndex(), 0);
    }

    // Attempts without any reply: retry, retry, failure, and the counter starts again.
    void silentAttempts_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("after");
        QTest::newRow("first: retry") << "silent" << 0 << "SConnectRetryViewController" << 1;
        QTest::newRow("second: retry") << "wrongPassword" << 1 << "SConnectRetryViewController" << 2;
        QTest::newRow("third: failure, counting again") << "silent" << 2 << "SConnectFailViewController" << 0;
    }
    void silentAttempts()
    {
        QFETCH(QString, refusal);
        QFETCH(int, before);
        QFETCH(QString, screen);
        QFETCH(int, after);
        ConnectingFixture c;
        SimSetupPurifier *purifier = c.addSetupPurifier(QStringLiteral("ZVSETUP00001AB12"));
        QVERIFY(purifier);
        QVERIFY(SimSetupPurifier::parseRefusal(refusal, &purifier->refusal));
        QVERIFY(c.launch());
        TimeSource::setScale(0.01);
        c.f.app->setConnectIndex(before);
        SConnectingViewController *connecting = c.open();
        QCOMPARE(connecting->connectIndex(), before);
        QTRY_COMPARE_WITH_TIMEOUT(c.top(), screen, 3000);
        QCOMPARE(c.f.app->connectIndex(), after);
        QVERIFY(!connecting->isListening());
        QCOMPARE(c.f.navigation->topViewController()->property("ssid").toString(), QStringLiteral("HomeNet"));
        QCOMPARE(c.f.navigation->topViewController()->property("password").toString(), kPassword);
        QCOMPARE(c.f.navigation->topViewController()->property("isConnect").toBool(), true);
        QCOMPARE(purifier->state(), SimSetupPurifier::State::Listening);
    }

    // A progress reply 30 s after the start and nothing after it: the watchdog starts again from the
    // reply, expires 90 s after the start without effect, and listening goes on, so a later announcement
    // is still bound.
    void progressReply()
    {
        ConnectingFixture c;
        QVERIFY(c.launch());
        TimeSource::setScale(0.02);
        c.countBinds();
        QElapsedTimer clock;
        SConnectingViewController *screen = c.open();
        clock.start();
        // The expiry as the watchdog reports it: started again from the reply (at 30 s or later), it
        // cannot come before 90 s; left running from the start, it would come at 60 s.
        auto *watchdog = screen->findChild<ProvisioningWatchdog *>();
        QVERIFY(watchdog);
        qint64 expiredAt = -1;
        connect(watchdog, &ProvisioningWatchdog::expired, this, [&] { expiredAt = clock.elapsed(); });
        QTest::qWait(600);
        c.announce(reply(QStringLiteral("P107"), kNew, QStringLiteral("progress")));
        QTRY_VERIFY(screen->updateMsg().has_value());
        QCOMPARE(screen->status(), 107);
        QCOMPARE(screen->receiveIndex(), 1);
        QCOMPARE(*screen->updateMsg(),
            QString::fromLatin1(reply(QStringLiteral("P107"), kNew, QStringLiteral("progress"))));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isWatchdogArmed(), 5000);
        QVERIFY2(expiredAt >= 1790, qPrintable(QString::number(expiredAt)));
        QTest::qWait(100);
        QCOMPARE(c.top(), QStringLiteral("SConnectingViewController"));
        QVERIFY(screen->isListening());
        QCOMPARE(c.binds(), 0);

        c.announce(reply(QStringLiteral("P106"), kNew));
        QTRY_VERIFY(c.f.navigation->presentedViewController());
        QCOMPARE(c.binds(), 1);
    }

    // What the cloud answers to the bind.
    void bindOutcome_data()
    {
        QTest::addColumn<int>("refusals"); // how many binds the cloud refuses
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answerAs"); // the purifier the reply names, "" the requested one
        QTest::addColumn<bool>("withAppId");
        QTest::addColumn<int>("binds");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("ends"); // the screen on top at the end
        QTest::addColumn<int>("counter"); // the attempt counter at the end (it was 1)
        QTest::newRow("code 12 ten times") << 10 << 12 << "" << true << 10 << "绑定失败，请重试!错误码 【12】"
                                           << "SConnectFailViewController" << 1;
        QTest::newRow("code 12 twice, then bound")
            << 2 << 12 << "" << true << 3 << "绑定失败，请重试!错误码 【12】"
            << "" << 0;
        QTest::newRow("another code") << 1 << 7 << "" << true << 1 << "绑定失败，请重试!错误码 【未知】"
                                      << "SConnectRetryViewController" << 0;
        QTest::newRow("a mismatched id")
            << 0 << 0 << kOther << true << 1 << "绑定失败，请重试!错误码 【Id不一致】"
            << "SConnectingViewController" << 1;
        QTest::newRow("no app id") << 0 << 0 << "" << false << 0 << "没有获取到appid,请退出程序重试一遍！"
                                   << "SConnectingViewController" << 1;
    }
    void bindOutcome()
    {
        QFETCH(int, refusals);
        QFETCH(int, code);
        QFETCH(QString, answerAs);
        QFETCH(bool, withAppId);
        QFETCH(int, binds);
        QFETCH(QString, toast);
        QFETCH(QString, ends);
        QFETCH(int, counter);
        ConnectingFixture c;
        QVERIFY(c.launch());
        TimeSource::setScale(0.05);
        c.countBinds();
        if (refusals)
            c.f.sim.failNextBinds(refusals, code);
        c.f.sim.cloud()->bindAnswerAs = answerAs;
        if (!withAppId)
            c.f.app->setAppId(QString());
        c.f.app->setConnectIndex(1);
        SConnectingViewController *screen = c.open();
        bool toasted = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { toasted = toasted || toastShown(screen, toast); });
        watch.start(2);

        c.announce(reply(QStringLiteral("P106"), kNew));
        if (ends.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(c.f.navigation->presentedViewController(), 5000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(c.top(), ends, 5000);
        QTRY_VERIFY(toasted);
        QTest::qWait(300); // 3 s: nothing more is asked of the cloud
        QCOMPARE(c.binds(), binds);
        for (int i = 1; i < c.bindTimes.size(); ++i)
            QVERIFY2(c.bindTimes.at(i) - c.bindTimes.at(i - 1) >= 95,
                qPrintable(QStringLiteral("bind %1 after %2 ms")
                               .arg(i + 1)
                               .arg(c.bindTimes.at(i) - c.bindTimes.at(i - 1))));
        QCOMPARE(c.f.app->connectIndex(), counter);
        QCOMPARE(screen->bindCount(), code == 12 ? refusals : 0);
        QVERIFY(!screen->imageView()->isAnimating());
        QCOMPARE(c.f.navigation->presentedViewController() != nullptr, ends.isEmpty());
    }

    // Leaving the screen ends what it started: the acknowledgements still to go, a bind retry still
    // to come, and a bind reply still on its way, which would otherwise take the wizard home.
    void leavingEndsWhatItStarted_data()
    {
        QTest::addColumn<bool>("refuseOnce");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("wait"); // after leaving, in ms: longer than what was still to come
        // The acknowledgements take 0.4 s, the retry comes 2 s after the refusal, the reply 0.3 s after
        // the request: the scales leave room to leave the screen before them on a loaded machine.
        QTest::newRow("during the acknowledgements, a reply on its way") << false << 3.0 << 1500;
        QTest::newRow("waiting to retry a refused bind") << true << 1.0 << 2500;
    }
    void leavingEndsWhatItStarted()
    {
        QFETCH(bool, refuseOnce);
        QFETCH(double, scale);
        QFETCH(int, wait);
        ConnectingFixture c;
        QVERIFY(c.launch());
        TimeSource::setScale(scale);
        c.countBinds();
        if (refuseOnce)
            c.f.sim.failNextBinds(1, 12);
        else
            c.f.sim.setHttpReplyDelay(300);
        SConnectingViewController *screen = c.open();
        c.announce(reply(QStringLiteral("P106"), kNew));
        QTRY_COMPARE(c.binds(), 1);
        if (refuseOnce)
            QTRY_COMPARE(screen->bindCount(), 1);
        screen->backClick();
        c.f.navigation->finishTransition();
        const qsizetype acks = c.acks.size();
        if (!refuseOnce)
            QVERIFY(acks < 5);
        QTest::qWait(wait);
        QCOMPARE(c.acks.size(), acks);
        QCOMPARE(c.binds(), 1);
        QVERIFY(!c.f.navigation->presentedViewController());
        QCOMPARE(c.f.navigation->topViewController(), c.step3);
    }

    // Datagrams that are not a purifier's announcement or progress.
    void malformedDatagrams_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("status"); // after a progress reply (107)
        QTest::newRow("announcement of 20 characters") << QByteArray("$0MA0000T000P106ZV03") << 0;
        QTest::newRow("id with a sign")
            << reply(QStringLiteral("P106"), QStringLiteral("ZV0300000001AB-2")) << 0;
        QTest::newRow("id with other letters")
            << reply(QStringLiteral("P106"), QStringLiteral("ZV03000000Ä1AB12")) << 0;
        QTest::newRow("not UTF-8") << QByteArray("$0MA0000T000P106\xff\xfe", 18) + QByteArray(30, '0') << 0;
        QTest::newRow("another type") << reply(QStringLiteral("P101"), kNew) << 0;
        QTest::newRow("a bare header") << QByteArray("$0MA0000T000P107") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("an app's packet")
            << QByteArray("$0AM0000T000P106" + kNew.toLatin1() + QByteArray(32, '0')) << 107;
    }
    void malformedDatagrams()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, status);
        LogCapture log;
        ConnectingFixture c;
        QVERIFY(c.launch());
        TimeSource::setScale(0.05);
        c.countBinds();
        SConnectingViewController *screen = c.open();
        c.announce(reply(QStringLiteral("P107"), kNew, QStringLiteral("progress")));
        QTRY_COMPARE(screen->status(), 107);
        const QString heard = QStringLiteral("一键连接收到了机器消息");
        const int before = log.count(heard);
        c.announce(datagram);
        QTRY_COMPARE(log.count(heard), before + 1);
        QCOMPARE(screen->status(), status);
        QVERIFY(!screen->mid());
        QVERIFY(screen->isListening());
        QTest::qWait(50);
        QCOMPARE(c.acks.size(), 0);
        QCOMPARE(c.binds(), 0);
    }

    // The phone is locked while provisioning: everything stops; on return the wizard is back at step 3.
    void resignAndBecomeActive()
    {
        LogCapture log;
        ConnectingFixture c;
        QUdpSocket &target = c.target;
        QVERIFY(c.listenForProvisioning());
        QVERIFY(c.launch());
        TimeSource::setScale(0.05);
        SConnectingViewController *screen = c.open();
        QTRY_VERIFY(target.hasPendingDatagrams());
        Q_EMIT Application::sharedApplication()->willResignActive();
        QVERIFY(!screen->isListening());
        QVERIFY(!screen->isWatchdogArmed());
        QTRY_VERIFY(log.contains(QStringLiteral("provisioning ended (cancelled: 1)")));
        QVERIFY(log.contains(QStringLiteral("进入后台")));
        QTest::qWait(20);
        while (target.hasPendingDatagrams())
            target.receiveDatagram();
        QTest::qWait(100);
        QVERIFY(!target.hasPendingDatagrams());
        // Long past the watchdog's 60 s: it never fires.
        QTest::qWait(3200);
        QCOMPARE(c.top(), QStringLiteral("SConnectingViewController"));

        Q_EMIT Application::sharedApplication()->didBecomeActive();
        c.f.navigation->finishTransition();
        QTRY_COMPARE(c.f.navigation->topViewController(), c.step3);
        QVERIFY(log.contains(QStringLiteral("重新响应")));
    }

    // Back before the worker has made its task: the task is never made, nothing is sent.
    void cancelBeforeTheTaskExists()
    {
        LogCapture log;
        ConnectingFixture c;
        QUdpSocket &target = c.target;
        QVERIFY(c.listenForProvisioning());
        QVERIFY(c.launch());
        TimeSource::setScale(0.05);
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore held;
        pool->start([&held] { held.acquire(); });
        SConnectingViewController *screen = c.open();
        screen->backClick();
        c.f.navigation->finishTransition();
        QCOMPARE(c.f.navigation->topViewController(), c.step3);
        held.release();
        // The worker has run: had it made its task, that would have sent for 3 s.
        QVERIFY(pool->waitForDone(10000));
        pool->setMaxThreadCount(threads);
        QTest::qWait(50);
        QVERIFY(!target.hasPendingDatagrams());
        QVERIFY(!log.contains(QStringLiteral("provisioning: sending")));
    }

    // The whole road against a simulated purifier in its set-up mode: it learns the network from the
    // datagram lengths, joins, announces itself and is acknowledged; the app binds it, goes home, and
    // the new list opens it once it is online. The password reaches no log line on the way.
    void provisionsASimulatedPurifier()
    {
        LogCapture log;
        ConnectingFixture c;
        const QString id = QStringLiteral("ZVSETUP00003AB12");
        SimSetupPurifier *purifier = c.addSetupPurifier(id);
        QVERIFY(purifier);
        // The acknowledgements go out on the simulated home network's broadcast address, as in the demo.
        Settings::setOverride(QStringLiteral("udp/broadcast"), SimLan::broadcastAddress().toString());
        QVERIFY(c.launch());
        TimeSource::setScale(0.05);
        c.countBinds();
        // The phone has moved to another access point of the same network since the app started: the
        // purifier is told the BSSID of now, not the one of the launch.
        Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:33"));
        SConnectingViewController *screen = c.open();
        QCOMPARE(screen->label1()->text(), QStringLiteral("正在与沁澜宝空气净化器通信中..."));

        QTRY_COMPARE_WITH_TIMEOUT(purifier->state(), SimSetupPurifier::State::Acknowledged, 5000);
        QCOMPARE(purifier->decoded()->ssid, QByteArray("HomeNet"));
        QCOMPARE(purifier->decoded()->password, kPassword.toUtf8());
        QCOMPARE(
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(purifier->decoded()->bssid.data()), 6).toHex(':')),
            QStringLiteral("aa:bb:cc:00:11:33"));
        QCOMPARE(screen->mid(), id);
        QTRY_VERIFY_WITH_TIMEOUT(c.f.navigation->presentedViewController(), 5000);
        QCOMPARE(c.binds(), 1);
        auto *home = qobject_cast<NavigationController *>(c.f.navigation->presentedViewController());
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->viewControllers().size(), 2, 5000);
        QCOMPARE(home->topViewController()->property("machineId").toString(), id);
        const int announced = purifier->announcementsSent();
        QTest::qWait(200);
        QCOMPARE(purifier->announcementsSent(), announced);
        QVERIFY(log.contains(QStringLiteral("收到了p106消息")));
        QMutexLocker lock(&log.mutex);
        for (const QString &line : std::as_const(log.lines))
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    // The demo's road from the device list: add, discovery's add key, the one-key screen with the typed
    // password, "是" through steps 2 and 3, and the purifier in set-up mode is provisioned, bound and opened.
    void wizardAddsAPurifierInSetUpMode()
    {
        // The one-key screen stores the typed password as its keychain item: it goes with the test.
        struct ForgetPassword
        {
            ~ForgetPassword() { CHKeychain::remove(QStringLiteral("onekey_password")); }
        } forget;
        LogCapture log;
        ConnectingFixture c;
        const QString id = QStringLiteral("ZVSETUP00004AB12");
        SimSetupPurifier *purifier = c.addSetupPurifier(id);
        QVERIFY(purifier);
        purifier->networkName = QStringLiteral("HomeNet");
        Settings::setOverride(QStringLiteral("udp/broadcast"), SimLan::broadcastAddress().toString());
        QVERIFY(c.f.launch());
        const auto tap = [&](Button *button) {
            QVERIFY(button);
            Q_EMIT button->touchUpInside();
            c.f.navigation->finishTransition();
        };
        tap(c.f.list->addBtn());
        QCOMPARE(c.top(), QStringLiteral("SRadarViewController"));
        tap(qobject_cast<SRadarViewController *>(c.f.navigation->topViewController())->btnAdd());
        QCOMPARE(c.top(), QStringLiteral("SOnekeyViewController"));
        auto *onekey = qobject_cast<SOnekeyViewController *>(c.f.navigation->topViewController());
        onekey->fieldPass()->setText(kPassword);
        tap(onekey->btnYES());
        QCOMPARE(c.top(), QStringLiteral("Step_2_ViewController"));
        tap(c.f.navigation->topViewController()->view()->findChild<Button *>(QStringLiteral("btnYES")));
        QCOMPARE(c.top(), QStringLiteral("Step_3_ViewController"));
        tap(c.f.navigation->topViewController()->view()->findChild<Button *>(QStringLiteral("btnYES")));
        QCOMPARE(c.top(), QStringLiteral("SConnectingViewController"));

        QTRY_COMPARE_WITH_TIMEOUT(purifier->state(), SimSetupPurifier::State::Acknowledged, 10000);
        QCOMPARE(purifier->decoded()->password, kPassword.toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(c.f.navigation->presentedViewController(), 5000);
        auto *home = qobject_cast<NavigationController *>(c.f.navigation->presentedViewController());
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->viewControllers().size(), 2, 5000);
        QCOMPARE(home->topViewController()->property("machineId").toString(), id);
        QMutexLocker lock(&log.mutex);
        for (const QString &line : std::as_const(log.lines))
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    void animationFrames()
    {
        ConnectingFixture c;
        QVERIFY(c.launch());
        SConnectingViewController *screen = c.open();
        const QList<Image> frames = screen->imageView()->animationImages();
        QCOMPARE(frames.size(), 20);
        QCOMPARE(frames.first().name(), Bundle::imageNamed(QStringLiteral("onekey_connecting_20")).name());
        QCOMPARE(frames.at(11).name(), Bundle::imageNamed(QStringLiteral("onekey_connecting_09")).name());
        QCOMPARE(frames.last().name(), Bundle::imageNamed(QStringLiteral("onekey_connecting_01")).name());
        QVERIFY(!frames.last().isNull());
        QCOMPARE(screen->imageView()->animationDuration(), 1.0);
        screen->backClick();
    }
};

QTEST_MAIN(TestConnecting)
#include "tst_connecting.moc"
