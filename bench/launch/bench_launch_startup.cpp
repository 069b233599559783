// Start-up to the populated device list, as a whole process: the app starts as its entry point does
// and the process ends once the list has painted the rows of its purifiers (`bench_launch_startup
// [ROWS=3]`). bench/launch/startup.sh runs it beside bench_launch_bare and prints the ratios.
// At that paint it prints "painted NS KB ROWS": the wall clock (CLOCK_REALTIME, in nanoseconds, as
// `date +%s%N` gives it), the peak resident memory so far and the rows the list holds then, so
// that a script can tell the launch to the rows from whatever the event loop still runs before
// the process ends, and what the list showed.
#include "core/app/AppDelegate.h"
#include "launch/MachineListViewController.h"
#include "platform/Application.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

int g_rows = 3;
// The rows the list held at the paint that ends the process.
int g_shown = 0;

// A row of the device list painted while the list has all the rows it waits for.
bool isPopulatedRow(QObject *object)
{
    auto *cell = qobject_cast<TableViewCell *>(object);
    if (!cell)
        return false;
    for (QWidget *widget = cell->parentWidget(); widget; widget = widget->parentWidget()) {
        auto *view = qobject_cast<View *>(widget);
        auto *list = view ? qobject_cast<MachineListViewController *>(view->owningController()) : nullptr;
        if (list) {
            TableView *table = list->tableView();
            if (!table || table->numberOfRowsInSection(0) < g_rows || table->needsReload()
                || table->visibleCells().size() < qMin(g_rows, 6))
                return false;
            g_shown = table->numberOfRowsInSection(0);
            return true;
        }
    }
    return false;
}

// The peak resident memory of the process so far, in KiB (Linux); -1 when unknown.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Ends the process at the first paint of what `painted` accepts; nothing is torn down, in either mode.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(bool (*painted)(QObject *))
        : m_painted(painted)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_painted(watched))
            return false;
        if (!m_stamped) {
            m_stamped = true;
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("painted %lld %ld %d\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                peakKiB(), g_shown);
        }
        // Once that paint is over: the process ends when the frame is drawn.
        QTimer::singleShot(0, qApp, [] {
            std::fflush(stdout);
            _exit(0);
        });
        return false;
    }

private:
    bool (*m_painted)(QObject *);
    bool m_stamped = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1)
        g_rows = std::max(1, std::atoi(argv[1]));
    QApplication qtApp(argc, argv);
    FirstFrame first(&isPopulatedRow);
    qtApp.installEventFilter(&first);
    QApplication::setApplicationName(QStringLiteral("purifier"));
    Window window;
    AppDelegate delegate;
    delegate.setWindow(&window);
    Application::sharedApplication()->launch(&delegate, &window);
    return qtApp.exec();
}
