#include "platform/InterfaceFile.h"

#include "platform/View.h"

#include <QHash>

namespace {

QHash<QString, InterfaceFile::Setup> &files()
{
    static QHash<QString, InterfaceFile::Setup> all;
    return all;
}

} // namespace

View *InterfaceFile::load(const QString &name)
{
    auto it = files().find(name);
    if (it == files().end())
        return nullptr;
    auto *root = new View();
    root->setObjectName(name);
    (*it)(root);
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
    if (files().contains(name))
        qFatal("interface file %s registered twice", qPrintable(name));
    files().insert(name, std::move(setup));
}

InterfaceFileRegistrar::InterfaceFileRegistrar(const char *name, InterfaceFile::Setup setup)
{
    InterfaceFile::registerFile(QString::fromUtf8(name), std::move(setup));
}
