#pragma once

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QString>
#include <functional>

// The app's one debug-log line: free text, at two levels. The routine lines are debug lines; a failure
// that the app survives (a damaged file kept aside, a move or a write refused, a reply refused, a
// request that failed) is a warning, so that QT_LOGGING_RULES ("purifier.*.debug=false") can keep
// the failures alone.
//
// Each layer writes through its own logging category ("purifier.platform", "purifier.core",
// "purifier.screens", "purifier.sim"; "purifier.app" for the program and the suites), so
// QT_LOGGING_RULES keeps or drops them as in any Qt program. A line that is dropped is never masked.
//
// Every kept line is masked before it leaves: the pass (last 4 characters) of every purifier id,
// whether it stands alone or inside a packet header; every "pw" value in JSON or a query;
// the map service's access key ("ak="); and every value registered with addSecret().
// A Wi-Fi password must never be handed to it. Control characters of a line (outside input brings
// NULs, escape sequences, line breaks) are written as escapes (\n, \x1b): one entry, one line.
namespace Log {

Q_DECLARE_LOGGING_CATEGORY(platform)
Q_DECLARE_LOGGING_CATEGORY(core)
Q_DECLARE_LOGGING_CATEGORY(screens)
Q_DECLARE_LOGGING_CATEGORY(sim)
Q_DECLARE_LOGGING_CATEGORY(app)
// Each layer's lines about every record and state a purifier sends ("purifier.core.records", ...):
// off unless QT_LOGGING_RULES turns them on ("*.records.debug=true"). A list of thousands of
// purifiers brings hundreds of records a second, and their lines would cost more than the records.
Q_DECLARE_LOGGING_CATEGORY(platformRecords)
Q_DECLARE_LOGGING_CATEGORY(coreRecords)
Q_DECLARE_LOGGING_CATEGORY(screensRecords)
Q_DECLARE_LOGGING_CATEGORY(simRecords)
Q_DECLARE_LOGGING_CATEGORY(appRecords)

void write(const QLoggingCategory &category, const QString &text);
// A failure the app survives, as a warning in the category (qCWarning): Qt's message handler gets
// it, after every line written before it.
void warn(const QLoggingCategory &category, const QString &text);

QString mask(const QString &text);
// A purifier id with its pass hidden: the first 12 characters and "****".
QString maskId(const QString &id);

// A long text (a reply body, a received message) as a log line may carry it: its first `length`
// characters (a few KiB unless told) and its whole length; a purifier id standing at the cut is
// left out rather than shown in part.
QString excerpt(const QString &text, qsizetype length = 4096);
// The same of UTF-8 text, of which only the head is decoded: a reply of megabytes is never made
// text whole for a line of a few KiB.
QString excerptUtf8(QByteArrayView text, qsizetype length = 4096);

// A value (app password, access key) that must never appear in a log line.
void addSecret(const QString &secret);

// Tests capture lines here, warnings with the rest; an empty function restores the default: standard
// error, as Qt's own handler prints a line with its default pattern ("purifier.core: text"), written
// in batches from a thread of the log's own (LogWriter), so a line reaches the file within a few
// milliseconds. Warnings go to Qt's message handler, once the lines before them are written.
using Sink = std::function<void(const QString &line)>;
void setSink(Sink sink);

// A line in the category of the layer being compiled: each layer's build names it
// (PURIFIER_LOG_LAYER). Internal to each file, so no two layers' definitions ever meet.
#ifndef PURIFIER_LOG_LAYER
#define PURIFIER_LOG_LAYER app
#endif
#define PURIFIER_LOG_JOIN_(layer, suffix) layer##suffix
#define PURIFIER_LOG_JOIN(layer, suffix) PURIFIER_LOG_JOIN_(layer, suffix)
inline namespace {
inline void write(const QString &text)
{
    Log::write(Log::PURIFIER_LOG_LAYER(), text);
}
inline void warn(const QString &text)
{
    Log::warn(Log::PURIFIER_LOG_LAYER(), text);
}
// Whether this layer's lines are kept: a line that is costly to build (a whole list dumped) asks
// first, so that nothing is built for a line that would be dropped.
inline bool keeps()
{
    return Log::PURIFIER_LOG_LAYER().isDebugEnabled();
}
// A line about one record or state a purifier sent, in this layer's records category; one built
// from the record asks keepsRecords() first.
inline void writeRecord(const QString &text)
{
    Log::write(Log::PURIFIER_LOG_JOIN(PURIFIER_LOG_LAYER, Records)(), text);
}
inline bool keepsRecords()
{
    return Log::PURIFIER_LOG_JOIN(PURIFIER_LOG_LAYER, Records)().isDebugEnabled();
}
} // namespace

} // namespace Log
