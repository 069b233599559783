#include "platform/DiskWriter.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Who is told how a write went: `done`, unless it was bound to a context that is gone.
struct Answer
{
    std::function<void(bool)> done;
    QPointer<QObject> context;
    bool bound = false; // a context was given: `done` lives no longer than it
};

struct Job
{
    std::function<bool()> work;
    QString file; // the whole file `work` writes, or empty: a later write of it takes this one's place
    std::vector<Answer> answers;
};

// Hands the answer to the main thread, where each `done` runs if its context is still there.
void report(Job &job, bool written)
{
    std::erase_if(job.answers, [](const Answer &answer) { return !answer.done; });
    if (job.answers.empty())
        return;
    auto tell = [answers = std::move(job.answers), written] {
        for (const Answer &answer : answers) {
            if (!answer.bound || answer.context)
                answer.done(written);
        }
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        tell();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(tell), Qt::QueuedConnection);
}

// Writes of different files at once, at most this many (the app writes three files).
constexpr size_t kMostAtOnce = 4;

class Writer
{
public:
    // False once the writer has stopped: the caller runs the job itself.
    bool hand(Job &job)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return false;
        Job replaced = takeWaiting(job.file);
        // The answers of the replaced write come first, as its write would have.
        job.answers.insert(job.answers.begin(), std::make_move_iterator(replaced.answers.begin()),
            std::make_move_iterator(replaced.answers.end()));
        m_jobs.push_back(std::move(job));
        // More writes waiting than threads free for them: one more thread, so that this one may run
        // beside those under way.
        if (m_resting < m_jobs.size() && m_threads.size() < kMostAtOnce)
            m_threads.emplace_back([this] { run(); });
        lock.unlock();
        m_wake.notify_all();
        return true; // `replaced` and the content it held go here, outside the lock
    }

    void drain()
    {
        if (t_writing)
            return; // a write that waits for the writes after it would wait for ever
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && m_running.empty(); });
    }

    // Runs what is queued, then ends the threads.
    void stop()
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        lock.unlock();
        m_wake.notify_all();
        if (t_writing)
            return;
        // No thread starts once stopping: the list is read without the lock.
        for (std::thread &thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    // The write of `file` still waiting, taken out of the queue (there is at most one); none for no file.
    Job takeWaiting(const QString &file)
    {
        if (file.isEmpty())
            return {};
        const auto waiting = std::find_if(
            m_jobs.begin(), m_jobs.end(), [&file](const Job &queued) { return queued.file == file; });
        if (waiting == m_jobs.end())
            return {};
        Job taken = std::move(*waiting);
        m_jobs.erase(waiting);
        return taken;
    }

    // The first write that may start now: one of a file with no write of it under way, ahead of any
    // barrier and beside no barrier; a barrier only when it is first and nothing runs.
    std::deque<Job>::iterator next()
    {
        const bool barrierRunning
            = std::find(m_running.cbegin(), m_running.cend(), QString()) != m_running.cend();
        if (barrierRunning)
            return m_jobs.end();
        for (auto job = m_jobs.begin(); job != m_jobs.end(); ++job) {
            if (job->file.isEmpty())
                return job == m_jobs.begin() && m_running.empty() ? job : m_jobs.end();
            if (std::find(m_running.cbegin(), m_running.cend(), job->file) == m_running.cend())
                return job;
        }
        return m_jobs.end();
    }

    void run()
    {
        t_writing = true;
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto job = next();
            if (job == m_jobs.end()) {
                if (m_stopping && m_jobs.empty())
                    return;
                ++m_resting;
                m_wake.wait(lock);
                --m_resting;
                continue;
            }
            Job taken = std::move(*job);
            m_jobs.erase(job);
            m_running.push_back(taken.file);
            lock.unlock();
            const bool written = taken.work();
            report(taken, written);
            const QString file = taken.file;
            taken = Job();
            lock.lock();
            m_running.erase(std::find(m_running.begin(), m_running.end(), file));
            // A write of the same file, or one behind a barrier, may start now.
            m_wake.notify_all();
            if (m_jobs.empty() && m_running.empty())
                m_idle.notify_all();
        }
    }

    static thread_local bool t_writing; // this thread is one of the writer's

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<QString> m_running; // the files of the writes under way; empty for a barrier
    size_t m_resting = 0; // threads waiting for a write they may start
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

thread_local bool Writer::t_writing = false;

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
    writeFile(QString(), std::move(work), context, std::move(done));
}

void DiskWriter::writeFile(
    const QString &file, std::function<bool()> work, QObject *context, std::function<void(bool)> done)
{
    Job job {std::move(work), file, {}};
    job.answers.push_back(Answer {std::move(done), context, context != nullptr});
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
