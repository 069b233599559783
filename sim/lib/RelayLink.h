#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpSocket>
#include <QTimer>

// One app's link to the relay. Reads line-ended packet texts; writes whole messages one at a time with a
// short pause between them, so that two messages never reach the app in one read (the app reads whatever
// arrives as one message).
class RelayLink : public QObject
{
    Q_OBJECT

public:
    explicit RelayLink(QTcpSocket *socket, QObject *parent = nullptr);

    // The app id learnt from the link's heartbeats and commands; "" until the first one.
    QString appId() const { return m_appId; }
    void setAppId(const QString &appId) { m_appId = appId; }

    // Queues one message (a JSON text or bare packet text) as it is, encoded as ISO Latin-1 where it can be.
    void send(const QString &message);
    // Queues bytes as they are (malformed-input tests).
    void sendRaw(const QByteArray &bytes);
    void abort();
    bool isOpen() const;

Q_SIGNALS:
    // One received line without its line feed.
    void lineReceived(RelayLink *link, const QString &line);
    void closed(RelayLink *link);

private:
    void readLines();
    void writeNext();

    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QString m_appId;
    QQueue<QByteArray> m_outgoing;
    QTimer m_gap;
    QElapsedTimer m_sinceWrite;
};
