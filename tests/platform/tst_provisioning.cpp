/*
 * Checks the codec that turns network credentials into a series of datagram lengths, and the task
 * that sends those lengths and collects answers. The codec tests compare pure functions with fixed
 * tables. The task tests run over loopback: init() points the settings there, a Module binds a
 * port and records what arrives, and Execution runs the blocking call on a worker thread while the
 * test's thread goes on handling events. The module's port is known only once it is bound, so such
 * a test creates the Module, overrides the port setting, and only then constructs the task.
 */
#include "StampedUdpSocket.h"
#include "platform/Log.h"
#include "platform/ProvisioningCodec.h"
#include "platform/ProvisioningTask.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <memory>

using namespace ProvisioningCodec;

namespace {

// Adjacent string literals are joined before this sees them, so a line of a split table has to end
// in a space: "216 " followed by "114" gives two values, while without the space they would be the
// single value 216114.
QList<int> ints(const QString &text)
{
    QList<int> values;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.append(part.toInt());
    return values;
}

Input exampleA()
{
    return {QByteArray("NARNIA"), QByteArray("w4rdr0b3"), {0xab, 0xcd, 0xef, 0x01, 0x02, 0xff},
        {192, 168, 1, 222}};
}

// The password is empty, so the total length is 5 header entries + 2 name bytes + 4 address bytes
// = 11.
Input exampleC()
{
    return {QByteArray("ab"), QByteArray(), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, {10, 0, 0, 2}};
}

// Guide and data datagrams are told apart by size alone. The largest data length in the worked
// examples is 324, well below this range.
bool isGuide(int length)
{
    return length >= 512 && length <= 515;
}

// Plays the module's side on 127.0.0.1: takes the task's datagrams (their lengths and when the task sent
// them) and answers on the reply port when told to.
class Module : public QObject
{
public:
    Module()
    {
        QVERIFY(m_socket.bind(QHostAddress::LocalHost, 0));
        m_socket.onDatagram = [this](const StampedUdpSocket::Datagram &datagram) {
            lengths.append(int(datagram.data.size()));
            times.append(datagram.ms);
            // Only the first datagram sets off the answers, so replies and replyPort have to be
            // filled in before the task starts; a reply added later is not sent.
            if (lengths.size() == 1)
                for (const QByteArray &reply : std::as_const(replies))
                    m_socket.writeDatagram(reply, QHostAddress::LocalHost, replyPort);
        };
    }

    quint16 port() const { return m_socket.localPort(); }
    // Now, on the clock of `times`.
    qint64 now() const { return m_socket.elapsed(); }

    QList<QByteArray> replies; // sent as soon as the first datagram has come
    quint16 replyPort = 0;
    QList<int> lengths;
    QList<qint64> times; // when each was sent, in ms on the socket's clock

private:
    // Declared last and so destroyed first: its callback writes to the lists above, which have to
    // exist for as long as the socket does.
    StampedUdpSocket m_socket;
};

// Binding to port 0 lets the system choose a port. The probe closes on return, which leaves the
// number for the task to use as its reply port.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// An answer is 1 + 6 + 4 = 11 bytes: the total length of the credentials, the module's MAC and its
// IPv4 address. The address needs its explicit length of 4, because a QByteArray built from a bare
// literal ends at the first zero byte, here right after 0x7f.
QByteArray reply(int first, const QByteArray &mac, const QByteArray &ip = QByteArray("\x7f\x00\x00\x05", 4))
{
    return QByteArray(1, char(first)) + QByteArray::fromHex(mac) + ip;
}

// Runs executeForResults on a thread of its own, as the screens do.
struct Execution
{
    std::unique_ptr<QThread> thread;
    // Both this and elapsed are written by the worker, so read them only after finish() has
    // returned true.
    QList<ProvisioningResult> results;
    qint64 elapsed = -1;

    // The lambda holds `this` and a reference to the task, so neither may go away while the thread
    // runs. The clock starts inside the worker, which keeps thread start-up and the polling in
    // finish() out of elapsed.
    void start(ProvisioningTask &task, int count)
    {
        thread.reset(QThread::create([this, &task, count] {
            QElapsedTimer clock;
            clock.start();
            results = task.executeForResults(count);
            elapsed = clock.elapsed();
        }));
        thread->start();
    }
    // Polls with qWait() instead of blocking in wait(), so that events on the test's thread, where
    // the Module lives, are still handled. The final wait() has a deadline that has already
    // expired: it adds no delay and returns false if the thread is still running after `ms`.
    bool finish(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!thread->isFinished() && !deadline.hasExpired())
            QTest::qWait(5);
        return thread->wait(QDeadlineTimer(0));
    }
};

} // namespace

class TestProvisioning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with a newly picked reply port.
    void init()
    {
        Settings::setOverride(QStringLiteral("provisioning/target"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), freeUdpPort());
    }

    // Overrides, time scale and log sink outlive a single test. A failed check returns from its
    // test at once, past any reset further down, so they are put back here. This matters most for
    // the sink in replies(), which refers to that function's local variables.
    void cleanup()
    {
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
        Log::setSink({});
    }

    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0xA1;
        QTest::newRow("empty") << QByteArray() << 0x00;
        // These four rows use the names and BSSIDs of the two worked examples, so a wrong CRC
        // shows up here by itself and not just as a wrong length further on.
        QTest::newRow("ssid A") << QByteArray("NARNIA") << 0x69;
        QTest::newRow("bssid A") << QByteArray::fromHex("abcdef0102ff") << 0xB6;
        QTest::newRow("ssid C") << QByteArray("ab") << 0x47;
        QTest::newRow("bssid C") << QByteArray::fromHex("112233445566") << 0x48;
    }
    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(crc8(bytes)), crc);
    }

    void workedExamples_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("check");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("lengths");
        // The expected lengths come in threes, one group for each entry in the order, so 29
        // entries make 87 lengths. The middle one is 296 plus the entry's index: the sixth group
        // is 258 319 99, and 319 - 296 = 23, which is the sixth entry in the order.
        QTest::newRow("A")
            << 0 << 23 << 0x2A
            << ints("0 1 2 3 4 23 5 6 7 24 8 9 10 25 11 12 13 26 14 15 16 27 17 18 19 28 20 21 22")
            << ints("169 296 79 72 297 176 126 298 113 115 299 206 106 300 162 258 319 99 180 301 216 "
                    "114 302 128 104 303 153 148 320 85 117 304 150 111 305 111 139 306 172 150 321 "
                    "247 47 307 154 238 308 76 255 309 202 72 322 153 91 310 72 174 311 202 267 312 "
                    "123 72 323 234 172 313 118 156 314 265 189 315 186 231 324 295 220 316 230 172 "
                    "317 225 60 318 281");
        QTest::newRow("C")
            << 1 << 11 << 0x0F << ints("0 1 2 3 4 11 5 6 7 12 8 9 10 13 14 15 16")
            << ints("72 296 99 120 297 264 108 298 191 44 299 288 152 300 199 41 307 169 248 301 178 "
                    "248 302 248 168 303 88 282 308 90 120 304 90 46 305 73 222 306 122 171 309 123 "
                    "220 310 284 237 311 189 142 312 254");
    }
    void workedExamples()
    {
        QFETCH(int, example);
        QFETCH(int, total);
        QFETCH(int, check);
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, lengths);
        const Input input = example == 0 ? exampleA() : exampleC();
        // The checks follow the encoding from step to step, and the first mismatch ends the test,
        // so the failing line tells which step went wrong.
        QCOMPARE(totalLength(input), total);
        const QByteArray bytes = entries(input);
        // The six BSSID bytes come after the counted entries and are not part of the total: 23 + 6
        // = 29 for example A.
        QCOMPARE(bytes.size(), total + 6);
        QCOMPARE(int(quint8(bytes.at(4))), check);
        QCOMPARE(sendOrder(total), order);
        const auto data = dataLengths(input);
        QVERIFY(data);
        QCOMPARE(*data, lengths);
    }

    // BSSID entries go in every fourth place after the first five while the list lasts, then at its end.
    void interleaving_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("nothing but the header") << 9 << ints("0 1 2 3 4 9 5 6 7 10 8 11 12 13 14");
        QTest::newRow("long enough for all six") << 30
                                                 << ints("0 1 2 3 4 30 5 6 7 31 8 9 10 32 11 12 13 33 14 15 "
                                                         "16 34 17 18 19 35 20 21 22 23 24 25 26 27 28 29");
    }
    void interleaving()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, order);
        QCOMPARE(sendOrder(total), order);
    }

    void largestIndex_data()
    {
        QTest::addColumn<int>("ssidLength");
        QTest::addColumn<int>("passwordLength");
        QTest::addColumn<bool>("fits");
        // The total is 5 + 32 + 4 + 81 = 122, so the BSSID entries take indexes 122 to 127. One
        // more password byte moves the last of them to 128, and dataLengths() has to return
        // nothing.
        QTest::newRow("last BSSID entry at 127") << 32 << 81 << true;
        QTest::newRow("one byte more") << 32 << 82 << false;
        QTest::newRow("32-byte name, 64-byte password") << 32 << 64 << true;
    }
    void largestIndex()
    {
        QFETCH(int, ssidLength);
        QFETCH(int, passwordLength);
        QFETCH(bool, fits);
        const Input input {QByteArray(ssidLength, 's'), QByteArray(passwordLength, 'p'), {}, {}};
        const auto data = dataLengths(input);
        QCOMPARE(data.has_value(), fits);
        if (fits) {
            // The index is carried in a length of its own, kLengthOffset + 256 + index, so the
            // highest index sets the upper limit for the whole list.
            const int largest = *std::max_element(data->cbegin(), data->cend());
            QVERIFY(largest <= kLengthOffset + 256 + kMaxIndex);
        }
    }

    void bssidText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("colon pairs") << QStringLiteral("ab:cd:ef:01:02:ff")
                                     << QByteArray::fromHex("abcdef0102ff");
        QTest::newRow("upper case, zeros dropped")
            << QStringLiteral("AB:CD:EF:1:2:FF") << QByteArray::fromHex("abcdef0102ff");
        // An empty `bytes` column means that the text has to be rejected. "0ff" further down fails
        // for its three digits, although its value would fit in a byte.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("five groups") << QStringLiteral("ab:cd:ef:01:02") << QByteArray();
        QTest::newRow("not hex") << QStringLiteral("ab:cd:ef:01:02:zz") << QByteArray();
        QTest::newRow("group too long") << QStringLiteral("ab:cd:ef:01:02:0ff") << QByteArray();
        QTest::newRow("group too large") << QStringLiteral("ab:cd:ef:01:02:1ff") << QByteArray();
    }
    void bssidText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto parsed = parseBssid(text);
        QCOMPARE(parsed.has_value(), !bytes.isEmpty());
        if (parsed)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(parsed->data()), 6), bytes);
    }

    // The number is taken modulo 100 and raised by one, then used for the last three parts: 99
    // gives 100, and 100 starts again at 1.
    void multicastGroups()
    {
        QCOMPARE(multicastAddress(0), QStringLiteral("234.1.1.1"));
        QCOMPARE(multicastAddress(99), QStringLiteral("234.100.100.100"));
        QCOMPARE(multicastAddress(100), QStringLiteral("234.1.1.1"));
    }

    // The last 15 s are kept for listening, so the sending window is the time-out less 15000:
    // 75000 leaves 60000. A time-out of 5000 is first raised to 21000, which leaves 6000.
    void timeouts_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("sending");
        QTest::newRow("the screens' 75 s") << 75000 << 60000;
        QTest::newRow("the minimum") << 21000 << 6000;
        QTest::newRow("shorter is raised to the minimum") << 5000 << 6000;
    }
    void timeouts()
    {
        QFETCH(int, timeout);
        QFETCH(int, sending);
        QCOMPARE(ProvisioningTiming::sendingWindow(timeout), sending);
    }

    // Two cycles at three tenths of the time: guide 600 ms, data 1200 ms, twice, then 4.5 s of listening.
    // What the module hears is stamped when it was sent, and timed from the first datagram, which the
    // task sends as its clock starts; the phases are still checked away from their edges, where the
    // system may hold a datagram a little. The run ends at its time-out,
    // not before; how long after is left to the machine, within what a run that kept sending or
    // listening on would exceed.
    void cyclesFollowTheTimeScale()
    {
        TimeSource::setScale(0.3);
        Module module;
        Settings::setOverride(QStringLiteral("provisioning/port"), module.port());
        // Of 27000 ms, 12000 are for sending, which is 3600 ms at this scale or two cycles of
        // 1800. The whole run takes 27000 x 0.3 = 8100 ms.
        ProvisioningTask task(QStringLiteral("NARNIA"), QStringLiteral("ab:cd:ef:01:02:ff"),
            QStringLiteral("w4rdr0b3"), true, 27000);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE(task.input().ip, (std::array<quint8, 4> {127, 0, 0, 1}));
        Execution run;
        run.start(task, 1);
        QVERIFY(run.finish(15000));
        QCOMPARE(run.results.size(), 1);
        QVERIFY(!run.results.first().isSuc);
        QVERIFY(!run.results.first().isCancelled);
        QVERIFY2(run.elapsed >= 8100 && run.elapsed < 11000, qPrintable(QString::number(run.elapsed)));

        QVERIFY(module.lengths.size() > 100);
        QVERIFY(isGuide(module.lengths.first()));
        const qint64 slack = 200;
        QList<int> data;
        for (qsizetype i = 0; i < module.lengths.size(); ++i) {
            const qint64 t = module.times.at(i) - module.times.first();
            // Folds both cycles onto one: a datagram sent at 2100 ms is 300 ms into the second
            // cycle and has to be a guide. With the slack, guides are checked between 200 and 400
            // ms and data between 800 and 1600.
            const qint64 inCycle = t % 1800;
            const bool guide = isGuide(module.lengths.at(i));
            QVERIFY2(t < 3600 + slack, qPrintable(QStringLiteral("sent at %1 ms").arg(t)));
            if (inCycle > slack && inCycle < 600 - slack)
                QVERIFY2(guide, qPrintable(QStringLiteral("data at %1 ms").arg(t)));
            if (inCycle > 600 + slack && inCycle < 1800 - slack)
                QVERIFY2(!guide, qPrintable(QStringLiteral("guide at %1 ms").arg(t)));
            if (!guide)
                data.append(module.lengths.at(i));
        }
        // The data phase runs on through the codes where the last one stopped, wrapping round.
        const QList<int> codes = *dataLengths(task.input());
        // Needs more data than one pass through the codes, or the wrapping below would go
        // untested. The codes are computed from the task's own input because its address, and with
        // it the lengths, differs from example A.
        QVERIFY(data.size() > codes.size());
        for (qsizetype i = 0; i < data.size(); ++i)
            QCOMPARE(data.at(i), codes.at(i % codes.size()));
    }

    void replies_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("early");
        QTest::addColumn<QStringList>("modules");
        // The total length of "home" and "secret-pw" is 9 + 9 + 4 = 22.
        const QByteArray a = reply(22, "a0b1c2d3e4f5");
        const QByteArray b = reply(22, "0a0b0c0d0e0f", QByteArray("\x7f\x00\x00\x06", 4));
        QTest::newRow("one module") << QList<QByteArray> {a} << 1 << true << QStringList {"a0b1c2d3e4f5"};
        QTest::newRow("two modules") << QList<QByteArray> {a, b} << 2 << true
                                     << QStringList {"a0b1c2d3e4f5", "0a0b0c0d0e0f"};
        // The run asks for two modules, and three equal answers fill only one place, so it has to
        // go on to its time-out.
        QTest::newRow("a module repeating itself counts once")
            << QList<QByteArray> {a, a, a} << 2 << false << QStringList {"a0b1c2d3e4f5"};
        // The answers are 10 bytes, 12 bytes, one starting with 23 where 22 is due, and an empty
        // one. None may count, so the run lasts its full time and reports no module.
        QTest::newRow("short, long and wrong first byte ignored") << QList<QByteArray> {a.left(10), a + 'x',
            reply(23, "a0b1c2d3e4f5"), QByteArray()} << 1 << false << QStringList();
    }
    void replies()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, expected);
        QFETCH(bool, early);
        QFETCH(QStringList, modules);
        // The task logs from its own thread.
        QMutex linesLock;
        QStringList lines;
        Log::setSink([&](const QString &line) {
            QMutexLocker lock(&linesLock);
            lines.append(line);
        });
        // 2.1 s in all, 0.6 s of it sending: a run that stops at its answers ends in well under half
        // of that, however late a loaded machine lets the module answer.
        TimeSource::setScale(0.1);
        Module module;
        module.replies = replies;
        module.replyPort = quint16(Settings::integer(QStringLiteral("provisioning/replyPort")));
        Settings::setOverride(QStringLiteral("provisioning/port"), module.port());
        ProvisioningTask task(QStringLiteral("home"), QStringLiteral("ab:cd:ef:01:02:ff"),
            QStringLiteral("secret-pw"), true, 21000);
        Execution run;
        run.start(task, expected);
        QVERIFY(run.finish(5000));
        // The full run is 21000 x 0.1 = 2100 ms, and 1050 is half of it.
        if (early)
            QVERIFY2(run.elapsed < 1050, qPrintable(QString::number(run.elapsed)));
        else
            QVERIFY2(run.elapsed >= 2100, qPrintable(QString::number(run.elapsed)));
        QStringList found;
        for (const ProvisioningResult &result : std::as_const(run.results)) {
            QVERIFY(!result.isCancelled);
            if (result.isSuc)
                found.append(result.bssid);
        }
        // Compares the order too: modules are listed as their answers came in.
        QCOMPARE(found, modules);
        if (!modules.isEmpty())
            QCOMPARE(run.results.first().inetAddress, QStringLiteral("127.0.0.5"));
        QVERIFY(!run.results.isEmpty());
        // With no lines logged, the password check below would pass without having looked at
        // anything.
        QVERIFY(!lines.isEmpty());
        // The worker has finished and the sink is gone, so the lines can be read without the lock.
        Log::setSink({});
        for (const QString &line : std::as_const(lines))
            QVERIFY2(!line.contains(QLatin1String("secret-pw")), qPrintable(line));
    }

    void interruptBeforeRunning()
    {
        Module module;
        Settings::setOverride(QStringLiteral("provisioning/port"), module.port());
        ProvisioningTask task(QStringLiteral("home"), QString(), QStringLiteral("pw"), true, 75000);
        // An interrupt that comes before the run has to be remembered until executeForResults() is
        // called.
        task.interrupt();
        QElapsedTimer clock;
        clock.start();
        const QList<ProvisioningResult> results = task.executeForResults(1);
        // It does not run at all; one that did would send for 60 s.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(results.size(), 1);
        QVERIFY(results.first().isCancelled);
        QVERIFY(!results.first().isSuc);
        // Gives a datagram sent by mistake time to arrive, so that a count of zero means
        // something.
        QTest::qWait(50);
        QCOMPARE(module.lengths.size(), 0);
    }

    void interruptWhileSending()
    {
        Module module;
        Settings::setOverride(QStringLiteral("provisioning/port"), module.port());
        ProvisioningTask task(QStringLiteral("home"), QString(), QStringLiteral("pw"), true, 75000);
        Execution run;
        run.start(task, 1);
        // Makes sure that the task is in the middle of sending before it is interrupted.
        QTRY_VERIFY(module.lengths.size() > 3);
        QElapsedTimer clock;
        clock.start();
        // Called from the test's thread while executeForResults() is still running on the worker.
        task.interrupt();
        // It stops at once; one that went on would send for 60 s.
        QVERIFY(run.finish(5000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(run.results.size(), 1);
        QVERIFY(run.results.first().isCancelled);
        // Nothing goes out once it has returned: every datagram the module gets, however late a
        // loaded machine lets it read them, was sent before then.
        const qint64 returned = module.now();
        QTest::qWait(100);
        for (const qint64 at : std::as_const(module.times))
            QVERIFY2(at <= returned, qPrintable(QStringLiteral("%1 ms after").arg(at - returned)));
        // A task runs once.
        QVERIFY(!task.executeForResults(1).first().isSuc);
    }
};

QTEST_GUILESS_MAIN(TestProvisioning)
#include "tst_provisioning.moc"
