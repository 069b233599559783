/*
 * Presents the control screen over an opener of its own and plays the relay and the finger for it.
 * start() has to succeed before present(), which needs the opener, and the touch calls need the
 * screen that present() stores. Opener and screen are QPointers, so they read null once those
 * screens are destroyed.
 */
#include "EarlierFixture.h"

#include "SimPurifier.h"
#include "core/link/SocketManager.h"
#include "core/model/Machine.h"
#include "platform/Storyboard.h"
#include "platform/Window.h"

#include <QTest>

// The control fixture's purifier (spelled out: the two statics are made in no fixed order).
const QString EarlierFixture::kMachineId = QStringLiteral("ZVAB12345678PASS");

bool EarlierFixture::start(bool purifierAnswers)
{
    if (!control.start(purifierAnswers))
        return false;
    opener = new OpenerStandIn();
    control.window->setRootViewController(opener);
    return QTest::qWaitFor([this] { return opener->isAppeared(); }, 2000);
}

MainViewController *EarlierFixture::present(ResultControllerDelegate *resultDelegate)
{
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    screen = qobject_cast<MainViewController *>(board
            ? board->instantiateViewControllerWithIdentifier(QStringLiteral("MainViewController"))
            : nullptr);
    if (!screen)
        return nullptr;
    // Handed over by name, as an opener that knows only the storyboard would.
    screen->setProperty("machineId", kMachineId);
    screen->setProperty("machine",
        QVariant::fromValue(Machine::machineWithDictionay(control.sim.purifier(kMachineId)->cloudRecord())));
    // The purifier and the delegate are set before presenting, so the screen has them when it
    // comes on.
    screen->setResultDelegate(resultDelegate);
    opener->presentViewController(screen, false);
    return screen;
}

// Goes to whichever listener the socket manager has at the moment; with none, the packet is
// dropped.
void EarlierFixture::deliver(const QString &packet)
{
    SocketResultDelegate *listener = control.app->socketManager()->socketDelegate();
    if (listener)
        listener->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), packet}});
}

bool EarlierFixture::isScreenListening() const
{
    return screen
        && control.app->socketManager()->socketDelegate() == static_cast<SocketResultDelegate *>(screen);
}

QString EarlierFixture::record(const QMap<int, QString> &fields) const
{
    QString packet = control.record(PurifierStatus(), fields);
    return packet;
}

// The centre in the coordinates of the screen's root view, where touchDown() looks for the widget
// hit.
QPointF EarlierFixture::centreOf(MainViewController::Touch which) const
{
    View *area = screen->touchView(which).area();
    return area->mapTo(screen->view(), area->rect().center());
}

// The finger lands on whatever is drawn there (the picture in the touch view), as on the phone.
void EarlierFixture::touchDown(MainViewController::Touch which)
{
    const QPoint at = centreOf(which).toPoint();
    QWidget *hit = screen->view()->childAt(at);
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(screen->view(), at));
    m_pressed = hit;
}

void EarlierFixture::touchUp(MainViewController::Touch which)
{
    const QPoint at = centreOf(which).toPoint();
    // The release goes to the widget that took the press. If that one has been destroyed since,
    // the QPointer is null and the screen's view takes it.
    QWidget *hit = m_pressed ? m_pressed.data() : screen->view();
    QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(screen->view(), at));
    m_pressed = nullptr;
}

void EarlierFixture::tap(MainViewController::Touch which)
{
    touchDown(which);
    touchUp(which);
}
