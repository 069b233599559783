#pragma once

#include <QObject>
#include <QString>

class AppDelegate;

// Opens one storyboard scene by name over the device list once the list is on screen, for the
// scenes no screen of the app opens (the older add-device pages, the access-point set-up, the
// earlier control screen): `purifier --scene NAME`.
class ScenePreview : public QObject
{
    Q_OBJECT

public:
    ScenePreview(AppDelegate *app, const QString &scene, QObject *parent = nullptr);

    // The value of "--scene NAME" or "--scene=NAME" among the arguments; empty without one.
    static QString sceneArgument(const QStringList &arguments);

private:
    void poll();

    AppDelegate *m_app;
    QString m_scene;
};
