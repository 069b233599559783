#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class View;

// Interface files by name. A screen's Designer file (resources/ui/ or next to its source; its root is a
// plain QWidget, the kit's classes are promoted widgets with header "platform/<Class>.h") is compiled by
// uic and registered under the name the screens load it by:
//
//     #include "ui_NewMainViewController_iPhone4.h"
//     REGISTER_INTERFACE_FILE("NewMainViewController_iPhone4", Ui::NewMainViewController_iPhone4)
//
// Loading builds a fresh view; the screen then takes its outlets by object name with outlet<T>(), which
// stops the program with a message when an outlet is missing, so a renamed widget cannot go unnoticed.
class InterfaceFile
{
public:
    using Setup = std::function<void(QWidget *root)>;

    // A new view built from the file, or none when no file of that name is registered.
    //
    // Loaded with an owner, every object of the file that carries the dynamic property
    // "ownerOutlet" (the name of one of the owner's properties) is set as that property of the
    // owner, as a file's connections to its owner are made. A declared property that cannot take
    // the object stops the program with a message, as a missing outlet does.
    static View *load(const QString &name, QObject *owner = nullptr);
    static bool exists(const QString &name);
    static QStringList names();
    static void registerFile(const QString &name, Setup setup);
};

struct InterfaceFileRegistrar
{
    InterfaceFileRegistrar(const char *name, InterfaceFile::Setup setup);
};

// The child of `root` with that object name and class.
template<class T> T *outlet(const QObject *root, const char *name)
{
    T *found = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        qFatal("interface file: missing outlet %s", name);
    return found;
}

#define PURIFIER_UI_CONCAT_INNER(a, b) a##b
#define PURIFIER_UI_CONCAT(a, b) PURIFIER_UI_CONCAT_INNER(a, b)

#define REGISTER_INTERFACE_FILE(name, UiClass)                                                               \
    static const InterfaceFileRegistrar PURIFIER_UI_CONCAT(interfaceRegistrar_, __COUNTER__)(                \
        name, [](QWidget *root) {                                                                            \
            UiClass ui;                                                                                      \
            ui.setupUi(root);                                                                                \
        });
