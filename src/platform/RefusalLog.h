#pragma once

#include "platform/Log.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Log lines about refused outside input (a datagram that is no reply, a message that is no answer)
// kept to a rate that a flood cannot raise: the first refusal after a quiet interval is logged in
// full by its caller, the ones after it within the interval only counted, and one line per interval
// gives their number. The interval is one second on the TimeSource.
//
// It belongs to the object that reads the input (its parent) and ends with it, writing any count
// still open. On a thread without an event loop the count is written at the next refusal after the
// interval, or at the end.
class RefusalLog : public QObject
{
    Q_OBJECT

public:
    // What is refused, as the count's line names it ("set-up datagrams"); the count goes in the
    // category of the layer that makes it.
    RefusalLog(
        const QString &what, QObject *owner, const QLoggingCategory &category = Log::PURIFIER_LOG_LAYER());
    ~RefusalLog() override;

    // One more refusal: true when its caller is to log it in full, false when it was only counted.
    bool admit();

private:
    void endInterval();
    void armTimer();

    QString m_what;
    const QLoggingCategory &m_category;
    QTimer m_timer;
    QElapsedTimer m_opened;
    qint64 m_count = 0;
};
