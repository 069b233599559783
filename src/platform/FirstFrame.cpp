#include "platform/FirstFrame.h"

#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> work;
};

QElapsedTimer g_paintedAt;
QList<Waiting> g_waiting;

// The settle time left from now; 0 once it has passed.
int remainingMs()
{
    return std::max<qint64>(0, TimeSource::seconds(FirstFrame::kSettleSeconds) - g_paintedAt.elapsed());
}

void runAfterSettling(const QPointer<QObject> &context, std::function<void()> work)
{
    if (!context)
        return;
    QTimer::singleShot(remainingMs(), context, std::move(work));
}

bool aMainWindowIsShown()
{
    const QList<Window *> windows = Window::windows();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const Window *w) { return !w->isOverlay() && w->isVisible() && !w->isMinimized(); });
}

} // namespace

void FirstFrame::afterFirstFrame(QObject *context, std::function<void()> work)
{
    // Decided at the next turn, so that a caller that shows its window after asking (the app
    // delegate's launch) is waited for.
    QTimer::singleShot(0, context, [context = QPointer<QObject>(context), work = std::move(work)]() mutable {
        if (isPainted())
            runAfterSettling(context, std::move(work));
        else if (aMainWindowIsShown())
            g_waiting.append({context, std::move(work)});
        else
            work();
    });
}

void FirstFrame::framePainted()
{
    if (isPainted())
        return;
    g_paintedAt.start();
    const QList<Waiting> waiting = std::exchange(g_waiting, {});
    for (const Waiting &w : waiting)
        runAfterSettling(w.context, w.work);
}

bool FirstFrame::isPainted()
{
    return g_paintedAt.isValid();
}

void FirstFrame::reset()
{
    g_paintedAt.invalidate();
    g_waiting.clear();
}
