#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpSocket>
#include <QTimer>

// One app's link to the relay. Reads line-ended packet texts; writes whole messages one at a time, with a
// pause between them when one is set (none: messages may reach the app back to back in one read, as they
// do from a busy relay).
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
    // Queues bytes as they are: a message encoded already, or malformed input for tests.
    void sendRaw(const QByteArray &bytes);
    // A message's text as send() puts it on the wire: ISO Latin-1 where it can be, else UTF-8.
    static QByteArray encode(const QString &message);
    // The same of a message given as UTF-8: text in ASCII is its own encoding and goes as it is.
    static QByteArray encodeUtf8(const QByteArray &message);
    void abort();
    bool isOpen() const;

    // Milliseconds between two messages (real time, not scaled).
    void setGap(int ms) { m_gapMs = qMax(0, ms); }
    // Faults: a stalled link reads and writes nothing more; a cut link writes the first half of its next
    // message and closes.
    void setStalled(bool stalled);
    void setCut(bool cut) { m_cut = cut; }
    // A link read once delivers the lines of its first read and closes, writing nothing.
    void setReadOnce(bool once) { m_readOnce = once; }
    bool readsOnce() const { return m_readOnce; }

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
    int m_gapMs = 25;
    bool m_stalled = false;
    bool m_cut = false;
    bool m_readOnce = false;
};
