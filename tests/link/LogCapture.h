/*
 * Installs a log sink that appends each line to a list under a mutex, since lines come from more
 * than one thread; the two queries then search that list by prefix or by substring.
 */
#pragma once

#include "platform/Log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Collects every log line for as long as it lives, the disk writer's thread's among them.
class LogCapture
{
public:
    LogCapture()
    {
        Log::setSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            lines << line;
        });
    }
    ~LogCapture() { Log::setSink({}); }
    // The sink holds this object's address, so a copy would receive no lines.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    int count(const QString &start) const
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }
    bool anyContains(const QString &part) const
    {
        for (const QString &line : lines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

    QStringList lines;

private:
    QMutex m_mutex;
};
