#include "platform/LogWriter.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

LogWriter &LogWriter::standardError()
{
    // Never destroyed: lines written while other static objects are torn down still have a writer.
    static LogWriter *writer = [] {
        auto *made = new LogWriter(STDERR_FILENO);
        std::atexit([] { standardError().stop(); });
        return made;
    }();
    return *writer;
}

LogWriter::LogWriter(int fd)
    : m_fd(fd)
    , m_thread([this] { run(); })
{ }

LogWriter::~LogWriter()
{
    stop();
}

void LogWriter::append(const QByteArray &line)
{
    std::unique_lock lock(m_mutex);
    if (m_stopped) {
        lock.unlock();
        writeAll(line);
        return;
    }
    m_drained.wait(lock, [this] { return m_pending.size() < kMaxPending || m_stopped; });
    const bool wasEmpty = m_pending.isEmpty();
    m_pending.append(line);
    m_appended += line.size();
    const bool full = m_pending.size() >= kBatch;
    lock.unlock();
    // The writer sleeps until there is something, then gathers for a moment: one wake-up a batch.
    if (wasEmpty || full)
        m_wake.notify_one();
}

void LogWriter::flush()
{
    std::unique_lock lock(m_mutex);
    if (m_stopped || m_written == m_appended)
        return;
    const qint64 target = m_appended;
    m_flushWanted = true;
    m_wake.notify_one();
    m_drained.wait(lock, [this, target] { return m_written >= target || m_stopped; });
}

void LogWriter::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void LogWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_pending.isEmpty() || m_stopping; });
        m_wake.wait_for(lock, std::chrono::milliseconds(kGatherMs),
            [this] { return m_pending.size() >= kBatch || m_flushWanted || m_stopping; });
        m_flushWanted = false;
        QByteArray bytes;
        bytes.swap(m_pending);
        if (m_stopping) {
            // Written before any line that comes after the stop, which goes straight out.
            writeAll(bytes);
            m_stopped = true;
            lock.unlock();
            m_drained.notify_all();
            return;
        }
        lock.unlock();
        m_drained.notify_all();
        writeAll(bytes);
        lock.lock();
        m_written += bytes.size();
        m_drained.notify_all();
    }
}

void LogWriter::writeAll(const QByteArray &bytes) const
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // nowhere to write: the lines are let go, as a closed standard error would
        data += written;
        left -= written;
    }
}
