#include "setup/WizardFlow.h"

#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Transition.h"
#include "platform/View.h"

#include <QMetaObject>

namespace WizardFlow {

namespace {

const QString kMainStoryboard = QStringLiteral("MainStoryboard");

QString unqualified(const char *className)
{
    const QString name = QString::fromLatin1(className);
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

void setProperty(ViewController *screen, const char *name, const QVariant &value)
{
    if (screen->metaObject()->indexOfProperty(name) < 0) {
        Log::write(QStringLiteral("%1 has no property %2")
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

ViewController *instantiateInitial()
{
    Storyboard *board = Storyboard::storyboardWithName(kMainStoryboard);
    ViewController *initial = board ? board->instantiateInitialViewController() : nullptr;
    if (!initial)
        Log::write(QStringLiteral("MainStoryboard has no initial scene"));
    return initial;
}

} // namespace

bool isScreenOfClass(const ViewController *screen, const QString &className)
{
    if (!screen)
        return false;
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
    if (values.isConnect)
        setProperty(screen, "isConnect", *values.isConnect);
}

ViewController *instantiate(const QString &className)
{
    ViewController *screen = Storyboard::instantiateFromAnyBoard(className);
    if (!screen)
        Log::write(QStringLiteral("no screen registered as %1").arg(className));
    return screen;
}

bool pushScreen(ViewController *from, const QString &className, const std::optional<WizardValues> &values)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation) {
        Log::write(QStringLiteral("no navigation stack to push %1 on").arg(className));
        return false;
    }
    ViewController *screen = instantiate(className);
    if (!screen)
        return false;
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
    if (NavigationController *navigation = from ? from->navigationController() : nullptr)
        navigation->popViewController(true);
}

bool returnToStep3(ViewController *from)
{
    return popToFirst(from, QStringLiteral("Step_3_ViewController"));
}

namespace {
// A screen that already presents one presents nothing more; nothing is made for it then.
bool canPresent(ViewController *from)
{
    if (!from)
        return false;
    if (from->rootContainer()->presentedViewController()) {
        Log::write(QStringLiteral("the device list is already presented over the set-up screens"));
        return false;
    }
    return true;
}
} // namespace

bool goHome(ViewController *from)
{
    if (!canPresent(from))
        return false;
    ViewController *home = instantiateInitial();
    if (!home)
        return false;
    QWidget *view = from->view();
    Transition::fade(view->parentWidget() ? view->parentWidget() : view, kGoHomeFadeSeconds);
    from->presentViewController(home, false);
    return true;
}

bool goHomeWithoutFade(ViewController *from)
{
    if (!canPresent(from))
        return false;
    ViewController *home = instantiateInitial();
    if (!qobject_cast<NavigationController *>(home)) {
        delete home;
        return false;
    }
    from->presentViewController(home, true);
    return true;
}

} // namespace WizardFlow
