/*
 * Polls from a single-shot timer until the device list is the current screen, then pushes the
 * requested storyboard scene on that list's navigation controller. Each poll either arms the next
 * timer or ends the object with deleteLater, so one instance opens at most one scene. m_listShown,
 * started by the first poll that finds the list, is the clock for the city wait.
 */
#include "ScenePreview.h"

#include "core/app/AppDelegate.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/ViewController.h"

#include <QTimer>

namespace {
constexpr int kPollMs = 100;

// The scenes that ask for the weather of the phone's city as they load. The forecast screen shows
// a record handed to it, not the city's, so it has nothing to wait for either.
bool showsCityWeather(const QString &scene)
{
    return scene == QStringLiteral("MainViewController");
}
} // namespace

ScenePreview::ScenePreview(AppDelegate *app, const QString &scene, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_scene(scene)
{
    QTimer::singleShot(kPollMs, this, &ScenePreview::poll);
}

QString ScenePreview::sceneArgument(const QStringList &arguments)
{
    // Starts at 1 because argument 0 is the program itself. A trailing "--scene" with nothing
    // after it matches neither form and gives an empty string.
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (argument == QStringLiteral("--scene") && k + 1 < arguments.size())
            return arguments.at(k + 1);
        if (argument.startsWith(QStringLiteral("--scene=")))
            return argument.mid(8);
    }
    return QString();
}

void ScenePreview::poll()
{
    auto *list = qobject_cast<ViewController *>(m_app->viewController());
    NavigationController *nav = list ? list->navigationController() : nullptr;
    if (!nav
        || QString::fromLatin1(list->metaObject()->className())
            != QStringLiteral("MachineListViewController")) {
        QTimer::singleShot(kPollMs, this, &ScenePreview::poll);
        return;
    }
    // Started once only: a restart on every poll would hold elapsed() near zero, and the wait for
    // a city would never run out.
    if (!m_listShown.isValid())
        m_listShown.start();
    const bool waits = showsCityWeather(m_scene) && !m_app->city();
    if (waits && m_listShown.elapsed() < TimeSource::seconds(kCityWaitSeconds)) {
        QTimer::singleShot(kPollMs, this, &ScenePreview::poll);
        return;
    }
    if (waits)
        Log::write(QStringLiteral("no city found yet: scene %1 opens without one").arg(m_scene));
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    ViewController *scene = board ? board->instantiateViewControllerWithIdentifier(m_scene) : nullptr;
    if (!scene) {
        Log::warn(QStringLiteral("no scene %1 in MainStoryboard; scenes: %2")
                      .arg(m_scene, board ? board->identifiers().join(QStringLiteral(", ")) : QString()));
        // Deferred, because this code runs inside the object's own slot.
        deleteLater();
        return;
    }
    nav->pushViewController(scene, true);
    deleteLater();
}
