#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ViewController;

// A storyboard: scenes by identifier and one initial scene. Screens register their scenes from their
// own source files, so the board knows every scene of the screens linked into the program:
//
//     // in MachineListViewController.cpp
//     REGISTER_SCENE("MainStoryboard", "MachineListViewController", MachineListViewController)
//     // the board's first scene, a navigation controller whose root is the device list
//     REGISTER_INITIAL_NAVIGATION_SCENE("MainStoryboard", "MainNavigation", MachineListViewController)
//
// For a scene that needs more than `new Class` use a factory:
//     static const SceneRegistrar reg("MainStoryboard", "Id", [] { return makeIt(); });
class Storyboard
{
public:
    using Factory = std::function<ViewController *()>;

    // The board of that name, or none when no scene registered for it.
    static Storyboard *storyboardWithName(const QString &name);
    static QStringList names();
    // A new screen of the scene with that identifier from whichever board registers it; none when none does.
    static ViewController *instantiateFromAnyBoard(const QString &identifier);

    QString name() const { return m_name; }
    // A new screen of the initial scene / of the scene with that identifier; none when there is none.
    ViewController *instantiateInitialViewController();
    ViewController *instantiateViewControllerWithIdentifier(const QString &identifier);
    QString initialIdentifier() const { return m_initial; }
    // In registration order.
    QStringList identifiers() const;

    static void registerScene(const QString &board, const QString &identifier, Factory factory, bool initial);

private:
    explicit Storyboard(const QString &name)
        : m_name(name)
    { }
    struct Scene
    {
        QString identifier;
        Factory factory;
    };
    QString m_name;
    QString m_initial;
    QList<Scene> m_scenes;
};

struct SceneRegistrar
{
    SceneRegistrar(
        const char *board, const char *identifier, Storyboard::Factory factory, bool initial = false);
};

#define PURIFIER_CONCAT_INNER(a, b) a##b
#define PURIFIER_CONCAT(a, b) PURIFIER_CONCAT_INNER(a, b)

#define REGISTER_SCENE(board, identifier, Class)                                                             \
    static const SceneRegistrar PURIFIER_CONCAT(sceneRegistrar_, __COUNTER__)(                               \
        board, identifier, []() -> ViewController * { return new Class(); });

#define REGISTER_INITIAL_NAVIGATION_SCENE(board, identifier, RootClass)                                      \
    static const SceneRegistrar PURIFIER_CONCAT(sceneRegistrar_, __COUNTER__)(                               \
        board, identifier, []() -> ViewController * { return new NavigationController(new RootClass()); },   \
        true);
