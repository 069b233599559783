// purifier-sim: the simulated cloud service, relay and purifiers on 127.0.0.1, for the demo and for
// people and scripts that drive the app by hand (options: SimCommandLine.h, admin endpoint: AdminApi.h).
#include "SimCommandLine.h"
#include "SimServer.h"
#include "SimStateFile.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_terminationPipe[2] = {-1, -1};

void onTermination(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminationPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that what follows it (the last write of the state) runs
// when a script stops the simulation.
void quitOnTermination(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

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
    std::unique_ptr<SimStateFile> state;
    if (!options.stateFile.isEmpty()) {
        state = std::make_unique<SimStateFile>(&sim, options.stateFile);
        if (!state->save())
            return fail(QStringLiteral("cannot write the state to %1").arg(options.stateFile));
        state->follow();
    }
    quitOnTermination(app);
    QTextStream out(stdout);
    out << "http 127.0.0.1:" << sim.httpPort() << Qt::endl;
    out << "relay 127.0.0.1:" << sim.relayPort() << Qt::endl;
    const int status = app.exec();
    if (state)
        state->save();
    return status;
}
