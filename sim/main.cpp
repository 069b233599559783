// purifier-sim: the simulated cloud service, relay and purifiers on 127.0.0.1, for the demo and for
// people and scripts that drive the app by hand. It prints "http 127.0.0.1:PORT" and
// "relay 127.0.0.1:PORT" on standard output once it listens.
#include "SimServer.h"
#include "platform/TimeSource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "purifier-sim: " << message << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("purifier-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated cloud service, relay and purifiers on 127.0.0.1. The admin endpoint lives below /sim/ "
        "on the HTTP port (see /sim/state)."));
    parser.addHelpOption();
    const QCommandLineOption httpPort(QStringLiteral("http-port"),
        QStringLiteral("HTTP port (0: any free port)."), QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption relayPort(QStringLiteral("relay-port"),
        QStringLiteral("Relay port (0: any free port)."), QStringLiteral("port"), QStringLiteral("8000"));
    const QCommandLineOption seed(
        QStringLiteral("seed"), QStringLiteral("JSON seed file."), QStringLiteral("file"));
    const QCommandLineOption failBinds(QStringLiteral("fail-binds"),
        QStringLiteral("The next N binds answer CODE (default 12)."), QStringLiteral("N[:CODE]"));
    const QCommandLineOption updateFails(QStringLiteral("update-fails"),
        QStringLiteral("The purifier's firmware update fails (repeatable)."), QStringLiteral("id"));
    const QCommandLineOption offline(QStringLiteral("offline"),
        QStringLiteral("The purifier starts offline (repeatable)."), QStringLiteral("id"));
    const QCommandLineOption httpDelay(
        QStringLiteral("http-delay"), QStringLiteral("Delay of every HTTP reply."), QStringLiteral("ms"));
    const QCommandLineOption relayDelay(QStringLiteral("relay-delay"),
        QStringLiteral("Delay of every purifier answer."), QStringLiteral("ms"));
    const QCommandLineOption withholdHttp(
        QStringLiteral("withhold-http"), QStringLiteral("Never answer HTTP requests."));
    const QCommandLineOption withholdRelay(
        QStringLiteral("withhold-relay"), QStringLiteral("Never send purifier answers."));
    const QCommandLineOption timeScale(QStringLiteral("time-scale"),
        QStringLiteral("Scale of every fixed interval (timer minutes, update time)."),
        QStringLiteral("factor"));
    parser.addOptions({httpPort, relayPort, seed, failBinds, updateFails, offline, httpDelay, relayDelay,
        withholdHttp, withholdRelay, timeScale});
    parser.process(app);

    quint16 http = 0;
    quint16 relay = 0;
    if (!parsePort(parser.value(httpPort), &http) || !parsePort(parser.value(relayPort), &relay))
        return fail(QStringLiteral("ports are numbers from 0 to 65535"));
    if (parser.isSet(timeScale)) {
        bool ok = false;
        const double scale = parser.value(timeScale).toDouble(&ok);
        if (!ok || scale <= 0)
            return fail(QStringLiteral("--time-scale takes a positive number"));
        TimeSource::setScale(scale);
    }

    SimServer sim;
    if (parser.isSet(seed)) {
        QString error;
        if (!sim.loadSeedFile(parser.value(seed), &error))
            return fail(error);
    }
    if (parser.isSet(failBinds)) {
        const QStringList parts = parser.value(failBinds).split(QLatin1Char(':'));
        bool countOk = false;
        bool codeOk = true;
        const int count = parts.value(0).toInt(&countOk);
        const int code = parts.size() > 1 ? parts.at(1).toInt(&codeOk) : 12;
        if (!countOk || !codeOk || parts.size() > 2)
            return fail(QStringLiteral("--fail-binds takes N or N:CODE"));
        sim.failNextBinds(count, code);
    }
    const QStringList failing = parser.values(updateFails);
    for (const QString &id : failing) {
        if (!sim.setUpdateFails(id))
            return fail(QStringLiteral("no purifier %1 for --update-fails").arg(id));
    }
    const QStringList offlineIds = parser.values(offline);
    for (const QString &id : offlineIds) {
        if (!sim.setOnline(id, false))
            return fail(QStringLiteral("no purifier %1 for --offline").arg(id));
    }
    if (parser.isSet(httpDelay))
        sim.setHttpReplyDelay(parser.value(httpDelay).toInt());
    if (parser.isSet(relayDelay))
        sim.setRelayReplyDelay(parser.value(relayDelay).toInt());
    sim.setHttpWithholdReplies(parser.isSet(withholdHttp));
    sim.setRelayWithholdReplies(parser.isSet(withholdRelay));

    if (!sim.start(http, relay))
        return fail(QStringLiteral("cannot listen on 127.0.0.1 (ports %1 and %2)").arg(http).arg(relay));
    QTextStream out(stdout);
    out << "http 127.0.0.1:" << sim.httpPort() << Qt::endl;
    out << "relay 127.0.0.1:" << sim.relayPort() << Qt::endl;
    return app.exec();
}
