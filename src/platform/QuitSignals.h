#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a desktop session's log-out), SIGINT and SIGHUP end the app as closing its window does:
// the event loop quits, so that the app is told it terminates and what it handed to the disk writer
// is written before the process ends. A signal's default action would end the process at once
// and lose them.
//
// A second SIGTERM or SIGINT, while the app waits for the disk writer, ends the process at once.
//
// The handler itself only writes the signal's number to a socket pair (write() is safe in a signal
// handler, nothing of Qt is); the main thread's event loop reads it there and quits.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Once per process, after the application object is made; the handlers stay until the process ends.
    static void install();

private:
    QuitSignals(int readEnd, QObject *parent);
    void received();

    int m_readEnd;
    QSocketNotifier *m_notifier;
};
