/*
 * Turns what the control screen shows into a map of named texts and compares it with expected
 * "aspect=value" entries. Small helpers read one kind of view each, shown() gathers them into one
 * snapshot, and earlierMismatches() does the comparing. Nothing is kept between calls, so a test
 * can poll until the returned list is empty. The screen must contain the views looked up by name,
 * since the results are used directly.
 */
#include "EarlierDisplay.h"

#include "control/MainViewController.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <QMap>

namespace {
using Touch = MainViewController::Touch;

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Reads a readout cell by cell in subview order, one character per picture. Cells showing nothing,
// shuzi_1, shuzi_2, xiaoshudian and shuzi_0 give "_12.0"; an unknown picture gives "?", so it
// cannot pass for a digit. The container may hold only ImageViews.
QString cells(MainViewController *s, const char *container)
{
    QString out;
    for (QWidget *child : s->view()->findChild<View *>(QString::fromLatin1(container))->subviews()) {
        const QString name = qobject_cast<ImageView *>(child)->image().name();
        if (name.isEmpty())
            out += u'_';
        else if (name.startsWith(QLatin1String("shuzi_")))
            out += name.back();
        else if (name == QLatin1String("fuhao"))
            out += u'-';
        else if (name == QLatin1String("xiaoshudian"))
            out += u'.';
        else
            out += u'?';
    }
    return out;
}

QString text(MainViewController *s, const char *label)
{
    return s->view()->findChild<Label *>(QString::fromLatin1(label))->text();
}

ImageView *image(MainViewController *s, const char *name)
{
    return s->view()->findChild<ImageView *>(QString::fromLatin1(name));
}

// A hidden icon reads "hidden" whatever picture it still holds, so the picture counts only while
// it can be seen.
QString alert(MainViewController *s, const char *name)
{
    ImageView *icon = image(s, name);
    return icon->isHidden() ? QStringLiteral("hidden") : icon->image().name();
}

// The keys are the aspect names that test rows may use; renaming one here breaks the rows that
// name it.
QMap<QString, QString> shown(MainViewController *s)
{
    QMap<QString, QString> d;
    d["tvoc"] = cells(s, "yhqtLayout");
    d["particle"] = cells(s, "yhfcLayout");
    d["humidity"] = cells(s, "shiduLayout");
    d["temperature"] = cells(s, "wenduLayout");
    d["cto"] = cells(s, "ctoLayout");
    d["hepa"] = cells(s, "hepaLayout");
    d["temperatureLabel"] = text(s, "wenduTextView");
    d["humidityLabel"] = text(s, "shiduTextView");
    d["rank"] = text(s, "airQualityLabel");
    d["ring"] = image(s, "airQualityImageView")->image().name();
    ImageView *windmill = image(s, "windmillImageView");
    d["windmill"] = onOff(windmill->isAnimating());
    d["pace"] = QString::number(windmill->animationDuration());
    d["number"] = image(s, "windmillNumberImageView")->image().name();
    d["windSpeed"] = QString::number(s->windSpeed());
    d["power"] = onOff(s->isPowerSupplyOpen());
    d["powerImage"] = s->view()
                          ->findChild<Button *>(QStringLiteral("powerSupplyButton"))
                          ->backgroundImage(Button::Normal)
                          .name();
    d["layers"]
        = s->view()->findChild<View *>(QStringLiteral("shutdownLayer"))->isHidden() ? "hidden" : "shown";
    d["smart"] = onOff(s->touchView(Touch::Auto).isLit());
    d["sleep"] = onOff(s->touchView(Touch::Sleep).isLit());
    // The aspect names differ from the touch names here: "timer" is the view called Ion, and
    // "lock" below is WindJQ.
    d["timer"] = onOff(s->touchView(Touch::Ion).isLit());
    d["isSelectIon"] = onOff(s->isSelectIon());
    d["mute"] = onOff(s->touchView(Touch::Mute).isLit());
    d["isSelectMute"] = onOff(s->isSelectMute());
    d["lock"] = onOff(s->touchView(Touch::WindJQ).isLit());
    d["tvocAlert"] = alert(s, "yhqtTiShi");
    d["particleAlert"] = alert(s, "yhfcTiShi");
    d["record"] = s->commandData() ? "yes" : "no";
    // What a lit view draws must be its pressed picture, and an unlit one its normal picture.
    for (Touch t : {Touch::Auto, Touch::Sleep, Touch::Ion, Touch::Mute, Touch::WindJQ}) {
        ImageView *picture = s->touchView(t).image();
        const QString drawn = picture->shownImage().name();
        const QString want
            = s->touchView(t).isLit() ? picture->highlightedImage().name() : picture->image().name();
        // An empty name is wrong even when both sides agree, or a view without a picture would
        // pass.
        if (drawn != want || drawn.isEmpty())
            d["drawn"] = QStringLiteral("wrong picture ") + drawn;
    }
    // Keeps a wrong picture noted by the loop and writes "ok" only if there was none.
    d.insert("drawn", d.value("drawn", QStringLiteral("ok")));
    d["timerImage"] = s->touchView(Touch::Ion).image()->shownImage().name();
    d["smartImage"] = s->touchView(Touch::Auto).image()->shownImage().name();
    d["sleepImage"] = s->touchView(Touch::Sleep).image()->shownImage().name();
    return d;
}
} // namespace

QStringList earlierMismatches(MainViewController *screen, const QStringList &expected)
{
    const QMap<QString, QString> d = shown(screen);
    QStringList out;
    for (const QString &entry : expected) {
        const QString aspect = entry.section(u'=', 0, 0);
        // Takes everything after the first "=", so a value that contains one stays whole.
        const QString want = entry.section(u'=', 1);
        // An unknown aspect is reported as a mismatch, so a misspelt name in a test row fails.
        if (!d.contains(aspect))
            out << aspect + QStringLiteral(": no such aspect");
        else if (d.value(aspect) != want)
            out << aspect + QStringLiteral(": ") + d.value(aspect) + QStringLiteral(", wanted ") + want;
    }
    return out;
}
