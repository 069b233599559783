#pragma once

#include "SimServer.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

inline const QString kPurifier = QStringLiteral("ZVAB12345678PASS");
inline const QString kOther = QStringLiteral("ZVCD87654321WXYZ");
inline constexpr int kWait = 3000;

// What the sim's suite uses to talk to it like the app would: plain HTTP GETs and a relay link that
// records every read and every packet text the reads carried.
class SimHttp : public QObject
{
    Q_OBJECT

public:
    explicit SimHttp(quint16 port);

    // GET of a path with its query; the reply body, waiting at most timeoutMs. Empty on failure.
    QByteArray get(const QString &pathAndQuery, int timeoutMs = 5000, int *status = nullptr);
    QJsonObject getJson(const QString &pathAndQuery);

private:
    quint16 m_port;
    QNetworkAccessManager m_nam;
};

class RelayClient : public QObject
{
    Q_OBJECT

public:
    explicit RelayClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QString &text);
    void sendRaw(const QByteArray &bytes);

    // Every read as it arrived, and the packet texts found in them: the elements of "online" and then
    // "data" of a JSON message, or the lines of bare packet text (each with its line feed).
    QStringList reads;
    QStringList packets;
    // Packets whose positions 12-15 are the given family and code.
    QStringList packetsWith(const QString &familyAndCode) const;
    void clear();

private:
    void read();
    void readMessage(const QByteArray &bytes);

    QTcpSocket m_socket;
};

// The base of the sim's suites: before each test a started simulation with one purifier (kPurifier,
// in 广州) bound to one registered app; timer minutes and firmware updates pass a hundred times faster.
class SimSuite : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<SimServer> simServer;
    std::unique_ptr<SimHttp> httpClient;
    SimServer *sim = nullptr;
    SimHttp *http = nullptr;
    QString appId;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
};
