#include "core/app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>

// Hands the app delegate to the application framework and runs it.
int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purifier"));
    Window window;
    AppDelegate delegate;
    delegate.setWindow(&window);
    Application::sharedApplication()->launch(&delegate, &window);
    return qtApp.exec();
}
