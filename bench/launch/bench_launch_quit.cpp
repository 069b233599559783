// A first launch closed a while in, as a person closes the window: the app starts as its entry
// point does, its window is closed AFTER_MS after the start (`bench_launch_quit [AFTER_MS=2000]`)
// and the process ends as the app's does, once the disk writer has run what it was handed.
// bench/launch/slow_disk.sh (its "quit" mode) times it on a slow disk beside a quick one.
#include "core/app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const int after = argc > 1 ? std::max(0, std::atoi(argv[1])) : 2000;
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purifier"));
    Window window;
    AppDelegate delegate;
    delegate.setWindow(&window);
    Application::sharedApplication()->launch(&delegate, &window);
    QTimer::singleShot(after, Qt::PreciseTimer, &window, [&window] { window.close(); });
    return qtApp.exec();
}
