/*
 * Maps names to functions that fill a widget, and builds a new view from a name on request. Static
 * registrars fill the table before the screens ask for anything; load() then runs the function on
 * an empty View and, given an owner, hands it the objects that ask for it through their
 * "ownerOutlet" property.
 */
#include "platform/InterfaceFile.h"

#include "platform/View.h"

#include <QHash>
#include <QMetaProperty>
#include <QVariant>

namespace {

QHash<QString, InterfaceFile::Setup> &files()
{
    // Built at first use, because registrars in other source files may run before this file's own
    // statics are initialised.
    static QHash<QString, InterfaceFile::Setup> all;
    return all;
}

void connectOwnerOutlet(QObject *object, QObject *owner)
{
    const QString outlet = object->property("ownerOutlet").toString();
    if (outlet.isEmpty())
        return;
    const QByteArray property = outlet.toLatin1();
    // setProperty() also returns false when it sets a dynamic property, so false means failure
    // only for a declared one.
    const bool declared = owner->metaObject()->indexOfProperty(property.constData()) >= 0;
    // A dynamic property when the owner declares none: the owner reads it back as a QObject.
    if (!owner->setProperty(property.constData(), QVariant::fromValue(object)) && declared)
        qFatal("interface file: owner outlet %s cannot take %s", property.constData(),
            object->metaObject()->className());
}

void connectOwnerOutlets(QObject *root, QObject *owner)
{
    connectOwnerOutlet(root, owner);
    // findChildren() searches the whole tree but leaves out the root, hence the separate call
    // above.
    for (QObject *object : root->findChildren<QObject *>())
        connectOwnerOutlet(object, owner);
}

} // namespace

View *InterfaceFile::load(const QString &name, QObject *owner)
{
    auto it = files().find(name);
    if (it == files().end())
        return nullptr;
    auto *root = new View();
    // Set before the setup runs: uic's setupUi() names the root only if it has no name yet. The
    // view has no parent, so the caller takes it over.
    root->setObjectName(name);
    (*it)(root);
    if (owner)
        connectOwnerOutlets(root, owner);
    return root;
}

bool InterfaceFile::exists(const QString &name)
{
    return files().contains(name);
}

QStringList InterfaceFile::names()
{
    QStringList out = files().keys();
    out.sort();
    return out;
}

void InterfaceFile::registerFile(const QString &name, Setup setup)
{
    // insert() would silently replace the earlier entry.
    if (files().contains(name))
        qFatal("interface file %s registered twice", qPrintable(name));
    files().insert(name, std::move(setup));
}

InterfaceFileRegistrar::InterfaceFileRegistrar(const char *name, InterfaceFile::Setup setup)
{
    InterfaceFile::registerFile(QString::fromUtf8(name), std::move(setup));
}
