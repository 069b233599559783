#pragma once

#include <QString>
#include <functional>

// Writes that failed, tried again. What the app holds in memory is the truth until it is on the
// disk: an owner whose write of a whole file failed (a full disk, an I/O error) keeps the content
// waiting, answers its reads from it, and schedules its retry here; the retry hands the content to
// the disk writer again, and fails into another retry, until it lands.
//
// A retry runs `interval()` after it was scheduled (the setting disk/retrySeconds, 5 s by
// default), and, if the application ends first, as the application ends: once, before the disk
// writer stops, so that the writer still runs what it hands over. Each file has at most one retry
// waiting: a later schedule() of the file, or cancel(), takes the place of the one before.
//
// Retries are timed on the main thread, by timers bound to an object that is a child of the
// application object: they go with it, never after it. Without an application object nothing is
// scheduled (no event loop would run it): the owner's next write of the file carries the content.
class WriteRetry
{
public:
    // On the main thread.
    static void schedule(const QString &file, std::function<void()> retry);
    static void cancel(const QString &file);

    // Milliseconds from a failed write to its retry.
    static int interval();
};
