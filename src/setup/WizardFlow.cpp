/*
 * Moves the wizard along the navigation stack and carries the Wi-Fi values with it. A forward move
 * creates a screen by class name, sets the values and pushes it; a backward move looks for an
 * existing screen, sets the values and pops to it. Values travel as Qt properties, so this code
 * needs no header of the target screens.
 */
#include "setup/WizardFlow.h"

#include "core/ui/ScreenMoves.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"

#include <QMetaObject>

namespace WizardFlow {

namespace {

QString unqualified(const char *className)
{
    // Cuts at the last "::": for "setup::Page" it is found at 5, and mid(7) gives "Page".
    const QString name = QString::fromLatin1(className);
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

void setProperty(ViewController *screen, const char *name, const QVariant &value)
{
    // Checked first because QObject::setProperty() would quietly store an undeclared name as a
    // dynamic property, and a misspelt property would go unnoticed.
    if (screen->metaObject()->indexOfProperty(name) < 0) {
        Log::warn(QStringLiteral("%1 has no property %2")
                      .arg(unqualified(screen->metaObject()->className()), QString::fromLatin1(name)));
        return;
    }
    screen->setProperty(name, value);
}

ViewController *firstOfClass(NavigationController *navigation, const QString &className)
{
    for (ViewController *screen : navigation->viewControllers()) {
        if (isScreenOfClass(screen, className))
            return screen;
    }
    return nullptr;
}

} // namespace

bool isScreenOfClass(const ViewController *screen, const QString &className)
{
    if (!screen)
        return false;
    // Walks from the screen's own class up to QObject, so a subclass is found under its base's
    // name too. A class without Q_OBJECT reports the name of its nearest base that has it.
    for (const QMetaObject *meta = screen->metaObject(); meta; meta = meta->superClass()) {
        if (unqualified(meta->className()) == className)
            return true;
    }
    return false;
}

void setValues(ViewController *screen, const WizardValues &values)
{
    setProperty(screen, "ssid", values.ssid);
    setProperty(screen, "password", values.password);
    // An unset isConnect leaves the screen's value as it was, and spares screens without that
    // property a warning. The name and password are written even when empty.
    if (values.isConnect)
        setProperty(screen, "isConnect", *values.isConnect);
}

bool pushScreen(ViewController *from, const QString &className, const std::optional<WizardValues> &values)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation) {
        Log::warn(QStringLiteral("no navigation stack to push %1 on").arg(className));
        return false;
    }
    ViewController *screen = ScreenMoves::instantiate(className);
    if (!screen)
        return false;
    // Set before the push, so the screen already holds the values when it comes on display.
    if (values)
        setValues(screen, *values);
    navigation->pushViewController(screen, true);
    return true;
}

bool popToFirst(ViewController *from, const QString &className, const std::optional<WizardValues> &values)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    ViewController *target = navigation ? firstOfClass(navigation, className) : nullptr;
    if (!target)
        return false;
    if (values)
        setValues(target, *values);
    navigation->popToViewController(target, true);
    return true;
}

void popToFirstOrOne(ViewController *from, const QString &className)
{
    if (popToFirst(from, className))
        return;
    // popToFirst() also fails when there is no navigation stack, so the stack is looked up again
    // here.
    if (NavigationController *navigation = from ? from->navigationController() : nullptr)
        navigation->popViewController(true);
}

bool returnToStep3(ViewController *from)
{
    return popToFirst(from, QStringLiteral("Step_3_ViewController"));
}

} // namespace WizardFlow
