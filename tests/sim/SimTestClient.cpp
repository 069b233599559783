/*
 * Talks to the simulation as the app would and prepares a fresh simulation for each test. SimHttp
 * makes a blocking GET out of an asynchronous one, while RelayClient collects whatever the relay
 * sends as events arrive and cuts it into messages and packets. SimSuite starts the server first,
 * then makes the HTTP client from its port.
 */
#include "SimTestClient.h"

#include "SimServer.h"
#include "core/link/ReadJoiner.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QTest>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

SimHttp::SimHttp(quint16 port)
    : m_port(port)
{ }

QByteArray SimHttp::get(const QString &pathAndQuery, int timeoutMs, int *status)
{
    // The given text goes into the URL as it is, so callers must percent-encode it themselves.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery)));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_nam.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A nested event loop, not a blocking wait, so a server living in this process can go on
    // answering.
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Codes from ContentAccessDenied up mean the server did answer, as with a 404, so the body is
    // kept. Lower ones, such as a refused connection or a timeout, give an empty body.
    const QByteArray body
        = reply->error() == QNetworkReply::NoError || reply->error() >= QNetworkReply::ContentAccessDenied
        ? reply->readAll()
        : QByteArray();
    reply->deleteLater();
    return body;
}

QJsonObject SimHttp::getJson(const QString &pathAndQuery)
{
    return QJsonDocument::fromJson(get(pathAndQuery)).object();
}

RelayClient::RelayClient(quint16 port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &RelayClient::read);
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    m_socket.waitForConnected(3000);
}

void RelayClient::send(const QString &text)
{
    sendRaw(text.toLatin1());
}

void RelayClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void RelayClient::read()
{
    // The relay sends its messages back to back: one read may hold several.
    QByteArray bytes = m_socket.readAll();
    while (!bytes.isEmpty()) {
        // Bare text runs up to the next line that opens an object: in "a\n{" the match is at 1, so
        // end is 2 and the line feed stays with the text. No match gives 0, and the rest is taken
        // whole.
        qsizetype end = bytes.startsWith('{') ? ReadJoiner::objectEnd(bytes) : bytes.indexOf("\n{") + 1;
        if (end <= 0)
            end = bytes.size();
        readMessage(bytes.left(end));
        bytes.remove(0, end);
    }
}

void RelayClient::readMessage(const QByteArray &bytes)
{
    reads.append(QString::fromLatin1(bytes));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject()) {
        for (const char *key : {"online", "data"}) {
            const QJsonArray array = doc.object().value(QLatin1String(key)).toArray();
            for (const QJsonValue &v : array)
                packets.append(v.toString());
        }
        return;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        // Splitting removed the line feed, so it is put back.
        if (!line.isEmpty())
            packets.append(QString::fromLatin1(line) + QLatin1Char('\n'));
    }
}

QStringList RelayClient::packetsWith(const QString &familyAndCode) const
{
    QStringList out;
    for (const QString &p : packets) {
        // In "$0SA0000T000S111" the first 12 characters are the head and S111 follows at 12.
        if (p.mid(12, 4) == familyAndCode)
            out.append(p);
    }
    return out;
}

void RelayClient::clear()
{
    reads.clear();
    packets.clear();
}

void SimSuite::initTestCase()
{
    Log::setSink([](const QString &) {});
}

void SimSuite::init()
{
    TimeSource::setScale(0.01); // also undoes a test's own scale
    simServer = std::make_unique<SimServer>();
    sim = simServer.get();
    QVERIFY(sim->start());
    QVERIFY(sim->addPurifier(kPurifier, QStringLiteral("广州")));
    httpClient = std::make_unique<SimHttp>(sim->httpPort());
    http = httpClient.get();
    appId = sim->registerPhone(QStringLiteral("phone-fixture"));
    QVERIFY(sim->bindToApp(kPurifier, appId));
}

void SimSuite::cleanup()
{
    // The client goes before the server it talks to.
    httpClient.reset();
    simServer.reset();
    sim = nullptr;
    http = nullptr;
}

void SimSuite::cleanupTestCase()
{
    Log::setSink({});
}
