#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The app's file writes, made on threads of their own so that the main thread never waits for the
// disk: flushing a file to the disk can take seconds on a loaded one, and a screen that waited for
// it would hold its frame as long.
//
// The writes of one file run one at a time, in the order they were handed over; each makes itself
// durable (an atomic replace, flushed before the rename). Writes of different files run at once,
// so that a slow disk costs the app's files one flush each side by side, not one after another (a
// quit that waits for three files waits for the slowest of them). A write given no file is a
// barrier: it runs once every write handed over before it has run and alone, and every write
// handed over after it waits for it. A process killed while writes run leaves each of their files
// the old file or the new one, whole; what was handed over and had not run yet is lost with it.
// Until a write has run, the file still holds what came before: whoever hands a value over answers
// its reads from memory until then.
//
// A write of a whole file that has not started yet is dropped when a later one of the same file is
// handed over: the file gets the later content only, once, in the later write's turn. The write
// under way is never stopped. So a burst of changes costs one write and sync per file, not one per
// change, and the queue holds at most one content of each file.
//
// The writer runs what it was handed before the application object is gone (QCoreApplication's
// post routines) and before the process ends normally (exit, return from main). After that, and in
// a process without an application object, a write runs on the calling thread before write()
// returns.
class DiskWriter
{
public:
    // `work` runs on a writer's thread, as a barrier, and says whether it wrote. `done`, when given,
    // then gets that answer on the main thread, unless a `context` was given and is gone by then.
    // Answers come in the order the writes ended: a file's in the order of handing.
    static void write(
        std::function<bool()> work, QObject *context = nullptr, std::function<void(bool written)> done = {});

    // The same for `work` that writes the whole of `file`: it takes the place of a write of that file
    // still waiting, whose `done` then gets this write's answer (before this one's own `done`).
    static void writeFile(const QString &file, std::function<bool()> work, QObject *context = nullptr,
        std::function<void(bool written)> done = {});

    // Waits until every write handed over so far has run (the app's end; tests that read the files).
    static void drain();
};
