#pragma once

#include "HttpMessage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// A cloud on 127.0.0.1 that answers each request with a body a test chooses, and can hold answers
// back until the test releases them, so replies can be made to arrive in any order.
class ScriptedCloud : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        QByteArray body;
        bool held = false; // written only on release()
    };
    using Script = std::function<Answer(const HttpRequest &request)>;

    explicit ScriptedCloud(Script script, QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    // Writes the held answers whose request target contains the text.
    void release(const QString &targetPart);
    int heldCount() const { return int(m_held.size()); }

    // Every request target as sent ("/path?query").
    QStringList targets;

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        QString target;
        QByteArray body;
    };
    void accept();
    void read(QTcpSocket *socket);
    static void write(QTcpSocket *socket, const QByteArray &body);

    QTcpServer m_server;
    Script m_script;
    QList<Held> m_held;
};
