/*
 * Creates the Qt application before any window, launches the delegate with the main window, adds a
 * preview scene if the arguments name one, then runs the event loop.
 */
#include "ScenePreview.h"
#include "core/app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/QuitSignals.h"
#include "platform/Window.h"

#include <QApplication>

// Hands the app delegate to the application framework and runs it.
int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purifier"));
    QuitSignals::install();
    Window window;
    // Declared after the window, so it is destroyed before the window it was given.
    AppDelegate delegate;
    delegate.setWindow(&window);
    Application::sharedApplication()->launch(&delegate, &window);
    const QString scene = ScenePreview::sceneArgument(QApplication::arguments());
    if (!scene.isEmpty())
        new ScenePreview(&delegate, scene, &delegate);
    return qtApp.exec();
}
