#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class AppDelegate;

// Opens one storyboard scene by name over the device list once the list is on screen, for the
// scenes no screen of the app opens (the older add-device pages, the access-point set-up, the
// earlier control screen): `purifier --scene NAME`.
// The earlier control screen asks for the weather of the phone's city as it loads, and opened
// before the launch's position step has found one it would go without it for good. So that scene
// waits for the city too, but not for ever: a phone that finds no position still gets it
// kCityWaitSeconds after the list is up. The other scenes open as soon as the list is up (the
// access-point set-up reads the city only when it binds, long after).
class ScenePreview : public QObject
{
    Q_OBJECT

public:
    static constexpr double kCityWaitSeconds = 5.0;

    ScenePreview(AppDelegate *app, const QString &scene, QObject *parent = nullptr);

    // The value of "--scene NAME" or "--scene=NAME" among the arguments; empty without one.
    static QString sceneArgument(const QStringList &arguments);

private:
    void poll();

    AppDelegate *m_app;
    QString m_scene;
    // Since the device list came on screen; not started before.
    QElapsedTimer m_listShown;
};
