// The older add-device pages: the discovery screen's replies, packets, rows and test key; the one-key
// page's password rule, its datagrams and deadline, and a purifier in its set-up mode provisioned and
// stored; the chooser's blinking picture and its become-active restart, which goes with the chooser;
// the system version as these pages read it; the access-point tutorial clear of the navigation bar.
#include "ApFixture.h"
#include "ShownOverlays.h"

#include "SimLan.h"
#include "SimSetupPurifier.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationBar.h"
#include "platform/ProgressHud.h"
#include "platform/TableView.h"
#include "platform/TextField.h"
#include "setup/AddMachineViewController.h"
#include "setup/CreateMachineItemCell.h"
#include "setup/CreateMachineViewController.h"
#include "setup/ListMachineCell.h"
#include "setup/PromptAddMachineViewController.h"
#include "setup/SearchMachineViewController.h"
#include "setup/SetupPacket.h"

#include <QSignalSpy>
#include <QUdpSocket>

namespace {

// Exactly 16 characters, so it fills positions 16-31 of a packet and nothing spills into the
// padding after it.
const QString kId = QStringLiteral("ZVOL00000001AB12");

// A purifier's UDP packet of the given type with the id at 16-31.
QString packet(const QString &type, const QString &id)
{
    // The header takes positions 0-11 and a four-character type 12-15, which is what puts a
    // 16-character id at 16. With the 32 zeros and the newline the packet is 12 + 4 + 16 + 32 + 1
    // = 65 characters long. A shorter type or id would shift all that follows it.
    return QStringLiteral("$0MA0000T000") + type + id + QString(32, u'0') + u'\n';
}

// A purifier on the home network, on its own loopback address and the app's set-up port: it records
// what reaches it and answers the way a test tells it.
struct LanPurifier
{
    // Receives and sends alike, so what say() sends carries the purifier's own address as its
    // source. It is also the context of the readyRead connection, which ends with it.
    QUdpSocket socket;
    // Datagrams in order of arrival, one entry each. The tests read its size to tell whether the
    // app is still sending.
    QStringList heard;
    QHostAddress address;

    // Port 0 lets the system pick a free port, which is enough for a purifier that just talks or
    // whose port is read back afterwards. Discovery needs the app's set-up port itself, since that
    // is where the search packets go. Returns false when the address cannot be bound, and then
    // nothing is recorded.
    bool bind(const QString &host, quint16 port)
    {
        address = QHostAddress(host);
        // The sharing flags allow this bind beside another socket on the same port number; here
        // that is the app's set-up port.
        if (!socket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            return false;
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            // One readyRead may stand for several datagrams, and Qt does not signal again until
            // the waiting one is read, so the queue is emptied each time.
            while (socket.hasPendingDatagrams()) {
                // Sized from the waiting datagram, because readDatagram drops whatever does not
                // fit the buffer.
                QByteArray data(int(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(data.data(), data.size());
                // Latin-1 turns each byte into one character, so positions and lengths stay those
                // of the datagram even when its bytes are not text.
                heard << QString::fromLatin1(data);
            }
        });
        return true;
    }
    // Goes straight to the app on 127.0.0.1. Delivery is asynchronous: the caller has to run the
    // event loop before looking for an effect.
    void say(const QString &text, quint16 appPort)
    {
        socket.writeDatagram(text.toUtf8(), QHostAddress::LocalHost, appPort);
    }
};

} // namespace

// Keeps no state between tests. Those that run the app build their own ApFixture first, whose
// constructor and destructor set and reset process-wide settings, so two fixtures must not be
// alive at once.
class TstOlderSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replies_data();
    void replies();
    void discoveryRoad();
    void testKey_data();
    void testKey();
    void password_data();
    void password();
    void oneKeyDatagrams_data();
    void oneKeyDatagrams();
    void oneKeyDeadline();
    void oneKeyPasswordIsDrawnAsAField();
    void oneKeyProvisionsAPurifier();
    void oneKeyRunStopsWithThePage();
    void chooserRestartGoesWithIt();
    void chooserKeys();
    void systemVersion_data();
    void systemVersion();
    void tutorialBelowTheBar_data();
    void tutorialBelowTheBar();
};

void TstOlderSetup::replies_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id"); // "" none
    QTest::newRow("reply") << packet(QStringLiteral("P101"), kId) << kId;
    // X999 fills the type's place and P101 stands at 32, after the id. The reply still counts:
    // P101 may be anywhere, while the id is read from 16-31.
    QTest::newRow("P101 elsewhere") << QStringLiteral("$0MA0000T000X999") + kId + QStringLiteral("P101")
                                    << kId;
    // 24 characters: the type is right, but the id breaks off after eight of its sixteen.
    QTest::newRow("shorter than 32") << QStringLiteral("$0MA0000T000P101ZVOL0000") << QString();
    QTest::newRow("no P101") << packet(QStringLiteral("P106"), kId) << QString();
    // Still 16 characters long, so it is the space and the slash that refuse it and not the
    // length.
    QTest::newRow("id not letters and digits")
        << packet(QStringLiteral("P101"), QStringLiteral("ZVOL 0000001/B12")) << QString();
    // A broadcast can come back to its sender, and the app must not list itself as a purifier.
    QTest::newRow("own discovery packet") << SearchMachineViewController::discoveryPacket() << QString();
}

void TstOlderSetup::replies()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    // No id and an empty id compare alike here, so an empty expected value stands for a refused
    // reply.
    QCOMPARE(SetupPacket::searchReplyId(text).value_or(QString()), id);
}

// Follows one screen through searching, being covered, coming back and storing. The steps build on
// each other: the row found in the first part is the one tapped at the end.
void TstOlderSetup::discoveryRoad()
{
    ApFixture f;
    QVERIFY(f.start());
    LanPurifier purifier;
    const QString address = FreeLoopback::address();
    QVERIFY(purifier.bind(address, f.udpPort));
    // The broadcast is narrowed to the purifier's loopback address, so the search reaches this
    // test's socket and not the real network.
    Settings::setOverride(QStringLiteral("udp/broadcast"), address);
    // A fixed value makes the whole packet predictable. Its mixed case shows that the letters are
    // sent as they are set.
    Settings::setOverride(
        QStringLiteral("discovery/uuid"), QStringLiteral("0123456789abcdef0123456789ABCDEF"));

    auto *screen = new SearchMachineViewController;
    f.push(screen);
    QVERIFY(screen->tableView()->numberOfRowsInSection(0) == 0);
    QTRY_VERIFY(!purifier.heard.isEmpty());
    QCOMPARE(purifier.heard.first(),
        QStringLiteral("$0AM0000T000P001M4203XXHDI0CYYYY0123456789abcdef0123456789ABCDEF\n"));
    // Nothing has answered yet, so three packets show that the screen repeats its search by
    // itself.
    QTRY_VERIFY(purifier.heard.size() >= 3);
    QVERIFY(screen->searchImageView()->isAnimating());

    // Answers: one row per purifier, however often it answers.
    purifier.say(packet(QStringLiteral("P101"), kId), f.udpPort);
    purifier.say(packet(QStringLiteral("P101"), kId), f.udpPort);
    purifier.say(QStringLiteral("garbage"), f.udpPort);
    // Passes as soon as the first answer is in, so it cannot show that the second added nothing.
    // The wait and the row count after it do that.
    QTRY_COMPARE(screen->mids(), QStringList {kId});
    QTest::qWait(TimeSource::ms(300));
    QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 1);
    auto *cell = qobject_cast<ListMachineCell *>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->myNameTextView()->text(), QStringLiteral("空气净化器ID"));
    QCOMPARE(cell->modelLabel()->text(), kId);

    // Off screen it sends nothing more.
    auto *cover = new ViewController;
    f.push(cover);
    // Lets packets already on their way arrive before the count is taken; the longer wait that
    // follows must then add none.
    QTest::qWait(TimeSource::ms(1200));
    const int sent = int(purifier.heard.size());
    QTest::qWait(TimeSource::ms(2500));
    QCOMPARE(purifier.heard.size(), sent);

    // Back on screen: a fresh socket and a new chain; the row's key stores the purifier and goes home.
    f.nav->popViewController(false);
    f.nav->finishTransition();
    QTRY_VERIFY(purifier.heard.size() > sent);
    // Looked up again, so that the test does not depend on the cell from before the screen was
    // covered.
    cell = qobject_cast<ListMachineCell *>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    QVERIFY(cell);
    ApFixture::tap(cell->findChild<Button *>(QStringLiteral("itemButton")));
    // Read without waiting: the tap must have stored the purifier by the time it returns.
    const MachinePtr stored = AppTools::getOperationMachine();
    QVERIFY(stored);
    QCOMPARE(stored->machineUUID(), std::optional<QString>(kId));
    QCOMPARE(AppTools::getMachineToLocal()->size(), 1);
    // A missing name is turned into an empty one, so either of them fails here.
    QVERIFY(!AppTools::getMachineToLocal()->first()->name().value_or(QString()).isEmpty());
    QVERIFY(f.nav->presentedViewController());
}

void TstOlderSetup::testKey_data()
{
    QTest::addColumn<QString>("testId");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("rows");
    QTest::newRow("twice") << kId << 2 << 0;
    QTest::newRow("three times") << kId << 3 << 1;
    // A further press after the third must not add a second row for the same id.
    QTest::newRow("four times") << kId << 4 << 1;
    QTest::newRow("no test id set") << QString() << 3 << 0;
}

void TstOlderSetup::testKey()
{
    QFETCH(QString, testId);
    QFETCH(int, presses);
    QFETCH(int, rows);
    ApFixture f;
    QVERIFY(f.start());
    // Set before the screen is made, so the id is in place whenever the screen reads it.
    Settings::setOverride(QStringLiteral("search/testMachineId"), testId);
    auto *screen = new SearchMachineViewController;
    f.push(screen);
    for (int k = 0; k < presses; ++k)
        screen->onTestButton();
    QCOMPARE(screen->mids().size(), rows);
}

void TstOlderSetup::password_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("starts");
    QTest::newRow("empty") << QString() << false;
    // Seven and eight characters are the two sides of the limit.
    QTest::newRow("7 characters") << QStringLiteral("1234567") << false;
    QTest::newRow("8 characters") << QStringLiteral("12345678") << true;
}

void TstOlderSetup::password()
{
    QFETCH(QString, password);
    QFETCH(bool, starts);
    ApFixture f;
    QVERIFY(f.start());
    // The accepted password starts a real provisioning run, so it is aimed at a loopback address
    // before the page can send anything.
    ApFixture::aimProvisioning(FreeLoopback::address());
    auto *page = new AddMachineViewController;
    f.push(page);
    QCOMPARE(page->wifiLabel()->text(), QStringLiteral("HomeNet"));
    page->passwordTextField()->setText(password);
    ApFixture::tap(page->connectBtn());
    QCOMPARE(page->isBindMachine(), starts);
    // The deadline has to run exactly when an attempt does: a refused password must not leave one
    // behind that fails later.
    QCOMPARE(page->isDeadlinePending(), starts);
    // Comparing the whole list also shows that the progress and the refusal are not up together.
    QCOMPARE(ApFixture::overlays(page),
        QStringList {starts ? QStringLiteral("progress:正在连接，请稍等...")
                            : QStringLiteral("toast:wifi密码不能为空活小于8位")});
    for (const QString &line : f.lines())
        QVERIFY2(password.isEmpty() || !line.contains(password), qPrintable(line));
}

void TstOlderSetup::oneKeyDatagrams_data()
{
    QTest::addColumn<bool>("attempt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("announcement") << true << packet(QStringLiteral("P106"), kId) << true;
    QTest::newRow("no attempt running") << false << packet(QStringLiteral("P106"), kId) << false;
    // The mirror of the discovery case: P106 stands at 32 and X999 at 12-15. Here the type must be
    // in its own place, so nothing is stored.
    QTest::newRow("P106 elsewhere") << true
                                    << QStringLiteral("$0MA0000T000X999") + kId + QStringLiteral("P106")
                                    << false;
    QTest::newRow("short") << true << QStringLiteral("$0MA0000T000P106ZVOL") << false;
    QTest::newRow("id not letters and digits")
        << true << packet(QStringLiteral("P106"), QStringLiteral("ZVOL-0000001AB12")) << false;
    // Well formed and from the right id, but P107 does not end the attempt: nothing is stored and
    // the page goes on waiting.
    QTest::newRow("progress only") << true << packet(QStringLiteral("P107"), kId) << false;
}

void TstOlderSetup::oneKeyDatagrams()
{
    QFETCH(bool, attempt);
    QFETCH(QString, text);
    QFETCH(bool, stored);
    ApFixture f;
    QVERIFY(f.start());
    ApFixture::aimProvisioning(FreeLoopback::address());
    LanPurifier purifier;
    QVERIFY(purifier.bind(FreeLoopback::address(), 0));
    auto *page = new AddMachineViewController;
    f.push(page);
    // The page listens before any attempt. Waiting for that means the row without an attempt is
    // refused for having none, not because the socket was still closed.
    QTRY_VERIFY(page->isListening());
    if (attempt) {
        page->passwordTextField()->setText(QStringLiteral("12345678"));
        ApFixture::tap(page->connectBtn());
    }
    purifier.say(text, f.udpPort);
    if (stored) {
        QTRY_VERIFY(f.nav->presentedViewController());
        QCOMPARE(AppTools::getOperationMachine()->machineUUID(), std::optional<QString>(kId));
        QVERIFY(!page->isDeadlinePending());
        // A later datagram cannot turn the success into a failure.
        purifier.say(QStringLiteral("anything"), f.udpPort);
        // Waits past the point where the deadline would have fired, had the success not cancelled
        // it.
        QTest::qWait(TimeSource::ms(int(AddMachineViewController::kDeadlineSeconds * 1000) + 500));
        QVERIFY(!ApFixture::overlays(page).contains(QStringLiteral("toast:连接失败，请重新连接")));
    } else {
        QTest::qWait(TimeSource::ms(300));
        QVERIFY(!f.nav->presentedViewController());
        QCOMPARE(AppTools::getOperationMachine(), MachinePtr());
        // A datagram that is ignored leaves the attempt as it was: still running if one was
        // started, otherwise still none.
        QCOMPARE(page->isBindMachine(), attempt);
    }
}

void TstOlderSetup::oneKeyDeadline()
{
    ApFixture f;
    ShownOverlays shown;
    QVERIFY(f.start());
    ApFixture::aimProvisioning(FreeLoopback::address());
    LanPurifier purifier;
    QVERIFY(purifier.bind(FreeLoopback::address(), 0));
    auto *page = new AddMachineViewController;
    f.push(page);
    page->passwordTextField()->setText(QStringLiteral("12345678"));
    ApFixture::tap(page->connectBtn());
    // The deadline follows the fixture's time scale; the 3000 ms on top are real time, as slack
    // for a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(shown.over(page->view()).contains(QStringLiteral("toast:连接失败，请重新连接")),
        TimeSource::ms(int(AddMachineViewController::kDeadlineSeconds * 1000)) + 3000);
    QVERIFY(!page->isBindMachine());
    QVERIFY(!page->isListening());

    // A new attempt listens again and hears its purifier.
    QTRY_COMPARE(ApFixture::overlays(page), QStringList());
    ApFixture::tap(page->connectBtn());
    // Checked without waiting: the deadline closed the socket, and the tap itself has to open it
    // again before the purifier speaks.
    QVERIFY(page->isListening());
    purifier.say(packet(QStringLiteral("P106"), kId), f.udpPort);
    QTRY_VERIFY(f.nav->presentedViewController());
}

// The page's password field is drawn as a field, a rounded border on white, as the one-key
// screen's is: without one the user sees no place to type. Looked at across the field's left edge
// at mid-height, as the page draws it: the page's own background outside, the border line darker
// than both, the white field inside.
void TstOlderSetup::oneKeyPasswordIsDrawnAsAField()
{
    ApFixture f;
    QVERIFY(f.start());
    auto *page = new AddMachineViewController;
    f.push(page);
    TextField *field = page->passwordTextField();
    QCOMPARE(field->placeholder(), QStringLiteral("请输入Wi-Fi密码"));
    // Three pixels of the page are taken in on the left, so the field's own first column is x 3 in
    // the picture: 1 lies outside, 3 on the border, 6 inside.
    const QRect around = field->geometry().adjusted(-3, 0, 0, 0);
    const QImage drawn = field->parentWidget()->grab(around).toImage();
    const qreal scale = drawn.devicePixelRatio();
    const auto at = [&](int x) {
        // The picture is in device pixels, so x is scaled: at a ratio of 2, x 3 becomes column 6.
        // Its height is in device pixels already and is just halved.
        const QColor c = drawn.pixelColor(int(x * scale), int(drawn.height() / 2));
        return c.red() + c.green() + c.blue();
    };
    const int outside = at(1);
    const int edge = at(3);
    const int inside = at(6);
    // The values are sums of red, green and blue, from 0 to 765. The margin of 30 keeps a barely
    // visible line from passing as a border.
    QVERIFY2(edge + 30 < outside && edge + 30 < inside,
        qPrintable(QStringLiteral("%1 %2 %3").arg(outside).arg(edge).arg(inside)));
    QCOMPARE(inside, 3 * 255);
}

void TstOlderSetup::oneKeyProvisionsAPurifier()
{
    ApFixture f;
    QVERIFY(f.start());
    f.sim.lan()->defaultPort = f.udpPort; // where the set-up purifier reports once it joins
    // The ports are set before the purifier is added, and the provisioning port is asked of the
    // purifier afterwards, so the app is given the one really in use.
    f.sim.setupPorts.provisioning = 0;
    f.sim.setupPorts.reply = FreeLoopback::udpPort();
    const QString address = FreeLoopback::address();
    SimSetupPurifier *purifier = f.sim.addSetupPurifier(kId, address);
    QVERIFY(purifier);
    Settings::setOverride(QStringLiteral("provisioning/target"), address);
    Settings::setOverride(QStringLiteral("provisioning/port"), purifier->provisioningPort());
    // Both sides must name the same reply port, or the purifier's answer would not reach the run.
    Settings::setOverride(QStringLiteral("provisioning/replyPort"), f.sim.setupPorts.reply);
    Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
    // Undoes the fixture's speed-up, so the page's provisioning and its deadline run in real time.
    // Done before the page exists, so that no timer of its own starts on the short scale.
    TimeSource::setScale(1.0);

    auto *page = new AddMachineViewController;
    f.push(page);
    page->passwordTextField()->setText(QStringLiteral("secret-123"));
    ApFixture::tap(page->connectBtn());
    QTRY_VERIFY_WITH_TIMEOUT(purifier->decoded().has_value(), 20000);
    // The name was not typed: it comes from the fixture's wifi/ssid setting, and just the password
    // from the field.
    QCOMPARE(purifier->decoded()->ssid, QByteArray("HomeNet"));
    QCOMPARE(purifier->decoded()->password, QByteArray("secret-123"));
    // The second half of the road: once joined, the purifier reports to the app's set-up port, and
    // that report makes the page store it and go home.
    QTRY_VERIFY_WITH_TIMEOUT(f.nav->presentedViewController(), 10000);
    QCOMPARE(AppTools::getOperationMachine()->machineUUID(), std::optional<QString>(kId));
    for (const QString &line : f.lines())
        QVERIFY2(!line.contains(QStringLiteral("secret-123")), qPrintable(line));
}

void TstOlderSetup::oneKeyRunStopsWithThePage()
{
    ApFixture f;
    QVERIFY(f.start());
    LanPurifier module;
    const QString address = FreeLoopback::address();
    QVERIFY(module.bind(address, 0));
    ApFixture::aimProvisioning(address);
    // The port is known only after the bind, since the system chose it.
    Settings::setOverride(QStringLiteral("provisioning/port"), module.socket.localPort());
    TimeSource::setScale(1.0);
    // Becomes null when the page is destroyed, which is how the test sees it go.
    QPointer<AddMachineViewController> page = new AddMachineViewController;
    f.push(page);
    page->passwordTextField()->setText(QStringLiteral("12345678"));
    ApFixture::tap(page->connectBtn());
    // More than ten datagrams show a run well under way, so the silence checked later is not that
    // of a run that hardly began.
    QTRY_VERIFY(module.heard.size() > 10);

    f.nav->popViewController(false);
    f.nav->finishTransition();
    QTRY_VERIFY(!page);
    // Datagrams sent before the stop may still arrive, so they are let in before counting. The 500
    // ms after that must bring none.
    QTest::qWait(300);
    const qsizetype heard = module.heard.size();
    QTest::qWait(500);
    QCOMPARE(module.heard.size(), heard);
}

void TstOlderSetup::chooserRestartGoesWithIt()
{
    ApFixture f;
    QVERIFY(f.start());
    QPointer<PromptAddMachineViewController> first = new PromptAddMachineViewController;
    f.push(first);
    QTRY_VERIFY(first->oneKeyConnectWIFIImageView()->isAnimating());
    QVERIFY(f.app->onOneKeyConnectWIFIAnimationActive());
    // Stopped by hand, so the animation seen after didBecomeActive() can only come from the
    // restart.
    first->oneKeyConnectWIFIImageView()->stopAnimating();
    f.app->didBecomeActive();
    QVERIFY(first->oneKeyConnectWIFIImageView()->isAnimating());

    // A second chooser's restart is its own: the first going leaves it in place.
    QPointer<PromptAddMachineViewController> second = new PromptAddMachineViewController;
    f.push(second);
    QTRY_VERIFY(second->oneKeyConnectWIFIImageView()->isAnimating());
    // Takes the first chooser out from under the second, which stays on top. If the first cleared
    // the app's restart without checking whose it was, the next check would fail.
    f.nav->setViewControllers({f.nav->viewControllers().first(), second}, false);
    f.nav->finishTransition();
    QTRY_VERIFY(!first);
    QVERIFY(f.app->onOneKeyConnectWIFIAnimationActive());

    f.nav->popViewController(false);
    f.nav->finishTransition();
    QTRY_VERIFY(!second);
    QVERIFY(!f.app->onOneKeyConnectWIFIAnimationActive());
    // With no restart set, becoming active must simply do nothing; the test passes by returning
    // from this call.
    f.app->didBecomeActive();
}

void TstOlderSetup::chooserKeys()
{
    ApFixture f;
    QVERIFY(f.start());
    auto *chooser = new PromptAddMachineViewController;
    f.push(chooser);
    QCOMPARE(chooser->radarBtn()->titleColor(), PromptAddMachineViewController::kTitleColor);
    ApFixture::tap(chooser->radarBtn());
    QTRY_VERIFY(qobject_cast<SearchMachineViewController *>(f.nav->topViewController()));
    // The key's push may still be moving. It is finished before the pop, so that the chooser is on
    // top again for its second key.
    f.nav->finishTransition();
    f.nav->popViewController(false);
    f.nav->finishTransition();
    ApFixture::tap(chooser->oneKeyBtn());
    QTRY_VERIFY(qobject_cast<AddMachineViewController *>(f.nav->topViewController()));
}

void TstOlderSetup::systemVersion_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("sevenOrLater"); // as the phone's float value of the text reads it
    QTest::newRow("8.0.1") << QStringLiteral("8.0.1") << true;
    // Catches a comparison as text or by first digit, where 10 would come before 7.
    QTest::newRow("10.3.1") << QStringLiteral("10.3.1") << true;
    QTest::newRow("7.0") << QStringLiteral("7.0") << true;
    QTest::newRow("6.1.6") << QStringLiteral("6.1.6") << false;
    // Text with no leading number reads as 0, and so counts as older than 7.
    QTest::newRow("not a number") << QStringLiteral("beta") << false;
}

void TstOlderSetup::systemVersion()
{
    QFETCH(QString, system);
    QFETCH(bool, sevenOrLater);
    ApFixture f;
    // Set before start(), which launches the app and makes the window.
    Settings::setOverride(QStringLiteral("screen/system"), system);
    QVERIFY(f.start());
    // From 7 on the discovery page starts below the bars, and the tutorial page on the 4-inch screen
    // keeps its Next bar at y 518; below 7 it stands above the status, navigation and bottom bars.
    auto *search = new SearchMachineViewController;
    f.push(search);
    QCOMPARE(search->extendsUnderBars(), !sevenOrLater);
    auto *first = new CreateMachineViewController;
    f.push(first);
    // The Next bar is 50 high, so at 518 it ends at 568, the bottom of the screen. Below 7 the
    // status bar's 20 and the navigation bar's 44 come off too: 568 - 20 - 44 - 50 = 454.
    QCOMPARE(first->bottomBarView()->frame().y(), sevenOrLater ? 518.0 : 568.0 - 20 - 44 - 50);
}

void TstOlderSetup::tutorialBelowTheBar_data()
{
    QTest::addColumn<int>("height");
    // Heights are in pixels. At the scale of 2 set below, 960 is 480 points and 1136 is 568,
    // beside a width of 640 / 2 = 320.
    QTest::newRow("320x480") << 960;
    QTest::newRow("tall") << 1136;
}

void TstOlderSetup::tutorialBelowTheBar()
{
    // The tutorial begins below the navigation bar, and its end scrolls up to the Next bar.
    QFETCH(int, height);
    ApFixture f;
    Settings::setOverride(QStringLiteral("screen/width"), 640);
    Settings::setOverride(QStringLiteral("screen/height"), height);
    Settings::setOverride(QStringLiteral("screen/scale"), 2);
    QVERIFY(f.start());
    auto *first = new CreateMachineViewController;
    f.push(first);
    QWidget *phone = f.nav->view();
    const QRect bar = f.nav->navigationBar()->geometry();
    // Positions are mapped into the phone's view, so that widgets with different parents can be
    // compared.
    const QRect next(first->bottomBarView()->mapTo(phone, QPoint(0, 0)), first->bottomBarView()->size());
    QVERIFY(next.bottom() < phone->height());

    // Measured anew at each call, because scrolling moves the picture. Without a cell it gives an
    // invalid rectangle, which the isValid() checks catch before any position is compared.
    const auto tutorial = [first, phone] {
        auto *cell = qobject_cast<CreateMachineItemCell *>(first->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? QRect(cell->myImageView()->mapTo(phone, QPoint(0, 0)), cell->myImageView()->size())
                    : QRect();
    };
    QVERIFY(tutorial().isValid());
    QCOMPARE(tutorial().height(), int(CreateMachineViewController::kTutorialHeight));
    // QRect::bottom() is top + height - 1, so the edge is worked out from top and height to avoid
    // being one off.
    QVERIFY2(tutorial().top() >= bar.top() + bar.height(),
        qPrintable(QStringLiteral("tutorial at %1, bar to %2").arg(tutorial().top()).arg(bar.bottom())));

    first->tableView()->setContentOffset(first->tableView()->maximumOffset());
    QVERIFY(tutorial().isValid());
    // Equality rules out both faults at once: an end hidden behind the Next bar and a gap left
    // above it.
    QCOMPARE(tutorial().top() + tutorial().height(), next.top());
}

// Supplies the application object that the widgets and the event loop need, then runs the private
// slots as tests, each with the rows of its _data slot if it has one.
QTEST_MAIN(TstOlderSetup)
#include "tst_older_setup.moc"
