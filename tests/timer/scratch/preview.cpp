/*
 * Renders the timer and filter screens to PNG files and checks nothing. For both screen sizes, one
 * harness shows the timer screen while 8 is typed, after a 0745 record and after 13 is typed. That
 * harness is gone before a second one opens the filter screen.
 */
#include "timer/TimerHarness.h"
#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "platform/TextField.h"
#include <QApplication>
#include <QLineEdit>
using namespace TimerPackets;
static void shot(TimerHarness &h, const QString &name) {
    h.nav->finishTransition();
    QTest::qWait(400);
    // QPixmap::save creates no folders, so /tmp/uigen has to exist before the run.
    h.window->grab().save(u"/tmp/uigen/%1.png"_qs.arg(name));
}
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    for (QSize mode : {QSize(640, 1136), QSize(640, 960)}) {
        const QString tag = QString::number(mode.height());
        {
            TimerHarness h(mode);
            auto *t = new TimerViewController();
            t->setMachine(TimerHarness::machine()); t->setMachineId(kMachineId);
            h.push(t);
            QTest::keyClicks(t->setHourTextField()->lineEdit(), u"8"_qs);
            shot(h, u"timer_edit_"_qs + tag);
            h.deliver(statusRecord(kMachineId, u"0745"_qs));
            shot(h, u"timer_display_"_qs + tag);
            t->hourTextFieldPress();
            QTest::keyClicks(t->setHourTextField()->lineEdit(), u"13"_qs);
            shot(h, u"timer_toast_"_qs + tag);
        }
        {
            TimerHarness h(mode);
            h.app->setMachineId(kMachineId);
            // One life for each way of drawing: 000 spent, 005 low, 085 normal.
            h.app->setCurCTO(u"000"_qs); h.app->setCurHEPA(u"005"_qs); h.app->setCurPRE(u"085"_qs);
            auto *f = new FilterInfoViewController(mode.height() == 960 ? u"FilterInfoViewController_iPhone4"_qs : u"FilterInfoViewController"_qs);
            h.push(f);
            shot(h, u"filter_"_qs + tag);
        }
    }
}
