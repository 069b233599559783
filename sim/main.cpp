// purifier-sim: the simulated cloud service, relay and purifiers on 127.0.0.1, for the demo and for
// people and scripts that drive the app by hand (options: SimCommandLine.h, admin endpoint: AdminApi.h).
#include "SimCommandLine.h"
#include "SimServer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "purifier-sim: " << message << Qt::endl;
    return 2;
}

// The control form: one admin request to a running simulation, its answer on standard output.
int control(QCoreApplication &app, const QUrl &url)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setTransferTimeout(5000);
    QNetworkReply *reply = nam.get(request);
    int status = 1;
    QObject::connect(reply, &QNetworkReply::finished, &app, [&] {
        const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QTextStream out(stdout);
        out << QString::fromUtf8(reply->readAll()) << Qt::endl;
        if (http == 0)
            QTextStream(stderr) << "purifier-sim: " << reply->errorString() << Qt::endl;
        status = http == 200 ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("purifier-sim"));

    SimCommandLine options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), &error))
        return fail(error);
    if (options.helpRequested) {
        QTextStream(stdout) << options.helpText;
        return 0;
    }
    if (!options.controlUrl.isEmpty())
        return control(app, options.controlUrl);

    SimServer sim;
    if (!options.apply(sim, &error))
        return fail(error);
    if (!sim.start(options.httpPort, options.relayPort))
        return fail(QStringLiteral("cannot listen on 127.0.0.1 (ports %1 and %2)")
                        .arg(options.httpPort)
                        .arg(options.relayPort));
    QTextStream out(stdout);
    out << "http 127.0.0.1:" << sim.httpPort() << Qt::endl;
    out << "relay 127.0.0.1:" << sim.relayPort() << Qt::endl;
    return app.exec();
}
