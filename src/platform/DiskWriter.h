#pragma once

#include <QObject>
#include <functional>

// The app's file writes, made on a thread of their own so that the main thread never waits for the
// disk: flushing a file to the disk can take seconds on a loaded one, and a screen that waited for
// it would hold its frame as long.
//
// Writes run one at a time in the order they were handed over; each makes itself durable (an atomic
// replace, flushed before the rename). A process killed while one runs leaves the old file or the
// new one, whole; what was handed over and had not run yet is lost with it. Until a write has run,
// the file still holds what came before: whoever hands a value over answers its reads from memory
// until then.
//
// The writer runs what it was handed before the application object is gone (QCoreApplication's
// post routines) and before the process ends normally (exit, return from main). After that, and in
// a process without an application object, a write runs on the calling thread before write()
// returns.
class DiskWriter
{
public:
    // `work` runs on the writer's thread and says whether it wrote. `done`, when given, then gets
    // that answer on the main thread, unless a `context` was given and is gone by then.
    static void write(
        std::function<bool()> work, QObject *context = nullptr, std::function<void(bool written)> done = {});

    // Waits until every write handed over so far has run (the app's end; tests that read the files).
    static void drain();
};
