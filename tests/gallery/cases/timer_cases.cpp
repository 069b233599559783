// The switch-off timer and filter-life screens in each of their states, on a stack over a list and a
// control screen as the app shows them.
#include "GalleryCase.h"

#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "core/app/AppDelegate.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString kMachineId = QStringLiteral("AB12CD34EF56PASS");
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");

ViewController *plainScreen(const QString &title)
{
    auto *screen = new ViewController();
    screen->setTitle(title);
    return screen;
}

// Leaves two plain screens on the stack, the list and the control screen, so a screen pushed by
// the caller is the third and has the control screen beneath it.
NavigationController *stack(Window *window)
{
    auto *nav = new NavigationController(plainScreen(QStringLiteral("设备列表")));
    window->setRootViewController(nav);
    nav->pushViewController(plainScreen(QStringLiteral("客厅")), false);
    return nav;
}

// A status record of the purifier with its timer and filter lives.
QString record(const QString &timerClose, const QString &pre = QStringLiteral("090"),
    const QString &hepa = QStringLiteral("080"), const QString &cto = QStringLiteral("070"))
{
    // The header is 16 characters, the purifier id 16 and the app id 32, so the text is 64 long
    // here. The padding below adds 45 zeros to reach 109.
    QString text = QStringLiteral("$0MA0000T000A101") + kMachineId + kAppId;
    text = text.leftJustified(109, u'0');
    // Positions count from 0: `pre` starts at 109, `hepa` at 113 and `cto` at 117, with a filler
    // zero after each of the first two. The four timer digits start at 120. An argument of another
    // length shifts everything behind it.
    return text + pre + u'0' + hepa + u'0' + cto + timerClose + u'\n';
}

// Hands the text to the screen's own result handler under the "data" key, so no socket is needed
// and the screen has reacted by the time the call returns.
void deliver(BaseViewController *screen, const QString &text)
{
    screen->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), text}});
}

TimerViewController *timerScreen(Window *window, bool running, const QString &hour = QString(),
    const QString &min = QString(), bool withPurifier = true)
{
    // The shared timer state is written before the screen is built, so it is there whenever the
    // screen first reads it. All three values are set on each call, empty ones too, so nothing is
    // left over from an earlier case.
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->setIsOpenTimer(running);
    app->setHour(hour);
    app->setMin(min);
    auto *screen = new TimerViewController();
    if (withPurifier) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(kMachineId);
        screen->setMachine(machine);
        screen->setMachineId(kMachineId);
    }
    stack(window)->pushViewController(screen, false);
    return screen;
}

// Toasts hide themselves after a second or three, long before the picture: keep this one up.
void keepToast(QWidget *host)
{
    if (ProgressHud *hud = ProgressHud::hudForView(host))
        hud->hide(true, 600.0);
}

// Sends the keys one by one to the inner line edit, so the field handles each character as it
// would a user's typing. "13" arrives as "1" and then "3". The keys must be Latin-1 characters.
void type(TimerViewController *screen, const QString &keys)
{
    for (const QChar c : keys)
        QTest::keyClick(screen->setHourTextField()->lineEdit(), c.toLatin1());
}

// The order here is cto, hepa, pre, the reverse of record(), which takes pre, hepa, cto. All are
// strings, so the compiler won't notice a swap.
FilterInfoViewController *filterScreen(
    Window *window, const QString &cto, const QString &hepa, const QString &pre)
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->setCurCTO(cto);
    app->setCurHEPA(hepa);
    app->setCurPRE(pre);
    app->setMachineId(kMachineId);
    // The small-screen file where the openers would choose it.
    auto *screen = new FilterInfoViewController(MainScreen::usesSmallScreenVariant()
            ? QStringLiteral("FilterInfoViewController_iPhone4")
            : QStringLiteral("FilterInfoViewController"));
    stack(window)->pushViewController(screen, false);
    return screen;
}

} // namespace

GALLERY_CASE("timer_edit_empty")
{
    timerScreen(window, false);
}

GALLERY_CASE("timer_edit_entry")
{
    type(timerScreen(window, false), QStringLiteral("8"));
}

GALLERY_CASE("timer_edit_rejected_13")
{
    TimerViewController *screen = timerScreen(window, false);
    type(screen, QStringLiteral("13"));
    keepToast(screen->view());
}

GALLERY_CASE("timer_no_purifier")
{
    TimerViewController *screen = timerScreen(window, false, {}, {}, false);
    // An hour is typed first, so the missing purifier is the one thing the start press lacks.
    type(screen, QStringLiteral("3"));
    screen->onStartBtnClick();
    keepToast(screen->view());
}

GALLERY_CASE("timer_started_hours_only")
{
    TimerViewController *screen = timerScreen(window, false);
    type(screen, QStringLiteral("2"));
    screen->onStartBtnClick();
}

GALLERY_CASE("timer_running_from_record")
{
    // The shared flag says no timer is running, so a running timer in this picture can come only
    // from the record's last field, 0745.
    deliver(timerScreen(window, false), record(QStringLiteral("0745")));
}

GALLERY_CASE("timer_running_opened")
{
    timerScreen(window, true, QStringLiteral("11"), QStringLiteral("05"));
}

GALLERY_CASE("timer_running_tapped_to_edit")
{
    TimerViewController *screen = timerScreen(window, true, QStringLiteral("01"), QStringLiteral("30"));
    // The press has to come before the typing: the screen opens with a running timer, and this is
    // what turns it to editing.
    screen->hourTextFieldPress();
    type(screen, QStringLiteral("4"));
}

GALLERY_CASE("timer_offline_leave")
{
    TimerViewController *screen = timerScreen(window, true, QStringLiteral("01"), QStringLiteral("30"));
    // The stack is fetched first because handling the message can take the screen off it. The
    // toast is then looked for on the stack's view, which stays.
    NavigationController *nav = screen->navigationController();
    deliver(screen, QStringLiteral("$0SA0000T000S000") + kMachineId + QString(32, u'0') + u'\n');
    keepToast(nav->view());
}

GALLERY_CASE("filter_before_any_record")
{
    filterScreen(window, QString(), QString(), QString());
}

GALLERY_CASE("filter_spent_low_normal")
{
    // One filter in each state, in argument order: cto 000 is spent, hepa 005 low and pre 011
    // normal. With 010 among the low values of the next case, the edge lies between 10 and 11.
    filterScreen(window, QStringLiteral("000"), QStringLiteral("005"), QStringLiteral("011"));
}

GALLERY_CASE("filter_all_low")
{
    filterScreen(window, QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("007"));
}

GALLERY_CASE("filter_all_spent")
{
    // A negative number and a text that is no number stand beside plain zero, as all three are to
    // be drawn as spent.
    filterScreen(window, QStringLiteral("-05"), QStringLiteral("abc"), QStringLiteral("000"));
}

GALLERY_CASE("filter_from_record")
{
    FilterInfoViewController *screen
        = filterScreen(window, QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"));
    // The screen opened with 100 for all three, so the lives pictured come from this record: pre
    // 004, hepa 085, cto 000.
    deliver(screen,
        record(QStringLiteral("0000"), QStringLiteral("004"), QStringLiteral("085"), QStringLiteral("000")));
}
