/*
 * A process-wide registry maps board names to boards, each a list of identifiers with the
 * factories that make their controllers. SceneRegistrar objects fill it through registerScene;
 * later lookups run the matching factory and mark the new controller with its board. The registry
 * owns the boards and hands out plain pointers. Registration order is kept beside the hash, which
 * has none, and decides the search across boards.
 */
#include "platform/Storyboard.h"

#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"

#include <QHash>
#include <memory>

namespace {

// A static inside a function, so registrars that are globals of other source files find it built,
// in whatever order those are initialised.
QHash<QString, std::shared_ptr<Storyboard>> &boards()
{
    static QHash<QString, std::shared_ptr<Storyboard>> all;
    return all;
}

QStringList &boardOrder()
{
    static QStringList order;
    return order;
}

void markStoryboard(ViewController *controller, Storyboard *board)
{
    if (!controller)
        return;
    controller->setStoryboard(board);
    // The factory may return a navigation controller already holding screens. These did not come
    // through a lookup of their own, so they are marked here.
    if (auto *nav = qobject_cast<NavigationController *>(controller)) {
        for (ViewController *child : nav->viewControllers())
            child->setStoryboard(board);
    }
}

} // namespace

Storyboard *Storyboard::storyboardWithName(const QString &name)
{
    auto it = boards().find(name);
    return it == boards().end() ? nullptr : it->get();
}

QStringList Storyboard::names()
{
    return boardOrder();
}

ViewController *Storyboard::instantiateInitialViewController()
{
    if (m_initial.isEmpty())
        return nullptr;
    return instantiateViewControllerWithIdentifier(m_initial);
}

ViewController *Storyboard::instantiateViewControllerWithIdentifier(const QString &identifier)
{
    for (const Scene &scene : std::as_const(m_scenes)) {
        if (scene.identifier == identifier) {
            // Runs at each call, so no controller is shared between callers. A null result is
            // passed on unmarked.
            ViewController *controller = scene.factory();
            markStoryboard(controller, this);
            return controller;
        }
    }
    Log::warn(QStringLiteral("storyboard ") + m_name + QStringLiteral(": no scene ") + identifier);
    return nullptr;
}

QStringList Storyboard::identifiers() const
{
    QStringList out;
    for (const Scene &scene : m_scenes)
        out.append(scene.identifier);
    return out;
}

ViewController *Storyboard::instantiateFromAnyBoard(const QString &identifier)
{
    for (const QString &name : names()) {
        Storyboard *board = storyboardWithName(name);
        // Asking first avoids a warning from each board that lacks the scene. Identifiers are
        // unique only within a board; the board registered first wins.
        if (board && board->identifiers().contains(identifier))
            return board->instantiateViewControllerWithIdentifier(identifier);
    }
    return nullptr;
}

void Storyboard::registerScene(const QString &board, const QString &identifier, Factory factory, bool initial)
{
    auto &all = boards();
    auto it = all.find(board);
    if (it == all.end()) {
        it = all.insert(board, std::shared_ptr<Storyboard>(new Storyboard(board)));
        boardOrder().append(board);
    }
    Storyboard &sb = **it;
    // Lookup takes the first match, so a second scene of the same name could never be reached; the
    // app stops instead.
    for (Scene &scene : sb.m_scenes) {
        if (scene.identifier == identifier) {
            qFatal("storyboard %s: scene %s registered twice", qPrintable(board), qPrintable(identifier));
        }
    }
    sb.m_scenes.append({identifier, std::move(factory)});
    if (initial) {
        // A board has at most one initial scene; with none, instantiateInitialViewController
        // returns null.
        if (!sb.m_initial.isEmpty())
            qFatal("storyboard %s: two initial scenes", qPrintable(board));
        sb.m_initial = identifier;
    }
}

SceneRegistrar::SceneRegistrar(
    const char *board, const char *identifier, Storyboard::Factory factory, bool initial)
{
    Storyboard::registerScene(
        QString::fromUtf8(board), QString::fromUtf8(identifier), std::move(factory), initial);
}
