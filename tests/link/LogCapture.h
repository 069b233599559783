#pragma once

#include "platform/Log.h"

#include <QStringList>

// Collects every log line for as long as it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Log::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture() { Log::setSink({}); }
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
};
