#include "platform/DiskWriter.h"

#include <QCoreApplication>
#include <QPointer>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Job
{
    std::function<bool()> work;
    std::function<void(bool)> done;
    QPointer<QObject> context;
    bool bound = false; // a context was given: `done` lives no longer than it
};

// Hands the answer to the main thread, where `done` runs if its context is still there.
void report(Job &job, bool written)
{
    if (!job.done)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        if (!job.bound || job.context)
            job.done(written);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [done = std::move(job.done), context = job.context, bound = job.bound, written] {
            if (!bound || context)
                done(written);
        },
        Qt::QueuedConnection);
}

class Writer
{
public:
    // False once the writer has stopped: the caller runs the job itself.
    bool hand(Job &job)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return false;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_wake.notify_one();
        return true;
    }

    void drain()
    {
        std::unique_lock lock(m_mutex);
        if (std::this_thread::get_id() == m_thread.get_id())
            return; // a write that waits for the writes after it would wait for ever
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

    // Runs what is queued, then ends the thread.
    void stop()
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        lock.unlock();
        m_wake.notify_one();
        if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            if (m_jobs.empty()) {
                m_idle.notify_all();
                return;
            }
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            lock.unlock();
            const bool written = job.work();
            report(job, written);
            job = Job();
            lock.lock();
            m_busy = false;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

Writer &writer()
{
    // Never destroyed: writes handed over while other static objects are torn down still run.
    static Writer *made = [] {
        auto *w = new Writer();
        std::atexit([] { writer().stop(); });
        return w;
    }();
    return *made;
}

void stopWithTheApplication()
{
    writer().stop();
}

} // namespace

void DiskWriter::write(std::function<bool()> work, QObject *context, std::function<void(bool)> done)
{
    Job job {std::move(work), std::move(done), context, context != nullptr};
    if (QCoreApplication::instance()) {
        static const bool registered = [] {
            qAddPostRoutine(stopWithTheApplication);
            return true;
        }();
        Q_UNUSED(registered)
        if (writer().hand(job))
            return;
    }
    const bool written = job.work();
    report(job, written);
}

void DiskWriter::drain()
{
    writer().drain();
}
