/*
 * Drives the request layer through ProbeService against a loopback server: how a reply is judged,
 * how queries are built, how requests fail and how long a service lives. Tests that send a request
 * mostly go the same way: probe() ties both blocks to an Outcome, start() sends, settle() runs the
 * event loop until a block has run, and the Outcome and the server's recorded requests are
 * compared. The blocks write into the Outcome by reference, so it must outlive the request. The
 * program can also run as its own child, for the test of requests left open at exit.
 */
#include "LoopbackHttpServer.h"
#include "ProbeService.h"

#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>

namespace {

// Passed by requestsInFlightEndWithTheApplication to the child process and recognised by main().
constexpr const char *kEndInFlight = "--end-with-requests-in-flight";

// Counts the calls instead of flagging them, so that a block run twice, or both blocks run for one
// request, shows up as a sum other than 1.
struct Outcome
{
    int successes = 0;
    int errors = 0;
    // Written by the error block alone; after a success it is still 0 and says nothing.
    int code = 0;
    std::optional<QString> message;
    // Taken from the service inside the success block. Read after the wait, it could not tell
    // whether parsing came before the block or after it.
    bool parsedBeforeSuccess = false;
    bool onMainThread = false;
};

// The default path ends in "?" because appendGetParams() puts the pairs directly behind the
// address and adds no "?" itself.
QString serverUrl(const LoopbackHttpServer &server, const QString &path = QStringLiteral("/zever/probe.do?"))
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
}

// Returns the service unstarted, so that a test can still set parameters, a session or another
// block. With external set, the reply is judged without the cloud's "c" envelope.
std::shared_ptr<ProbeService> probe(const std::optional<QString> &url, Outcome &out, bool external = false)
{
    return ProbeService::create(
        url,
        [&out](const std::shared_ptr<ProbeService> &service, const QString &message) {
            ++out.successes;
            out.message = message;
            out.parsedBeforeSuccess = service->parsed;
            out.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        },
        [&out](int code, const std::optional<QString> &message) {
            ++out.errors;
            out.code = code;
            out.message = message;
            out.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        },
        external);
}

// Returns true at the first block that runs, and false if none has run after ms. It cannot show
// that no second block follows; tests that care wait a little longer and look at the counts again.
bool settle(const Outcome &out, int ms = 5000)
{
    return QTest::qWaitFor([&] { return out.successes + out.errors > 0; }, ms);
}

} // namespace

class TestHttpInterface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also runs after a failed test, so a shortened time scale or an overridden user agent does
    // not reach the next one.
    void cleanup()
    {
        TimeSource::setScale(1.0);
        Settings::clearOverrides();
    }

    // The rule the rows pin down: c of 0, 1 or 11, or no c at all, is a success; another whole
    // number is a refusal passed on with its own code and m. A c that is no whole number, or a
    // body that is no JSON object, gives -1 and the fixed text for bad data.
    void replyBodies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // "<none>" for an absent message

        const QString bad = QStringLiteral("返回数据错误");
        const QString ok = QStringLiteral("返回成功");
        // The HTTP status is never looked at: the envelope decides.
        QTest::newRow("500 with c 0") << 500 << QByteArray(R"({"c":0})") << false << true << 0 << ok;
        QTest::newRow("c 1") << 200 << QByteArray(R"({"c":1,"d":{}})") << false << true << 0 << ok;
        QTest::newRow("c 11 empty d") << 200 << QByteArray(R"({"c":11,"d":{}})") << false << true << 0 << ok;
        QTest::newRow("no c counts as 0")
            << 200 << QByteArray(R"({"m":"hello"})") << false << true << 0 << ok;
        QTest::newRow("c 1.0") << 200 << QByteArray(R"({"c":1.0})") << false << true << 0 << ok;
        // Digits sent as text count like the number: "11" is a success here, and "2" in the next
        // row is a refusal with code 2.
        QTest::newRow("c text 11") << 200 << QByteArray(R"({"c":"11"})") << false << true << 0 << ok;
        QTest::newRow("c text 2") << 200 << QByteArray(R"({"c":"2","m":"busy"})") << false << false << 2
                                  << QStringLiteral("busy");
        QTest::newRow("c 5 without m")
            << 200 << QByteArray(R"({"c":5})") << false << false << 5 << QStringLiteral("<none>");
        QTest::newRow("c 12 on 404") << 404 << QByteArray(R"({"c":12,"m":"again"})") << false << false << 12
                                     << QStringLiteral("again");
        QTest::newRow("negative c") << 200 << QByteArray(R"({"c":-3,"m":"x"})") << false << false << -3
                                    << QStringLiteral("x");
        // A number in m is turned into text, so 42 arrives as "42".
        QTest::newRow("m as number") << 200 << QByteArray(R"({"c":7,"m":42})") << false << false << 7
                                     << QStringLiteral("42");
        // A word must not be read as 0, which would make it a success. The rows for an empty text,
        // true, null and an object guard the same edge.
        QTest::newRow("c word") << 200 << QByteArray(R"({"c":"error","m":"x"})") << false << false << -1
                                << bad;
        QTest::newRow("c empty text") << 200 << QByteArray(R"({"c":""})") << false << false << -1 << bad;
        QTest::newRow("c true") << 200 << QByteArray(R"({"c":true})") << false << false << -1 << bad;
        QTest::newRow("c null") << 200 << QByteArray(R"({"c":null})") << false << false << -1 << bad;
        QTest::newRow("c object") << 200 << QByteArray(R"({"c":{}})") << false << false << -1 << bad;
        // Valid JSON, but far outside the range of an int, so it is bad data and not a cut-off
        // code.
        QTest::newRow("c huge") << 200 << QByteArray(R"({"c":1e300})") << false << false << -1 << bad;
        QTest::newRow("list") << 200 << QByteArray("[1,2]") << false << false << -1 << bad;
        QTest::newRow("empty body") << 200 << QByteArray() << false << false << -1 << bad;
        QTest::newRow("html page") << 502 << QByteArray("<html><body>Bad Gateway</body></html>") << false
                                   << false << -1 << bad;
        // The bytes ff and fe cannot occur in UTF-8. They spoil the whole reply, although its c
        // alone would mean success.
        QTest::newRow("not utf-8") << 200 << QByteArray("{\"c\":0,\"m\":\"\xff\xfe\"}") << false << false
                                   << -1 << bad;
        // The body has to be an object; a lone 0 is not taken for c.
        QTest::newRow("bare number") << 200 << QByteArray("0") << false << false << -1 << bad;

        // Replies from outside have no envelope: an object is a success even with c 5, while a
        // list, an empty body or a page is bad data. Their success text differs too.
        const QString fine = QStringLiteral("请求成功");
        QTest::newRow("external object")
            << 200 << QByteArray(R"({"weatherinfo":{}})") << true << true << 0 << fine;
        QTest::newRow("external ignores c") << 200 << QByteArray(R"({"c":5})") << true << true << 0 << fine;
        QTest::newRow("external list") << 200 << QByteArray("[]") << true << false << -1 << bad;
        QTest::newRow("external empty") << 200 << QByteArray() << true << false << -1 << bad;
        QTest::newRow("external html") << 404 << QByteArray("<html></html>") << true << false << -1 << bad;
    }

    void replyBodies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, external);
        QFETCH(bool, success);
        QFETCH(int, code);
        QFETCH(QString, message);

        LoopbackHttpServer server;
        server.respondWith(status, body);
        Outcome out;
        auto service = probe(serverUrl(server), out, external);
        service->start();
        QVERIFY(settle(out));
        QTest::qWait(20); // a second block would have arrived by now
        // Exactly one block per request, whichever it is.
        QCOMPARE(out.successes + out.errors, 1);
        QCOMPARE(out.successes == 1, success);
        QVERIFY(out.onMainThread);
        if (success) {
            QVERIFY(out.parsedBeforeSuccess);
            QCOMPARE(out.message, std::optional<QString>(message));
        } else {
            // A reply that fails is not handed to the service for parsing, so no half-read result
            // is left on it.
            QVERIFY(!service->parsed);
            QCOMPARE(out.code, code);
            // Turns the table's marker back into an absent message before comparing.
            QCOMPARE(out.message,
                message == QStringLiteral("<none>") ? std::nullopt : std::optional<QString>(message));
        }
    }

    void queryBuilding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "u"
                               << "0123abcd"
                               << "u=0123abcd";
        QTest::newRow("unreserved kept") << "a"
                                         << "A-z.0_~"
                                         << "a=A-z.0_~";
        // The text is escaped byte by byte in UTF-8: each of the two characters takes three bytes,
        // which makes six escapes.
        QTest::newRow("chinese") << "location" << QStringLiteral("广州") << "location=%E5%B9%BF%E5%B7%9E";
        // An empty value keeps its name and "="; just an unset one drops the pair, as queryPairs
        // shows.
        QTest::newRow("empty value") << "location"
                                     << ""
                                     << "location=";
        // Unescaped, the "&" and "=" inside the value would start a second pair, u=evil, and "#"
        // would cut off the rest of the address. Escaped, they remain part of the value of a.
        QTest::newRow("no pair smuggling") << "a"
                                           << "x&u=evil#f?g"
                                           << "a=x%26u%3Devil%23f%3Fg";
        // A space becomes %20 and not "+", and a real plus becomes %2B, so the two cannot be
        // confused on the other side.
        QTest::newRow("space plus slash") << "n"
                                          << "a b+c/d"
                                          << "n=a%20b%2Bc%2Fd";
    }

    void queryBuilding()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QString base = QStringLiteral("http://h:1/p.do?");
        QCOMPARE(HttpInterface::appendGetParams(base, {{name, value}}), base + expected);
    }

    void queryPairs()
    {
        const QString base = QStringLiteral("http://h:1/p.do?");
        // Without pairs the address comes back unchanged, trailing "?" included.
        QCOMPARE(HttpInterface::appendGetParams(base, {}), base);
        QCOMPARE(
            HttpInterface::appendGetParams(base, {{"u", QStringLiteral("1")}, {"t", QStringLiteral("ios")}}),
            base + QStringLiteral("u=1&t=ios"));
        // An unset value leaves its pair out, and no "&" is left dangling.
        QCOMPARE(HttpInterface::appendGetParams(base,
                     {{"u", QStringLiteral("1")}, {"location", std::nullopt}, {"n", QStringLiteral("")}}),
            base + QStringLiteral("u=1&n="));
        // With the first pair left out, the next one must not start with "&": whether a separator
        // is needed depends on what was written, not on the place in the list.
        QCOMPARE(
            HttpInterface::appendGetParams(base, {{"location", std::nullopt}, {"n", QStringLiteral("")}}),
            base + QStringLiteral("n="));
    }

    // Two requests are needed: the first reply offers a cookie, and the second request would carry
    // it if the layer had kept it. The user agent comes from the screen/model setting, overridden
    // here with "iPad".
    void requestCarriesQueryAndUserAgentButNoCookie()
    {
        Settings::setOverride(QStringLiteral("screen/model"), QStringLiteral("iPad"));
        LoopbackHttpServer server;
        server.setResponder([](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response {
                200, R"({"c":0})", {{"Set-Cookie", "JSESSIONID=abc123; Path=/"}}, false};
        });
        for (int i = 0; i < 2; ++i) {
            Outcome out;
            auto service = probe(serverUrl(server), out);
            // Set between creation and start(), because the address is completed from the
            // parameters when the request goes out.
            service->params = RequestParams {{"u", QStringLiteral("x y")}, {"t", QStringLiteral("ios")}};
            service->start();
            QVERIFY(settle(out));
            QCOMPARE(out.successes, 1);
            // After the start url() gives the full address with the query, not the one passed in.
            QCOMPARE(*service->url(), serverUrl(server) + QStringLiteral("u=x%20y&t=ios"));
        }
        QCOMPARE(server.requests().size(), 2);
        for (const auto &request : server.requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.target, QByteArray("/zever/probe.do?u=x%20y&t=ios"));
            QCOMPARE(request.headers.value("user-agent"), QByteArray("iPad"));
            QVERIFY2(!request.headers.contains("cookie"), request.headers.value("cookie").constData());
        }
    }

    // No service sets these two, but the layer carries them through as its callers would expect.
    void sessionAndFormPost()
    {
        LoopbackHttpServer server;
        server.respondWith(200, R"({"c":0})");
        Outcome session;
        auto withSession = probe(serverUrl(server), session);
        withSession->setSessionId(QStringLiteral("s1"));
        withSession->start();
        QVERIFY(settle(session));
        QCOMPARE(server.requests().last().headers.value("cookie"), QByteArray("JSESSIONID=s1"));
        // The setter takes the bare id, while the getter gives the whole cookie text with its name
        // in front.
        QCOMPARE(withSession->sessionId(), std::optional<QString>(QStringLiteral("JSESSIONID=s1")));

        Outcome posted;
        auto form = probe(serverUrl(server), posted);
        // For a POST the parameters stay out of the address, so the target the server sees still
        // ends in its bare "?".
        form->setIsPostRequestMethod(true);
        form->params = RequestParams {{"u", QStringLiteral("1")}};
        form->start();
        QVERIFY(settle(posted));
        QCOMPARE(posted.successes, 1);
        QCOMPARE(server.requests().last().method, QByteArray("POST"));
        QCOMPARE(server.requests().last().target, QByteArray("/zever/probe.do?"));
        // The session was set on the first service; it must not leak into the request of another.
        QVERIFY(!server.requests().last().headers.contains("cookie"));
    }

    void silenceAndRefusal_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent server") << true;
        QTest::newRow("refused connection") << false;
    }

    void silenceAndRefusal()
    {
        QFETCH(bool, silent);
        // 10 s of silence, shortened for the test.
        TimeSource::setScale(0.05);
        // Created in both rows, but used as the request's target only in the silent one.
        LoopbackHttpServer server;
        server.setResponder([](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response r;
            r.silent = true;
            return r;
        });
        QString url = serverUrl(server);
        if (!silent) {
            // The listener is closed at the end of this block, before the request starts, which
            // leaves a port that refuses connections.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/zever/probe.do?").arg(closed.serverPort());
        }
        Outcome out;
        auto service = probe(url, out);
        // Started just before the request, so the time measured below covers the whole wait.
        QElapsedTimer clock;
        clock.start();
        service->start();
        QVERIFY(settle(out, 5000));
        QCOMPARE(out.errors, 1);
        QCOMPARE(out.code, -1);
        QCOMPARE(out.message, std::optional<QString>(QStringLiteral("链接服务器失败,请检查网络是否正常")));
        if (silent) {
            // One request reached the server, so a time-out is not followed by a silent retry.
            QCOMPARE(server.requests().size(), 1);
            // The scaled limit is 10 s × 0.05 = 500 ms. Asking for 400 leaves room for an inexact
            // timer, yet catches a request that fails at once.
            QVERIFY2(clock.elapsed() >= 400, "gave up before the time-out");
        }
    }

    // A redirect on the cloud's own host and port is still followed.
    void redirectOnTheSameHostIsFollowed()
    {
        LoopbackHttpServer server;
        server.setResponder([](const LoopbackHttpServer::Request &request) {
            // The Location has no host, so it resolves to the server that sent it. The two
            // requests counted below are the moved address and its target.
            if (request.target.startsWith("/zever/moved.do"))
                return LoopbackHttpServer::Response {302, "", {{"Location", "/zever/probe.do?"}}, false};
            return LoopbackHttpServer::Response {200, R"({"c":0})", {}, false};
        });
        Outcome out;
        auto service = probe(serverUrl(server, QStringLiteral("/zever/moved.do?")), out);
        service->start();
        QVERIFY(settle(out));
        QCOMPARE(out.successes, 1);
        QCOMPARE(server.requests().size(), 2);
    }

    void missingAddressFailsAtOnce_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::newRow("absent") << true;
        QTest::newRow("empty") << false;
    }

    // With no address there is nothing to send, and the error block runs inside start() itself.
    // The counts are therefore checked without settle(), and a caller must be ready for the block
    // before start() returns.
    void missingAddressFailsAtOnce()
    {
        QFETCH(bool, absent);
        Outcome out;
        auto service = probe(absent ? std::nullopt : std::optional<QString>(QStringLiteral("")), out);
        service->start();
        QCOMPARE(out.errors, 1);
        QCOMPARE(out.code, -1);
        QCOMPARE(out.message, std::optional<QString>(QStringLiteral("url有误")));
        QTest::qWait(20);
        QCOMPARE(out.errors + out.successes, 1);
    }

    // Unlike a missing address, one that is present but unusable ("%zz" is no valid escape) is
    // reported later, through the event loop, with the text used for a failed connection.
    void malformedAddressFailsLikeNoConnection()
    {
        Outcome out;
        auto service = probe(QStringLiteral("http://127.0.0.1:1/a b%zz"), out);
        service->start();
        QCOMPARE(out.errors + out.successes, 0);
        QVERIFY(settle(out));
        QCOMPARE(out.errors, 1);
        QCOMPARE(out.code, -1);
        QCOMPARE(out.message, std::optional<QString>(QStringLiteral("链接服务器失败,请检查网络是否正常")));
    }

    void blockRunsAfterStartReturnsAndOnlyOnce()
    {
        LoopbackHttpServer server;
        server.respondWith(200, R"({"c":0})");
        Outcome out;
        auto service = probe(serverUrl(server), out);
        service->start();
        // The event loop has not run since start(), so a caller can finish its own set-up before
        // the block comes.
        QCOMPARE(out.successes + out.errors, 0);
        service->start(); // a second start sends nothing more
        QVERIFY(settle(out));
        // Leaves time for a second request or block to appear before the counts are compared.
        QTest::qWait(50);
        QCOMPARE(out.successes, 1);
        QCOMPARE(server.requests().size(), 1);
    }

    // The local pointer is gone when the inner scope ends, so from then until the block has run
    // the request is what keeps the service alive. Callers may start a service and forget it.
    void requestKeepsServiceAliveUntilItsBlock()
    {
        LoopbackHttpServer server;
        server.respondWith(200, R"({"c":0})");
        Outcome out;
        std::weak_ptr<ProbeService> weak;
        {
            auto service = probe(serverUrl(server), out);
            weak = service;
            service->start();
        }
        QVERIFY(!weak.expired());
        QVERIFY(settle(out));
        QCOMPARE(out.successes, 1);
        // Once its block has run, nothing holds on to the service any more.
        QVERIFY(QTest::qWaitFor([&] { return weak.expired(); }, 2000));
    }

    // The screen that owns a request in flight goes: the request and its service go with it, even
    // one whose block holds the service, and no block runs.
    void goneContextEndsItsRequest_data()
    {
        QTest::addColumn<bool>("holdsItself");
        QTest::newRow("blocks that let the service go") << false;
        QTest::newRow("a block that holds its own service") << true;
    }
    // start(screen) ties the request to the screen's lifetime. The server stays silent, so nothing
    // but the deletion of the screen can end the request during the test.
    void goneContextEndsItsRequest()
    {
        QFETCH(bool, holdsItself);
        LoopbackHttpServer server;
        server.setResponder([](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response {200, {}, {}, true};
        });
        Outcome out;
        std::weak_ptr<ProbeService> weak;
        auto *screen = new QObject;
        {
            auto service = probe(serverUrl(server), out);
            // Replaces the block with one that owns its service: the service holds the block and
            // the block holds the service. Such a ring does not free itself; ending the request
            // has to break it.
            if (holdsItself)
                service->setOnSuccess([service, &out](HttpInterface *, const QString &) { ++out.successes; });
            weak = service;
            service->start(screen);
        }
        // Waits until the server has seen the request, so that it is truly in flight when the
        // screen is deleted and not merely queued.
        QTRY_COMPARE(server.requests().size(), 1);
        delete screen;
        // Checked without running the event loop in between: the service must be gone by the time
        // delete returns.
        QVERIFY(weak.expired());
        // A block still on its way would run in this time and be counted.
        QTest::qWait(200);
        QCOMPARE(out.successes + out.errors, 0);
    }

    // Requests still in flight when the program ends, with no screen to own them: they end with the
    // application object, and LeakSanitizer at the program's exit finds nothing of them.
    void requestsInFlightEndWithTheApplication()
    {
#ifndef __SANITIZE_ADDRESS__
        // Without the sanitizer a leak would leave no trace in the child, and the test would pass
        // whatever happened.
        QSKIP("only LeakSanitizer can tell: build with PURIFIER_SANITIZE=ON");
#endif
        // The leak check takes place when a process exits, so the case needs a process of its own.
        // The same program is started with the special argument, and a leak found there shows as
        // an exit code other than 0.
        QProcess child;
        // The sanitizer reports on standard error and the child prints its count on standard
        // output; merged, both appear in the message of a failed check.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kEndInFlight)});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // Makes sure the child really had both requests open; a clean exit without them would
        // prove nothing.
        QVERIFY2(output.contains("requests in flight: 2"), output.constData());
    }

    void blockHoldingItsServiceDoesNotLeak()
    {
        LoopbackHttpServer server;
        server.respondWith(200, R"({"c":0})");
        bool done = false;
        std::weak_ptr<ProbeService> weak;
        {
            // Created without blocks, because the block set next needs the pointer that exists
            // only after this call.
            auto service = ProbeService::create(serverUrl(server), nullptr, nullptr);
            // A screen that keeps its service in its own block, as callers reading results do.
            service->setOnSuccess(
                [service, &done](HttpInterface *, const QString &) { done = service != nullptr; });
            // Watches the service without holding it. Once the scope ends, the request and the
            // block are the owners left, and both have to let go after the block has run.
            weak = service;
            service->start();
        }
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return weak.expired(); }, 2000));
    }
};

// The child of requestsInFlightEndWithTheApplication: two requests to a server that never answers,
// one of them with a block that holds its own service, and the program ends while they wait.
int endWithRequestsInFlight(int argc, char **argv)
{
    // Declared first and so destroyed last: the Outcome and the server are already gone when the
    // application object takes the requests with it. They must therefore end without calling a
    // block, which would write into the dead Outcome.
    QCoreApplication app(argc, argv);
    LoopbackHttpServer server;
    server.setResponder([](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::Response {200, {}, {}, true};
    });
    Outcome out;
    // No pointer is kept here, so the request alone holds this service.
    probe(serverUrl(server), out)->start();
    auto holding = probe(serverUrl(server), out);
    // The second service is held by its own block as well, the ring that has to be broken at the
    // end.
    holding->setOnSuccess([holding](HttpInterface *, const QString &) {});
    holding->start();
    // Drops the last outside reference, so what frees the service now is the end of its request.
    holding.reset();
    // Both requests must have arrived before the program ends; otherwise exit code 1 tells the
    // parent that the situation was not reached.
    if (!QTest::qWaitFor([&] { return server.requests().size() == 2; }, 10000))
        return 1;
    // The parent searches the output for this text with the count 2, so the wording has to match
    // on both sides.
    std::printf("requests in flight: %d\n", int(server.requests().size()));
    return 0;
}

// Written out instead of using a Qt Test macro, because the child's argument has to be handled
// before Qt Test reads the command line. Each branch makes its own QCoreApplication, as a process
// may have just one at a time.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kEndInFlight) == 0)
        return endWithRequestsInFlight(argc, argv);
    QCoreApplication app(argc, argv);
    TestHttpInterface suite;
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_http_interface.moc"
