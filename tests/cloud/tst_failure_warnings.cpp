/*
 * Provokes failures of the stored machine list and of cloud requests and checks that each one
 * leaves its warning in the "purifier.core" category. A data row pairs a function that sets up and
 * causes one failure with a piece of the expected line; the test function starts catching
 * messages, runs the function and searches the warnings. Rows about the list hold a StoreFixture
 * while they run, so their file lies in a temporary folder. Rows about requests bring their own
 * loopback port and wait for the request to end.
 */
#include "HandledMessages.h"
#include "LoopbackHttpServer.h"
#include "ProbeService.h"
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>
#include <functional>

// The failures the app lives through reach Qt's message handler as warnings in the core's category,
// so that a rule that drops the routine lines ("purifier.*.debug=false") still shows them.
namespace {

// Starts a request to `url` and waits until it has ended either way.
bool requestEnds(const QString &url)
{
    bool ended = false;
    // Both blocks set the same flag, because a row cares that the request is over and not how it
    // ended.
    auto service = ProbeService::create(
        url, [&ended](const std::shared_ptr<ProbeService> &, const QString &) { ended = true; },
        [&ended](int, const std::optional<QString> &) { ended = true; });
    service->start();
    return QTest::qWaitFor([&ended] { return ended; }, 10000);
}

// Writes the bytes as they are, past PropertyList, so that a file no writer would produce can be
// put in place. Call it while a StoreFixture is alive, which decides where the list lies.
void writeList(const QByteArray &bytes)
{
    QFile file(AppTools::machinesFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

MachinePtr purifier()
{
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(QStringLiteral("DDDDEEEEFFFF2222"));
    return machine;
}

} // namespace

class TestFailureWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Routine debug lines are switched off, so a failure logged at that level would not be seen
    // and its row would fail.
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void failureIsAWarning_data()
    {
        // The rows hold functions, not results: nothing is provoked while the table is built, and
        // each StoreFixture lives just as long as its own row's failure.
        QTest::addColumn<std::function<void()>>("provoke");
        QTest::addColumn<QString>("line");

        QTest::newRow("unreadable list kept aside") << std::function<void()>([] {
            StoreFixture store;
            // The file breaks off inside the first entry. Adding a machine then meets a list it
            // cannot read, which has to be kept aside and not simply replaced.
            writeList("<plist><array><dict><key>machine_id");
            AppTools::addMachineToLocal(purifier());
        }) << QStringLiteral("machines.plist unreadable, kept as ");
        QTest::newRow("damaged entry kept aside")
            << std::function<void()>([] {
                   StoreFixture store;
                   // The entry can be read, but "note" is a key the app does not know, so writing
                   // the list back would lose it.
                   QVERIFY(PropertyList::write(AppTools::machinesFilePath(),
                       QVariantList {QVariantMap {{"machine_id", "DDDDEEEEFFFF2222"}, {"note", "x"}}}));
                   AppTools::updateMachines(AppTools::getMachineToLocal());
               })
            << QStringLiteral(
                   "machines.plist rewrite drops or changes entry 0: unknown key \"note\", kept as ");
        // The list the app read is what the write's check looks in, by each entry's place.
        QTest::newRow("damaged entry after sound ones kept aside")
            << std::function<void()>([] {
                   StoreFixture store;
                   // The damaged entry stands third among sound ones, and places count from 0, so
                   // the warning must say entry 2. The sound entries are identical, so the place
                   // is what tells where the damage is.
                   const QVariantMap sound {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", "a"}};
                   QVERIFY(PropertyList::write(AppTools::machinesFilePath(),
                       QVariantList {sound, sound,
                           QVariantMap {{"machine_id", "DDDDEEEEFFFF2222"}, {"machine_name", qint64(7)}},
                           sound}));
                   AppTools::updateMachines(AppTools::getMachineToLocal());
               })
            << QStringLiteral(
                   "machines.plist rewrite drops or changes entry 2: \"machine_name\" is no text, kept as ");
        QTest::newRow("request that found no server") << std::function<void()>([] {
            // Listening briefly and closing again yields a port number on which nobody answers.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            const quint16 port = closed.serverPort();
            closed.close();
            QVERIFY(requestEnds(QStringLiteral("http://127.0.0.1:%1/zever/probe.do?").arg(port)));
        }) << QStringLiteral("请求失败===>");
        QTest::newRow("reply the cloud refused with") << std::function<void()>([] {
            LoopbackHttpServer server;
            server.respondWith(200, R"({"c":3,"m":"没有权限"})");
            QVERIFY(requestEnds(QStringLiteral("http://127.0.0.1:%1/zever/probe.do?").arg(server.port())));
        }) << QStringLiteral("result ==> 没有权限");
        QTest::newRow("unreadable reply") << std::function<void()>([] {
            LoopbackHttpServer server;
            server.respondWith(200, "<html>busy</html>");
            QVERIFY(requestEnds(QStringLiteral("http://127.0.0.1:%1/zever/probe.do?").arg(server.port())));
        }) << QStringLiteral(" jsonObject ===> (null) || error ====> ");
    }

    void failureIsAWarning()
    {
        QFETCH(std::function<void()>, provoke);
        QFETCH(QString, line);
        // Made before provoke() runs, so that the failure's messages are caught.
        const HandledMessages caught;
        provoke();
        const QStringList warnings = caught.warnings("purifier.core");
        // Looks for a part of a line, since the text goes on with details such as the name of the
        // kept file. On failure the caught warnings are printed.
        QVERIFY2(!warnings.filter(line).isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestFailureWarnings)
#include "tst_failure_warnings.moc"
