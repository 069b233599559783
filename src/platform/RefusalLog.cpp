#include "platform/RefusalLog.h"

#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QAbstractEventDispatcher>

namespace {
constexpr double kIntervalSeconds = 1.0;
} // namespace

RefusalLog::RefusalLog(const QString &what, QObject *owner, const QLoggingCategory &category)
    : QObject(owner)
    , m_what(what)
    , m_category(category)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RefusalLog::endInterval);
}

RefusalLog::~RefusalLog()
{
    if (m_count > 0)
        endInterval();
}

bool RefusalLog::admit()
{
    if (m_opened.isValid() && m_opened.elapsed() >= TimeSource::seconds(kIntervalSeconds))
        endInterval();
    if (!m_opened.isValid()) {
        m_opened.start();
        armTimer();
        return true;
    }
    ++m_count;
    return false;
}

void RefusalLog::endInterval()
{
    if (m_count == 0) {
        // A quiet interval: the next refusal is logged in full again.
        m_opened.invalidate();
        m_timer.stop();
        return;
    }
    Log::write(m_category,
        QStringLiteral("%1 refused: %2 more in the last %3 ms")
            .arg(m_what)
            .arg(m_count)
            .arg(m_opened.elapsed()));
    m_count = 0;
    m_opened.start();
    armTimer();
}

void RefusalLog::armTimer()
{
    // A thread that Qt did not start has no event dispatcher to run a timer.
    if (QAbstractEventDispatcher::instance(thread()))
        m_timer.start(TimeSource::seconds(kIntervalSeconds));
}
