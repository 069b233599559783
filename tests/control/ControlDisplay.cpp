/*
 * Turns what a control screen currently shows into a map of short texts and checks "aspect=value"
 * expectations against it. displayMismatches takes one map from controlDisplay and compares every
 * expectation with that same snapshot. Pictures are compared by image name, and no state is kept
 * between calls.
 */
#include "ControlDisplay.h"

#include "control/NewMainViewController.h"
#include "core/app/AppDelegate.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"

namespace {
QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString picture(Button *button)
{
    return button->backgroundImage(Button::Normal).name();
}

// "on" when the key shows its "_on" picture; the pressed picture must belong to the same state.
QString keyState(Button *button)
{
    // With a normal picture "x_on" the pressed one must be "x_on_press". If it is "x_off_press",
    // the result is "mismatched(x_on/x_off_press)", which equals neither "on" nor "off", so a row
    // expecting either fails and shows both names.
    const QString normal = picture(button);
    const QString pressed = button->backgroundImage(Button::Highlighted).name();
    if (pressed != normal + QStringLiteral("_press"))
        return QStringLiteral("mismatched(") + normal + QLatin1Char('/') + pressed + QLatin1Char(')');
    return onOff(normal.endsWith(QLatin1String("_on")));
}
} // namespace

QMap<QString, QString> controlDisplay(NewMainViewController *s)
{
    QMap<QString, QString> d;
    d[QStringLiteral("power")] = picture(s->cmdPowerBtn());
    // Two separate tests, because one hidden layer and one shown layer make both false, and that
    // case is reported as "mixed".
    const bool layersHidden = s->closePowerLayer1()->isHidden() && s->closePowerLayer2()->isHidden();
    const bool layersShown = !s->closePowerLayer1()->isHidden() && !s->closePowerLayer2()->isHidden();
    d[QStringLiteral("layers")] = layersHidden ? QStringLiteral("hidden")
        : layersShown                          ? QStringLiteral("shown")
                                               : QStringLiteral("mixed");
    BarButtonItem *menu = s->navigationItem()->rightBarButtonItem();
    d[QStringLiteral("menu")] = menu ? onOff(menu->isEnabled()) : QStringLiteral("none");
    d[QStringLiteral("smart")] = keyState(s->cmdSmartBtn());
    d[QStringLiteral("sleep")] = keyState(s->cmdSleepBtn());
    d[QStringLiteral("timer")] = keyState(s->cmdTimerBtn());
    d[QStringLiteral("lock")] = keyState(s->cmdLockBtn());
    d[QStringLiteral("dark")] = keyState(s->cmdDarkScreenBtn());
    // Wind and strainer report the picture name itself: keyState would turn "main_air_fun_3" into
    // "off" and lose the step. The pressed picture is therefore an aspect of its own, without a
    // pairing check.
    d[QStringLiteral("wind")] = picture(s->cmdWinSpeedBtn());
    d[QStringLiteral("windPressed")] = s->cmdWinSpeedBtn()->backgroundImage(Button::Highlighted).name();
    d[QStringLiteral("strainer")] = picture(s->cmdStrainerBtn());
    d[QStringLiteral("strainerPressed")] = s->cmdStrainerBtn()->backgroundImage(Button::Highlighted).name();
    d[QStringLiteral("rank")] = s->indoorAirRankLabel()->text();
    d[QStringLiteral("face")] = s->indoorAirRankImageView()->image().name();
    d[QStringLiteral("line")] = s->airRankimageviewOnclik()->image().name();
    // The flags are listed apart from the pictures, so a row can catch "smart=on" standing beside
    // "isOpenSmart=off".
    d[QStringLiteral("isOpenPower")] = onOff(s->isOpenPower());
    d[QStringLiteral("isOpenSmart")] = onOff(s->isOpenSmart());
    d[QStringLiteral("isOpenSleep")] = onOff(s->isOpenSleep());
    d[QStringLiteral("isOpenLock")] = onOff(s->isOpenLock());
    d[QStringLiteral("isOpenDrakScreen")] = onOff(s->isOpenDrakScreen());
    d[QStringLiteral("isOpenTimer")] = onOff(s->isOpenTimer());
    d[QStringLiteral("windSpeed")] = QString::number(s->windSpeed());
    d[QStringLiteral("machineAirStatus")] = QString::number(s->machineAirStatus());
    d[QStringLiteral("record")] = s->commandData() ? QStringLiteral("yes") : QStringLiteral("no");
    // Without an app delegate the key is absent, and a row naming it gets "no such aspect".
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        d[QStringLiteral("appTimer")] = onOff(app->isOpenTimer());
    return d;
}

QStringList displayMismatches(NewMainViewController *screen, const QStringList &expected)
{
    const QMap<QString, QString> shown = controlDisplay(screen);
    QStringList out;
    for (const QString &aspect : expected) {
        // Splits at the first '=', so a value may itself contain one. "smart=on" gives eq 5, key
        // "smart" and value "on".
        const qsizetype eq = aspect.indexOf(QLatin1Char('='));
        const QString key = aspect.left(eq);
        const QString want = aspect.mid(eq + 1);
        // Asked separately because value() returns an empty string for an absent key, which would
        // satisfy an expectation like "typo=".
        if (!shown.contains(key))
            out << key + QStringLiteral(": no such aspect");
        else if (shown.value(key) != want)
            out << key + QStringLiteral(": shows ") + shown.value(key) + QStringLiteral(", expected ") + want;
    }
    return out;
}
