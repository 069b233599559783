// A relay that sends 1,000 status packets a second for 10 s (from a thread of its own) into the
// connection manager, whose listener parses every record as the control screen does. Reports the
// longest stall of the main thread, seen as the largest gap between ticks of a 1 ms timer.
#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "core/protocol/CommandData.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>

namespace {

const QString kAppId = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QString kMachineId = QStringLiteral("ZVAB12345678PASS");

QByteArray statusMessage()
{
    const QString record = QStringLiteral("$0MA0000T000A101") + kMachineId + kAppId
        + QStringLiteral("123041200087450000023000035000000120030000000080007000600130\n");
    return QByteArray("{\"data\":[\"") + record.toLatin1().replace("\n", "\\n") + "\"]}";
}

// Runs on its own thread: accepts the app's link and writes packets at the given rate.
class BurstRelay : public QObject
{
public:
    BurstRelay(int perSecond, int seconds)
        : m_perSecond(perSecond)
        , m_seconds(seconds)
    { }

    void start()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server->nextPendingConnection();
            m_clock.start();
            auto *tick = new QTimer(this);
            tick->setTimerType(Qt::PreciseTimer);
            connect(tick, &QTimer::timeout, this, [this, tick] {
                const qint64 due
                    = qMin<qint64>(m_clock.elapsed() * m_perSecond / 1000, qint64(m_perSecond) * m_seconds);
                while (m_sent < due) {
                    m_peer->write(m_message);
                    ++m_sent;
                }
                if (m_sent >= qint64(m_perSecond) * m_seconds)
                    tick->stop();
            });
            tick->start(1);
        });
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port.store(m_server->serverPort());
    }

    std::atomic<quint16> m_port {0};
    qint64 sent() const { return m_sent; }

private:
    int m_perSecond;
    int m_seconds;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_peer = nullptr;
    QElapsedTimer m_clock;
    const QByteArray m_message = statusMessage();
    std::atomic<qint64> m_sent {0};
};

class ParsingScreen : public SocketResultDelegate
{
public:
    void onResult(int type, const QVariantMap &value) override
    {
        if (type != VALUE_MSG_RECEIVER)
            return;
        const CommandData record(value.value(QStringLiteral("data")).toString());
        records += record.machineId ? 1 : 0;
    }
    qint64 records = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qtApp(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int perSecond = 1000;
    Log::setSink([](const QString &) {});

    QThread relayThread;
    BurstRelay relay(perSecond, seconds);
    relay.moveToThread(&relayThread);
    relayThread.start();
    QMetaObject::invokeMethod(
        &relay, [&relay] { relay.start(); }, Qt::BlockingQueuedConnection);

    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.m_port.load());
    AppDelegate app;
    app.setAppId(kAppId);
    SocketManager manager(&app);
    ParsingScreen screen;
    manager.setSocketDelegate(&screen);
    manager.connectSocket();

    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (sinceTick.isValid())
            longestGapNs = qMax(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    tick.start(1);

    QTimer::singleShot((seconds + 1) * 1000, &qtApp, [&] { qtApp.quit(); });
    qtApp.exec();
    relayThread.quit();
    relayThread.wait();

    // A flood that did not reach the screen leaves a main thread with nothing to stall it.
    if (relay.sent() < qint64(perSecond) * seconds || screen.records == 0) {
        std::fprintf(stderr,
            "%lld of %lld packets sent, %lld reports with a record: the burst did not land\n",
            static_cast<long long>(relay.sent()), static_cast<long long>(perSecond) * seconds,
            static_cast<long long>(screen.records));
        return 1;
    }
    std::printf("status packets sent          %lld\n", static_cast<long long>(relay.sent()));
    // One read is one report: messages that arrive together come as one text, which holds no single record.
    std::printf("reports with a record        %lld\n", static_cast<long long>(screen.records));
    std::printf("longest main-thread gap      %.2f ms (timer interval 1 ms)\n", double(longestGapNs) / 1e6);
    return 0;
}
