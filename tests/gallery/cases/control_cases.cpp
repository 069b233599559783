// The control screen of one purifier: off, on in each mode, locked, and with each outdoor
// air-quality band, in the interface file the screen-variant rule picks for the profile.
#include "GalleryCase.h"

#include "control/NewMainViewController.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace {

// These follow the sixteen-character head of a record and fill positions 16 to 31 and 32 to 63.
// The status characters start at 64 only while the lengths stay 16 and 32.
const QString kMachineId = QStringLiteral("AB12CD34EF56PASS");
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");

// The defaults describe a purifier that is switched on, so a case sets just what differs. Widths
// are part of the format: the filter texts take three characters and the timer four. With "5" in
// pre instead of "005", hepa would start at 111 instead of 113.
struct Status
{
    char power = '1';
    char mode = '1';
    char wind = '2';
    char air = '1';
    char babyLock = 'p';
    QString pre = QStringLiteral("090");
    QString hepa = QStringLiteral("080");
    QString cto = QStringLiteral("070");
    QString timer = QStringLiteral("0000");
};

QString record(const Status &s)
{
    // Head, machine id and app id make 16 + 16 + 32 = 64 characters, which puts power at position
    // 64, mode at 65, wind at 66, air at 68 and babyLock at 71.
    QString text = QStringLiteral("$0MA0000T000A101") + kMachineId + kAppId;
    text += QChar::fromLatin1(s.power) + QChar::fromLatin1(s.mode) + QChar::fromLatin1(s.wind) + u'0'
        + QChar::fromLatin1(s.air) + u'0' + u'0' + QChar::fromLatin1(s.babyLock);
    // Zeros fill positions 72 to 108. After them pre lands at 109, hepa at 113, cto at 117 and
    // timer at 120, with the newline at 124.
    text = text.leftJustified(109, u'0');
    return text + s.pre + u'0' + s.hepa + u'0' + s.cto + s.timer + u'\n';
}

// The machine and its place are set before the push, because the screen sends its requests as it
// loads.
NewMainViewController *controlScreen(Window *window, const QString &place = QStringLiteral("广州市"))
{
    auto *list = new ViewController();
    list->setTitle(QStringLiteral("设备列表"));
    auto *nav = new NavigationController(list);
    window->setRootViewController(nav);
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(kMachineId);
    machine->setName(QStringLiteral("客厅"));
    machine->setLoc(place);
    auto *screen = new NewMainViewController(
        MainScreen::usesSmallScreenVariant() ? QStringLiteral("NewMainViewController_iPhone4") : QString());
    screen->setMachineId(kMachineId);
    screen->setMachine(machine);
    // The screen asks the cloud for its firmware and outdoor figures as it loads; here nobody answers.
    Settings::setOverride(QStringLiteral("cloud/httpPort"), 1);
    // The port override has to surround the push, during which the screen loads. It is cleared
    // straight afterwards so that it does not carry over into later cases.
    nav->pushViewController(screen, false);
    Settings::clearOverride(QStringLiteral("cloud/httpPort"));
    return screen;
}

// Feeds the screen through its own result handler, as a received message would, and then sets the
// outdoor figure directly, since no cloud answers here.
void show(NewMainViewController *screen, const Status &status, qint64 aqi = 68)
{
    screen->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), record(status)}});
    screen->setOutdoorAirStatus(aqi);
}

} // namespace

GALLERY_CASE("control_before_first_record")
{
    controlScreen(window);
}

// Only the power character changes; the record still carries mode 1, wind 2 and the filter values
// of a running purifier.
GALLERY_CASE("control_off")
{
    Status s;
    s.power = '0';
    show(controlScreen(window), s);
}

GALLERY_CASE("control_on_plain")
{
    show(controlScreen(window), Status());
}

GALLERY_CASE("control_on_smart")
{
    Status s;
    s.mode = '2';
    s.wind = '3';
    s.air = '2';
    show(controlScreen(window), s);
}

GALLERY_CASE("control_on_sleep")
{
    Status s;
    s.mode = '3';
    s.wind = '1';
    s.air = '3';
    show(controlScreen(window), s);
}

// The tail of this record reads "005", "0", "080", "0", "070", "0130": just the first filter is
// low, and the timer text is no longer all zeros.
GALLERY_CASE("control_locked_dark_timer_low_filter")
{
    Status s;
    s.babyLock = 's';
    s.timer = QStringLiteral("0130");
    s.pre = QStringLiteral("005");
    s.wind = '5';
    s.air = '5';
    show(controlScreen(window), s);
}

GALLERY_CASE("control_spent_filter")
{
    Status s;
    s.cto = QStringLiteral("000");
    s.air = '4';
    show(controlScreen(window), s);
}

// An empty place goes with a negative figure, where the other cases have a city and a positive
// index.
GALLERY_CASE("control_outdoor_unknown_place")
{
    show(controlScreen(window, QString()), Status(), -11);
}

GALLERY_CASE("control_outdoor_1_excellent")
{
    show(controlScreen(window), Status(), 30);
}

GALLERY_CASE("control_outdoor_2_good")
{
    show(controlScreen(window), Status(), 80);
}

GALLERY_CASE("control_outdoor_3_light")
{
    show(controlScreen(window, QStringLiteral("深圳市")), Status(), 120);
}

GALLERY_CASE("control_outdoor_4_moderate")
{
    show(controlScreen(window, QStringLiteral("乌鲁木齐市")), Status(), 180);
}

GALLERY_CASE("control_outdoor_5_heavy")
{
    show(controlScreen(window), Status(), 250);
}

GALLERY_CASE("control_outdoor_6_severe")
{
    show(controlScreen(window), Status(), 420);
}
