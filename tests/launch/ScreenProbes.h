#pragma once

#include "core/app/AppTools.h"
#include "core/model/Machine.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// What the end-to-end suites of the list, its editing and the menu look at and press.
namespace ScreenProbes {

inline void press(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The first visible widget of that class anywhere (an alert card, an action sheet).
template<class T> T *shown()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The name the local store holds for the purifier; "(none)" when it holds no such purifier.
inline QString storedName(const QString &id)
{
    const MachineListPtr stored = AppTools::getMachineToLocal();
    for (const MachinePtr &m : stored ? *stored : MachineList {}) {
        if (m->machineUUID() == id)
            return m->name().value_or(QString());
    }
    return QStringLiteral("(none)");
}

} // namespace ScreenProbes
