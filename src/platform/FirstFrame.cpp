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
    bool settles = true; // waits the settle time after the frame, or only for the frame
};

QElapsedTimer g_paintedAt;
QList<Waiting> g_waiting;

// The settle time left from now; 0 once it has passed.
int remainingMs()
{
    return std::max<qint64>(0, TimeSource::seconds(FirstFrame::kSettleSeconds) - g_paintedAt.elapsed());
}

void runAfterFrame(const QPointer<QObject> &context, std::function<void()> work, bool settles)
{
    if (!context)
        return;
    QTimer::singleShot(settles ? remainingMs() : 0, context, std::move(work));
}

bool aMainWindowIsShown()
{
    const QList<Window *> windows = Window::windows();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const Window *w) { return !w->isOverlay() && w->isVisible() && !w->isMinimized(); });
}

} // namespace

namespace {

void whenPainted(QObject *context, std::function<void()> work, bool settles)
{
    // Decided at the next turn, so that a caller that shows its window after asking (the app
    // delegate's launch) is waited for.
    QTimer::singleShot(
        0, context, [context = QPointer<QObject>(context), work = std::move(work), settles]() mutable {
            if (FirstFrame::isPainted())
                runAfterFrame(context, std::move(work), settles);
            else if (aMainWindowIsShown())
                g_waiting.append({context, std::move(work), settles});
            else
                work();
        });
}

} // namespace

void FirstFrame::afterFirstFrame(QObject *context, std::function<void()> work)
{
    whenPainted(context, std::move(work), true);
}

void FirstFrame::onceFramePainted(QObject *context, std::function<void()> work)
{
    whenPainted(context, std::move(work), false);
}

void FirstFrame::framePainted()
{
    if (isPainted())
        return;
    g_paintedAt.start();
    const QList<Waiting> waiting = std::exchange(g_waiting, {});
    for (const Waiting &w : waiting)
        runAfterFrame(w.context, w.work, w.settles);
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
