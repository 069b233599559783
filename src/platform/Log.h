#pragma once

#include <QString>
#include <functional>

// The app's one debug-log line: free text, no levels.
//
// Every line is masked before it leaves: the pass (last 4 characters) of every purifier id,
// whether it stands alone or inside a packet header; every "pw" value in JSON or a query;
// the map service's access key ("ak="); and every value registered with addSecret().
// A Wi-Fi password must never be handed to it.
class Log
{
public:
    static void write(const QString &text);

    static QString mask(const QString &text);
    // A purifier id with its pass hidden: the first 12 characters and "****".
    static QString maskId(const QString &id);

    // A value (app password, access key) that must never appear in a log line.
    static void addSecret(const QString &secret);

    // Tests capture lines here; an empty function restores the default (qDebug).
    using Sink = std::function<void(const QString &line)>;
    static void setSink(Sink sink);
};
