#include "platform/WriteRetry.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kDefaultSeconds = 5;

struct Retry
{
    std::function<void()> run;
    quint64 turn = 0; // which schedule() made it: a timer of an earlier one finds another
};

// The retries waiting, and the timers that run them: a child of the application object, so that
// no timer outlives the event loop that runs it. Made again for a later application object.
class Retries : public QObject
{
public:
    using QObject::QObject;

    void schedule(const QString &file, std::function<void()> run)
    {
        const quint64 turn = ++m_turns;
        m_waiting.insert(file, Retry {std::move(run), turn});
        QTimer::singleShot(WriteRetry::interval(), this, [this, file, turn] {
            const auto waiting = m_waiting.constFind(file);
            if (waiting == m_waiting.cend() || waiting->turn != turn)
                return;
            const std::function<void()> run = waiting->run;
            m_waiting.erase(waiting);
            run();
        });
    }

    void cancel(const QString &file) { m_waiting.remove(file); }

    // The application's end: each retry once, now.
    void runAll()
    {
        const QHash<QString, Retry> waiting = std::exchange(m_waiting, {});
        for (const Retry &retry : waiting)
            retry.run();
    }

private:
    QHash<QString, Retry> m_waiting;
    quint64 m_turns = 0;
};

QPointer<Retries> g_retries;

Retries *retries(bool make)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!g_retries && make) {
        g_retries = new Retries(app);
        // Once per application object: its post routines run as it ends, before its children go.
        qAddPostRoutine([] {
            if (g_retries)
                g_retries->runAll();
        });
    }
    return g_retries;
}

} // namespace

void WriteRetry::schedule(const QString &file, std::function<void()> retry)
{
    if (Retries *waiting = retries(true))
        waiting->schedule(file, std::move(retry));
}

void WriteRetry::cancel(const QString &file)
{
    if (Retries *waiting = retries(false))
        waiting->cancel(file);
}

int WriteRetry::interval()
{
    constexpr double kLongest = 24 * 3600;
    const double seconds = Settings::real(QStringLiteral("disk/retrySeconds"), kDefaultSeconds);
    return int(
        std::lround(1000 * (std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongest) : kDefaultSeconds)));
}
