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
        Job replaced = takeWaiting(job.file);
        // The answers of the replaced write come first, as its write would have.
        job.answers.insert(job.answers.begin(), std::make_move_iterator(replaced.answers.begin()),
            std::make_move_iterator(replaced.answers.end()));
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_wake.notify_one();
        return true; // `replaced` and the content it held go here, outside the lock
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
