#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What reaches Qt's message handler while one of these lives; the handler before it is put back at
// its end.
class HandledMessages
{
public:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    HandledMessages()
    {
        QMutexLocker lock(&store().mutex);
        store().messages.clear();
        m_previous = qInstallMessageHandler(&HandledMessages::handle);
    }
    ~HandledMessages() { qInstallMessageHandler(m_previous); }
    HandledMessages(const HandledMessages &) = delete;
    HandledMessages &operator=(const HandledMessages &) = delete;

    QList<Message> messages() const
    {
        QMutexLocker lock(&store().mutex);
        return store().messages;
    }
    // The texts of the warnings in one category, in the order they came.
    QStringList warnings(const QByteArray &category) const
    {
        QStringList texts;
        for (const Message &message : messages()) {
            if (message.type == QtWarningMsg && message.category == category)
                texts.append(message.text);
        }
        return texts;
    }

private:
    struct Store
    {
        QMutex mutex;
        QList<Message> messages;
    };
    static Store &store()
    {
        static Store s;
        return s;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QMutexLocker lock(&store().mutex);
        store().messages.append({type, QByteArray(context.category), text});
    }

    QtMessageHandler m_previous = nullptr;
};
