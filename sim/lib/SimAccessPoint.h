#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// A purifier waiting in its access-point set-up: the TCP link the phone opens once it has joined
// the purifier's own Wi-Fi. It reads the Wi-Fi account packet ("P001": the home network's name and
// password after their two-digit lengths), answers "P101" with its id, and on the confirmation
// ("P003") leaves its access point for the home network: it closes the link, reports joined() and
// announces itself with "P106" on the app's set-up UDP port, from its own loopback address.
//
// It keeps the password it was given only in memory, for the test that asks; it is never logged.
class SimAccessPoint : public QObject
{
    Q_OBJECT

public:
    SimAccessPoint(const QString &machineId, QObject *parent = nullptr);
    ~SimAccessPoint() override;

    // Listens on host:port (port 0: any free one). False when it cannot.
    bool listen(const QHostAddress &host, quint16 port);
    quint16 port() const;
    QHostAddress host() const;
    QString machineId() const { return m_machineId; }

    // Where the "P106" announcements go (the app's set-up UDP port), how many and how far apart (ms
    // of TimeSource time).
    void setAnnounceTarget(const QHostAddress &host, quint16 port);
    quint16 announcePort() const { return m_announcePort; }
    void setAnnouncements(int count, int intervalMs);
    // A purifier that takes the account but never answers "P101" (a refusing or broken one).
    void setSilent(bool silent) { m_silent = silent; }

    QString receivedSsid() const { return m_ssid; }
    QString receivedPassword() const { return m_password; }
    bool hasJoined() const { return m_joined; }
    int announcementsSent() const { return m_announced; }

    // The packets of this exchange, as a purifier writes them.
    static QString answerPacket(const QString &code, const QString &machineId);

Q_SIGNALS:
    void accountReceived(const QString &ssid);
    void joined();
    void lineReceived(const QString &line);

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void handleLine(QTcpSocket *socket, const QString &line);
    void announce();

    QString m_machineId;
    QTcpServer *m_server;
    QUdpSocket *m_udp = nullptr;
    QHostAddress m_announceHost = QHostAddress::LocalHost;
    quint16 m_announcePort = 2525;
    int m_announceCount = 3;
    int m_announceIntervalMs = 1000;
    int m_announced = 0;
    bool m_silent = false;
    bool m_joined = false;
    QString m_ssid;
    QString m_password;
    QList<QPointer<QTcpSocket>> m_links;
};
