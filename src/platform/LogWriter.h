#pragma once

#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

// Writes the log's lines to a file descriptor (standard error) from a thread of its own, many lines
// in one write: with a line for every record a busy relay brings, one write per line on the main
// thread cost more than all else the app did with the record.
//
// A line reaches the file within kGatherMs of being appended; the process's normal end (exit,
// return from main) writes what is pending first. Appending never waits, unless the file has fallen
// kMaxPending bytes behind (a pipe that nobody reads): then it waits as a direct write would.
class LogWriter
{
public:
    static constexpr int kGatherMs = 10;
    static constexpr qsizetype kBatch = 64 * 1024;
    static constexpr qsizetype kMaxPending = 4 * 1024 * 1024;

    // The process's writer to standard error; it lives until the process ends.
    static LogWriter &standardError();

    explicit LogWriter(int fd);
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // One line's bytes, its line feed included.
    void append(const QByteArray &line);
    // Returns once every line appended before the call is written (a line that another writer of
    // the same file writes at once comes after them).
    void flush();
    // Writes what is pending and ends the thread; later lines are written at once.
    void stop();

private:
    void run();
    void writeAll(const QByteArray &bytes) const;

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    QByteArray m_pending;
    // Bytes appended and bytes written since the start: a flush waits for the second to reach the first.
    qint64 m_appended = 0;
    qint64 m_written = 0;
    bool m_flushWanted = false;
    bool m_stopping = false;
    bool m_stopped = false;
    std::thread m_thread;
};
