// Start-up to the first frame, as a whole process: `app` starts the app as its entry point does and
// ends at the device list's first paint; `bare` shows a plain Qt Widgets window of the same size and
// ends at its first paint. bench/launch/startup.sh runs both several times and prints the ratio.
#include "core/app/AppDelegate.h"
#include "launch/MachineListViewController.h"
#include "platform/Application.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool isDeviceList(QObject *object)
{
    for (auto *widget = qobject_cast<QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<View *>(widget)) {
            if (qobject_cast<MachineListViewController *>(view->owningController()))
                return true;
        }
    }
    return false;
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
        if (event->type() == QEvent::Paint && m_painted(watched)) {
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    bool (*m_painted)(QObject *);
};

} // namespace

int main(int argc, char *argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    QApplication qtApp(argc, argv);
    if (bare) {
        FirstFrame first([](QObject *object) { return object->isWidgetType(); });
        qtApp.installEventFilter(&first);
        QWidget window;
        window.resize(320, 568);
        window.show();
        return qtApp.exec();
    }
    FirstFrame first(&isDeviceList);
    qtApp.installEventFilter(&first);
    QApplication::setApplicationName(QStringLiteral("purifier"));
    Window window;
    AppDelegate delegate;
    delegate.setWindow(&window);
    Application::sharedApplication()->launch(&delegate, &window);
    return qtApp.exec();
}
