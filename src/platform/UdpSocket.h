#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QUdpSocket;

// A UDP socket with the callbacks of a run-loop socket library, on top of QUdpSocket: bind,
// broadcast, send to a host and port, and receive once receiving has begun.
// Sends are reported from the event loop, never from inside sendData().
class UdpSocket : public QObject
{
    Q_OBJECT

public:
    explicit UdpSocket(QObject *parent = nullptr);
    ~UdpSocket() override;

    // Binds to the port on every address (0: any free port), shared with other listeners of it.
    bool bindToPort(quint16 port, QString *error = nullptr);
    bool enableBroadcast(bool enable, QString *error = nullptr);
    // From now on every datagram is reported by didReceiveData().
    bool beginReceiving(QString *error = nullptr);
    void sendData(const QByteArray &bytes, const QString &host, quint16 port, int tag = 0);
    void close();

    bool isClosed() const;
    quint16 localPort() const;

Q_SIGNALS:
    void didReceiveData(const QByteArray &data, const QString &host, quint16 port);
    void didSendData(int tag);
    void didNotSendData(int tag, const QString &error);
    void didClose(const QString &error);

private:
    void readPending();

    QUdpSocket *m_socket = nullptr;
    bool m_receiving = false;
};
