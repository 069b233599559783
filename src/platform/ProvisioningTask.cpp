/*
 * Runs one provisioning attempt on the calling thread, without an event loop. The constructor
 * reads the settings and encodes the inputs; the run then opens its sockets, alternates guide and
 * data batches until the sending window closes, and afterwards only listens. Replies are polled
 * between datagrams, so a run can end in the middle of a batch. Another thread can end it through
 * the cancel flag, which shares a mutex and a wait condition with the timed pauses.
 */
#include "platform/ProvisioningTask.h"

#include "platform/Log.h"
#include "platform/ProvisioningReply.h"
#include "platform/RefusalLog.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSet>
#include <QUdpSocket>

namespace {

// How often the receive-only tail looks at the reply socket.
constexpr qint64 kTailPollNs = 5'000'000;

std::array<quint8, 4> phoneAddress()
{
    QHostAddress address(Settings::string(QStringLiteral("provisioning/localAddress")));
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        address = QHostAddress();
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &iface : interfaces) {
            const auto flags = iface.flags();
            if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
                || (flags & QNetworkInterface::IsLoopBack))
                continue;
            for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                    address = entry.ip();
                    break;
                }
            }
            // The break above leaves only the inner loop; this one ends the search at the first
            // interface with an IPv4 address.
            if (!address.isNull())
                break;
        }
    }
    const quint32 v4 = address.isNull() ? 0 : address.toIPv4Address();
    return {quint8(v4 >> 24), quint8(v4 >> 16), quint8(v4 >> 8), quint8(v4)};
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

ProvisioningResult failed(bool cancelled)
{
    ProvisioningResult result;
    result.isCancelled = cancelled;
    return result;
}

// The replies of the modules: each module counts once, however often it repeats itself.
class ReplyCollector
{
public:
    ReplyCollector(QUdpSocket &socket, int totalLength)
        : m_socket(socket)
        , m_totalLength(totalLength)
    { }

    // Takes all waiting datagrams and returns without blocking, so it can be called between two
    // sends without upsetting their pacing.
    void poll()
    {
        while (m_socket.hasPendingDatagrams()) {
            const qint64 size = m_socket.pendingDatagramSize();
            // The pending size is -1 when it cannot be read, hence the lower bound of 0.
            QByteArray bytes(int(qMax<qint64>(size, 0)), '\0');
            QHostAddress sender;
            m_socket.readDatagram(bytes.data(), bytes.size(), &sender);
            take(bytes, sender);
        }
    }

    const QList<ProvisioningResult> &results() const { return m_results; }

private:
    void take(const QByteArray &bytes, const QHostAddress &sender)
    {
        const std::optional<ProvisioningReply::Module> module = ProvisioningReply::read(bytes, m_totalLength);
        if (!module) {
            // At most twelve bytes are logged, one more than a proper reply has, so an overlong
            // one shows as such.
            if (m_refused.admit())
                Log::warn(QStringLiteral("provisioning: ignored a reply of %1 bytes from %2: %3")
                              .arg(bytes.size())
                              .arg(sender.toString(), hex(bytes.left(ProvisioningReply::kSize + 1))));
            return;
        }
        // The MAC identifies a module, so a repeat is dropped even if it names another IPv4
        // address; the first one stays.
        if (m_seen.contains(module->bssid))
            return;
        m_seen.insert(module->bssid);
        ProvisioningResult result;
        result.isSuc = true;
        result.bssid = module->bssid;
        result.inetAddress = module->inetAddress;
        Log::write(
            QStringLiteral("provisioning: module %1 answered from %2").arg(result.bssid, result.inetAddress));
        m_results.append(result);
    }

    QUdpSocket &m_socket;
    int m_totalLength;
    // On the run's thread, which has no event loop: counts are written as refusals go on, and at the end.
    RefusalLog m_refused {QStringLiteral("provisioning replies"), nullptr};
    QSet<QString> m_seen;
    QList<ProvisioningResult> m_results;
};

} // namespace

int ProvisioningTiming::effectiveTimeout(int timeoutMs)
{
    return qMax(timeoutMs, kMinimumTimeoutMs);
}

ProvisioningTask::ProvisioningTask(const QString &apSsid, const QString &apBssid, const QString &apPassword,
    bool /*isSsidHidden*/, int timeoutMillisecond)
    : m_timeout(ProvisioningTiming::effectiveTimeout(timeoutMillisecond))
    , m_port(quint16(Settings::integer(QStringLiteral("provisioning/port"), 7001)))
    , m_replyPort(quint16(Settings::integer(QStringLiteral("provisioning/replyPort"), 18266)))
{
    m_input.ssid = apSsid.toUtf8();
    m_input.password = apPassword.toUtf8();
    // Without a readable BSSID the six bytes keep their zeros, and the run goes ahead with them.
    if (const auto bssid = ProvisioningCodec::parseBssid(apBssid)) {
        m_input.bssid = *bssid;
        m_bssidKnown = true;
    }
    m_input.ip = phoneAddress();
    const QString target = Settings::string(QStringLiteral("provisioning/target"), QStringLiteral("255.255.255.255"));
    m_multicast = target.compare(QLatin1String("multicast"), Qt::CaseInsensitive) == 0;
    // Empty for multicast, where each batch works out its own group.
    m_target = m_multicast ? QString() : target;
}

ProvisioningTask::~ProvisioningTask()
{
    m_input.password.fill('\0');
}

void ProvisioningTask::interrupt()
{
    // The flag is set under the mutex: otherwise it could change between the check in pauseUntil()
    // and its wait, and the wake-up would be lost until the deadline.
    QMutexLocker lock(&m_mutex);
    m_cancelled.store(true);
    m_wake.wakeAll();
}

bool ProvisioningTask::pauseUntil(const QElapsedTimer &clock, qint64 deadlineNs)
{
    QMutexLocker lock(&m_mutex);
    // The loop checks both conditions again after each wake-up, since a wait can end early for no
    // reason, and waits only for the time left. A deadline already past returns without waiting.
    for (qint64 now = clock.nsecsElapsed(); !m_cancelled.load() && now < deadlineNs; now = clock.nsecsElapsed())
        m_wake.wait(&m_mutex, QDeadlineTimer(std::chrono::nanoseconds(deadlineNs - now), Qt::PreciseTimer));
    return !m_cancelled.load();
}

QList<ProvisioningResult> ProvisioningTask::executeForResults(int expectTaskResultCount)
{
    // The exchange tests and sets in one step, so of two threads calling at once only one gets to
    // run.
    if (m_executed.exchange(true)) {
        Log::warn(QStringLiteral("provisioning: a task runs only once"));
        return {failed(m_cancelled.load())};
    }
    if (m_cancelled.load())
        return {failed(true)};

    // Encoded before a socket is opened, so input that is too long ends the run with nothing sent.
    const std::optional<QList<int>> data = ProvisioningCodec::dataLengths(m_input);
    if (!data) {
        Log::warn(QStringLiteral("provisioning: the network name and password are too long to send"));
        return {failed(false)};
    }
    if (!m_bssidKnown)
        Log::write(QStringLiteral("provisioning: no BSSID known, sending zeros in its place"));

    // The listener comes first, so that no early reply is missed.
    QUdpSocket listener;
    if (!listener.bind(QHostAddress::AnyIPv4, m_replyPort,
            QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        Log::warn(QStringLiteral("provisioning: cannot listen on port %1: %2")
                      .arg(m_replyPort)
                      .arg(listener.errorString()));
    QUdpSocket sender;
    // Port 0 lets the system choose a free one; replies are read from the listener, not from this
    // socket.
    if (!sender.bind(QHostAddress::AnyIPv4, 0))
        Log::warn(
            QStringLiteral("provisioning: cannot open the sending socket: %1").arg(sender.errorString()));

    ReplyCollector replies(listener, ProvisioningCodec::totalLength(m_input));
    // With a count of 0 or less this never holds, so the run goes on until its time-out or an
    // interrupt.
    const auto enough = [&] {
        return expectTaskResultCount > 0 && replies.results().size() >= expectTaskResultCount;
    };

    const double scale = TimeSource::scale();
    // Milliseconds to nanoseconds on the run's clock: at scale 1, the 8 ms pause becomes
    // 8,000,000.
    const auto scaled = [scale](qint64 fixedMs) { return qint64(double(fixedMs) * scale * 1e6); };
    const qint64 pause = scaled(ProvisioningTiming::kPacketPauseMs);
    const qint64 guide = scaled(ProvisioningTiming::kGuideMs);
    const qint64 cycle = scaled(ProvisioningTiming::kCycleMs);
    // A time-out of 60000 ms sends for 45000 and listens for 15000; the minimum of 21000 leaves
    // 6000, exactly one cycle.
    const qint64 sendingEnds = scaled(ProvisioningTiming::sendingWindow(m_timeout));
    const qint64 runEnds = scaled(m_timeout);

    Log::write(QStringLiteral("provisioning: sending \"%1\" to %2:%3 for %4 ms")
            .arg(QString::fromUtf8(m_input.ssid), m_multicast ? QStringLiteral("234.N.N.N") : m_target)
            .arg(m_port)
            .arg(ProvisioningTiming::sendingWindow(m_timeout)));

    const QHostAddress fixedTarget(m_target);
    // Only the length of a datagram carries data, so one block serves them all. It must be at
    // least as long as the largest length sent, the 515 of the guide round.
    const QByteArray filler(600, '1');
    quint32 batch = 0;
    qsizetype dataPosition = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 nextSend = 0;
    bool running = true;

    // Sends one guide round or one data code, all of it to the same address; the counter moves on
    // per batch, so multicast changes groups between batches. It clears `running` when enough
    // modules have answered or the run is interrupted.
    const auto sendBatch = [&](const int *lengths, int count) {
        const QHostAddress to = m_multicast ? QHostAddress(ProvisioningCodec::multicastAddress(batch)) : fixedTarget;
        ++batch;
        for (int i = 0; i < count && running; ++i) {
            sender.writeDatagram(filler.constData(), lengths[i], to, m_port);
            replies.poll();
            if (enough())
                running = false;
            // Counted from the planned time and not from now, so that small delays do not add up
            // within a batch.
            nextSend += pause;
            if (running && !pauseUntil(clock, nextSend))
                running = false;
        }
    };

    while (running && clock.nsecsElapsed() < sendingEnds) {
        // The phase follows from the clock: 7000 ms is 1000 ms into the second cycle and so guide,
        // 9000 ms is 3000 ms in and so data.
        if (clock.nsecsElapsed() % cycle < guide) {
            sendBatch(ProvisioningCodec::kGuideLengths.data(), int(ProvisioningCodec::kGuideLengths.size()));
        } else {
            // The position outlasts the guide phases, so data resumes at the code where it
            // stopped. The list holds three lengths per entry and is never empty, so steps of 3
            // wrap exactly to 0.
            sendBatch(data->constData() + dataPosition, 3);
            dataPosition = (dataPosition + 3) % data->size();
        }
        // A run that fell behind its pacing does not try to catch up in a burst.
        nextSend = qMax(nextSend, clock.nsecsElapsed());
    }
    while (running && !enough() && clock.nsecsElapsed() < runEnds) {
        // Short waits keep replies from lying unread for long, and the cap stops the last one from
        // passing the end of the run.
        running = pauseUntil(clock, qMin(clock.nsecsElapsed() + kTailPollNs, runEnds));
        replies.poll();
    }
    // Picks up what arrived since the last poll, also when the run was interrupted and the loop
    // above was skipped.
    replies.poll();

    // Read once, so that the log and the results agree even if an interrupt comes in meanwhile.
    const bool cancelled = m_cancelled.load();
    if (replies.results().isEmpty()) {
        if (cancelled)
            Log::write(QStringLiteral("provisioning: interrupted"));
        else
            Log::warn(QStringLiteral("provisioning: no module answered"));
        return {failed(cancelled)};
    }
    // Modules found before an interrupt are still returned as successes, with the cancelled mark
    // added.
    QList<ProvisioningResult> results = replies.results();
    for (ProvisioningResult &result : results)
        result.isCancelled = cancelled;
    return results;
}
