#include "LaunchFixture.h"

#include "SimPacket.h"

#include "core/app/AppTools.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "core/model/ReportedStates.h"
#include "launch/MachineListViewController.h"
#include "launch/MachineStatusUpdate.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/Reachability.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

const QString kAppId = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
const QString kListPath = QStringLiteral("/zever/user/getApparatus.do");

// "id|name|icon index" entries of the local store.
void storeLocally(const QStringList &entries)
{
    auto list = std::make_shared<MachineList>();
    for (const QString &text : entries) {
        const QStringList parts = text.split(QLatin1Char('|'));
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(parts.value(0));
        machine->setName(parts.value(1));
        machine->setIcon(AppTools::getImageIconForIndex(parts.value(2).toInt()));
        list->append(machine);
    }
    AppTools::updateMachines(list);
}

// The store as "id|name|icon index".
QStringList describeStore()
{
    QStringList out;
    const MachineListPtr stored = AppTools::getMachineToLocal();
    for (const MachinePtr &m : *stored)
        out.append(m->machineUUID().value_or(QString()) + QLatin1Char('|') + m->name().value_or(QString())
            + QLatin1Char('|')
            + QString::number(AppTools::getIndexForImageIcon(m->icon().value_or(QString()))));
    return out;
}

// The cloud's bound list: one record per 16-character id.
QByteArray cloudList(const QStringList &ids)
{
    QByteArray elements;
    for (const QString &id : ids) {
        if (!elements.isEmpty())
            elements += ',';
        elements += R"({"uc":")" + id.left(12).toLatin1() + R"(","pw":")" + id.mid(12).toLatin1()
            + R"(","loca":"广州"})";
    }
    return R"({"c":0,"m":"ok","d":{"list":[)" + elements + "]}}";
}

// The rows as drawn: "name|detail|state picture".
QStringList describeRows(MachineListViewController *list)
{
    QStringList out;
    TableView *table = list->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
        if (!cell) {
            out.append(QStringLiteral("?"));
            continue;
        }
        auto *state = qobject_cast<ImageView *>(cell->accessoryView());
        out.append(cell->textLabel()->text() + QLatin1Char('|') + cell->detailTextLabel()->text()
            + QLatin1Char('|') + (state ? state->imageName() : QStringLiteral("-")));
    }
    return out;
}

// The cloud on loopback: the bound list as the test says (no answer while there is none yet),
// no answer to the launch screen's registration and version requests, an empty success otherwise.
void answerCloud(LaunchFixture &f, const std::shared_ptr<std::optional<QByteArray>> &listReply)
{
    f.cloud.setResponder([listReply](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Response response;
        if (request.target.startsWith(kListPath.toLatin1())) {
            response.silent = !listReply->has_value();
            response.body = listReply->value_or(QByteArray());
        } else {
            response.silent = request.target.startsWith("/zever/user/reg.do")
                || request.target.startsWith("/zever/version/now.do");
            response.body = R"({"c":0,"d":{}})";
        }
        return response;
    });
}

// The app shell started (its launch screen waits on the cloud for good), registered as a phone, then
// a new device list on screen with its relay link up.
MachineListViewController *showList(LaunchFixture &f)
{
    Settings::setOverride(QStringLiteral("location/nmeaFile"), f.data.filePath(QStringLiteral("none.nmea")));
    Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
    f.app->didFinishLaunching();
    QTest::qWait(50);
    f.app->setAppId(kAppId);
    auto *navigation = qobject_cast<NavigationController *>(
        Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))->instantiateInitialViewController());
    f.window->setRootViewController(navigation);
    auto *list = qobject_cast<MachineListViewController *>(navigation->viewControllers().first());
    if (!list || !QTest::qWaitFor([&] { return list->isAppeared() && f.app->isConnected(); }, 5000))
        return nullptr;
    QTest::qWait(50); // the link's connected event has reached the list
    return list;
}

// The phone's screen mode in pixels; an invalid size: a screen that cannot report its mode.
void setScreenMode(const QSize &mode)
{
    Settings::setOverride(QStringLiteral("screen/width"), mode.isValid() ? mode.width() : 0);
    Settings::setOverride(QStringLiteral("screen/height"), mode.isValid() ? mode.height() : 0);
}

QString toastText(const LaunchFixture &f)
{
    return f.app->HUD() ? f.app->HUD()->labelText() : QString();
}

} // namespace

// The device list against a cloud on loopback: the merge of the local and cloud lists into the store
// and the rows, the layout by screen, the control screen's variant, and the screens its buttons open.
class TestListScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Log::setSink([](const QString &) {});
    }
    void cleanupTestCase() { Log::setSink({}); }
    void init() { MachineStatusUpdate::forgetReportedStates(); }
    void cleanup() { Reachability::setStatusOverride(std::nullopt); }

    void merge_data()
    {
        QTest::addColumn<QStringList>("stored"); // "id|name|icon index"
        QTest::addColumn<QStringList>("reported"); // "id|state" the relay reported before
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<QStringList>("rows"); // "name|detail|state picture"
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("tableShown");
        QTest::addColumn<bool>("notMachineShown");

        const QString a = QStringLiteral("ZVAA00000001PASA"), b = QStringLiteral("ZVBB00000002PASB"),
                      c = QStringLiteral("ZVCC00000003PASC"), d = QStringLiteral("ZVDD00000004PASD");
        const QString offline = QStringLiteral("device_list_offline_icon");
        const QString canEdit = L(QStringLiteral("machine_list_can_edit_toast"));
        const QString noData = L(QStringLiteral("machine_list_no_data"));

        QTest::newRow("first launch, two in the cloud")
            << QStringList {} << QStringList {} << cloudList({b, a})
            << QStringList {b + "|沁澜宝-1|0", a + "|沁澜宝-2|0"}
            << QStringList {"沁澜宝-1|BB00000002|" + offline, "沁澜宝-2|AA00000001|" + offline} << canEdit
            << true << false;
        QTest::newRow("equal counts, other purifiers: merged all the same")
            << QStringList {a + "|客厅|1", b + "|Bedroom|2"} << QStringList {} << cloudList({c, d})
            << QStringList {a + "|客厅|1", b + "|Bedroom|2", c + "|沁澜宝-1|0", d + "|沁澜宝-2|0"}
            << QStringList {L("Bedroom") + "|BB00000002|" + offline,
                   L("Sitting Room") + "|AA00000001|" + offline, "沁澜宝-1|CC00000003|" + offline,
                   "沁澜宝-2|DD00000004|" + offline}
            << canEdit << true << false;
        // Stored names and icons win; the records the cloud sent again move to the end of the store;
        // the reloaded rows keep the states the relay reported.
        QTest::newRow("two of three come again")
            << QStringList {a + "|客厅|1", b + "|卧室|2", c + "|书房|3"}
            << QStringList {a + "|111", b + "|333"} << cloudList({c, a})
            << QStringList {b + "|卧室|2", c + "|书房|3", a + "|客厅|1"}
            << QStringList {L("Study") + "|CC00000003|" + offline,
                   L("Bedroom") + "|BB00000002|update_failure",
                   L("Sitting Room") + "|AA00000001|device_list_online_icon"}
            << canEdit << true << false;
        // The rows were in order before the merge moved one purifier to the end of the store: among
        // equal names the store's order decides, case-sensitive.
        QTest::newRow("equal names, one moved to the end")
            << QStringList {b + "|lab|1", a + "|Lab|1", c + "|Lab|2"} << QStringList {} << cloudList({a, d})
            << QStringList {b + "|lab|1", c + "|Lab|2", a + "|Lab|1", d + "|沁澜宝-1|0"}
            << QStringList {"Lab|CC00000003|" + offline, "Lab|AA00000001|" + offline,
                   "lab|BB00000002|" + offline, "沁澜宝-1|DD00000004|" + offline}
            << canEdit << true << false;
        // The stored purifiers stay on show and can be tapped; only the toast tells what the cloud said.
        QTest::newRow("cloud knows none: rows and store kept")
            << QStringList {a + "|客厅|1", b + "|卧室|2"} << QStringList {} << cloudList({})
            << QStringList {a + "|客厅|1", b + "|卧室|2"}
            << QStringList {L("Bedroom") + "|BB00000002|" + offline,
                   L("Sitting Room") + "|AA00000001|" + offline}
            << noData << true << false;
        QTest::newRow("reply without a list")
            << QStringList {a + "|客厅|1"} << QStringList {} << QByteArray(R"({"c":0,"m":"ok","d":{}})")
            << QStringList {a + "|客厅|1"} << QStringList {L("Sitting Room") + "|AA00000001|" + offline}
            << noData << true << false;
        QTest::newRow("nothing stored, cloud knows none")
            << QStringList {} << QStringList {} << cloudList({}) << QStringList {} << QStringList {} << noData
            << false << true;
        QTest::newRow("cloud error: the rows stay")
            << QStringList {a + "|客厅|1"} << QStringList {a + "|222"} << QByteArray(R"({"c":5,"m":"x"})")
            << QStringList {a + "|客厅|1"} << QStringList {L("Sitting Room") + "|AA00000001|update_ing"}
            << canEdit << true << false;
        QTest::newRow("nothing stored, cloud error")
            << QStringList {} << QStringList {} << QByteArray(R"({"c":5,"m":"x"})") << QStringList {}
            << QStringList {} << QString() << true << true;
    }

    void merge()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, reported);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, storedAfter);
        QFETCH(QStringList, rows);
        QFETCH(QString, toast);
        QFETCH(bool, tableShown);
        QFETCH(bool, notMachineShown);

        LaunchFixture f;
        storeLocally(stored);
        const auto listReply = std::make_shared<std::optional<QByteArray>>();
        answerCloud(f, listReply);
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        // What the relay reports before the cloud's list arrives, as the link hands it on: kept for
        // every screen, then told to the list.
        for (const QString &entry : reported) {
            const QString text
                = SimPacket::serverStatus(entry.section('|', 1), entry.section('|', 0, 0), kAppId);
            ReportedStates::recordPacket(text);
            list->onRelayText(text);
        }
        *listReply = reply;
        const int asked = f.asked(kListPath.toLatin1());
        list->loadMachineList();
        QTRY_VERIFY_WITH_TIMEOUT(f.asked(kListPath.toLatin1()) > asked, 5000);
        QTest::qWait(300); // the reply lands

        QCOMPARE(describeStore(), storedAfter);
        QCOMPARE(describeRows(list), rows);
        if (!storedAfter.isEmpty()) // an empty store leaves the app's list as it was
            QCOMPARE(f.app->machines(), list->machines());
        QCOMPARE(toastText(f), toast);
        QCOMPARE(!list->tableView()->isHidden(), tableShown);
        QCOMPARE(!list->noDataMainView()->isHidden(), !tableShown);
        QCOMPARE(!list->notMachineLabel()->isHidden(), notMachineShown);
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(list->heightForRowAtIndexPath(list->tableView(), {0, row}), 70.0);
    }

    // One empty reply must not hide the rows from the replies after it, whatever their length.
    void emptyReplyThenList()
    {
        const QString a = QStringLiteral("ZVAA00000001PASA"), b = QStringLiteral("ZVBB00000002PASB");
        LaunchFixture f;
        storeLocally({a + "|客厅|1", b + "|卧室|2"});
        const auto listReply = std::make_shared<std::optional<QByteArray>>(cloudList({}));
        answerCloud(f, listReply);
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        QTest::qWait(300); // the empty reply of the list's appearance lands

        *listReply = cloudList({b, a});
        const int asked = f.asked(kListPath.toLatin1());
        list->loadMachineList();
        QTRY_VERIFY_WITH_TIMEOUT(f.asked(kListPath.toLatin1()) > asked, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!list->tableView()->isHidden(), 2000);
        QVERIFY(list->noDataMainView()->isHidden());
        QVERIFY(list->notMachineLabel()->isHidden());
        QCOMPARE(list->tableView()->numberOfRowsInSection(0), 2);
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("mode");
        QTest::addColumn<QRectF>("listFrame");
        QTest::addColumn<qreal>("barY");
        const QRectF four(0, 64, 320, 458), other(0, 64, 320, 370);
        QTest::newRow("4-inch") << QSize(640, 1136) << four << qreal(518);
        QTest::newRow("3.5-inch") << QSize(640, 960) << other << qreal(430);
        QTest::newRow("4.7-inch lays out as 3.5") << QSize(750, 1334) << other << qreal(430);
        QTest::newRow("no mode reported") << QSize() << other << qreal(430);
    }
    void layout()
    {
        QFETCH(QSize, mode);
        QFETCH(QRectF, listFrame);
        QFETCH(qreal, barY);
        setScreenMode(mode);
        LaunchFixture f;
        answerCloud(f, std::make_shared<std::optional<QByteArray>>(cloudList({})));
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        QCOMPARE(list->tableView()->frame(), listFrame);
        QCOMPARE(list->bgImageView()->frame(), listFrame);
        QCOMPARE(list->bottomBarView()->frame().topLeft(), QPointF(0, barY));
    }

    // The control screen opens with its small-screen interface file by the screen-variant rule.
    void controlScreenVariant_data()
    {
        QTest::addColumn<QSize>("mode");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("nib");
        const QString small = QStringLiteral("NewMainViewController_iPhone4");
        const QString plain = QStringLiteral("NewMainViewController");
        QTest::newRow("320 x 480") << QSize(320, 480) << "iPhone" << small;
        QTest::newRow("640 x 960") << QSize(640, 960) << "iPhone" << small;
        QTest::newRow("1536 x 2048") << QSize(1536, 2048) << "iPhone" << small;
        QTest::newRow("4-inch") << QSize(640, 1136) << "iPhone" << plain;
        QTest::newRow("iPad of another mode") << QSize(750, 1334) << "iPad" << small;
        QTest::newRow("no mode, iPad") << QSize() << "iPad" << small;
        QTest::newRow("no mode, iPhone") << QSize() << "iPhone" << plain;
    }
    void controlScreenVariant()
    {
        QFETCH(QSize, mode);
        QFETCH(QString, model);
        QFETCH(QString, nib);
        setScreenMode(mode);
        Settings::setOverride(QStringLiteral("screen/model"), model);
        LaunchFixture f;
        storeLocally({QStringLiteral("ZVAA00000001PASA|客厅|1")});
        answerCloud(f, std::make_shared<std::optional<QByteArray>>(cloudList({})));
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        const MachinePtr machine = list->machines()->first();
        list->jumpMainViewController(machine);
        NavigationController *navigation = list->navigationController();
        QCOMPARE(navigation->viewControllers().size(), 2);
        QCOMPARE(navigation->viewControllers().last()->nibName(), nib);
        QCOMPARE(f.app->machineApp(), machine);
    }

    // The add and menu buttons push whatever screen the storyboard registers under those names.
    void buttonsOpenRegisteredScreens()
    {
        LaunchFixture f;
        answerCloud(f, std::make_shared<std::optional<QByteArray>>(cloudList({})));
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        NavigationController *navigation = list->navigationController();
        const auto registeredClass = [](const QString &identifier) {
            for (const QString &board : Storyboard::names()) {
                Storyboard *storyboard = Storyboard::storyboardWithName(board);
                if (storyboard->identifiers().contains(identifier)) {
                    std::unique_ptr<ViewController> probe(
                        storyboard->instantiateViewControllerWithIdentifier(identifier));
                    return QByteArray(probe->metaObject()->className());
                }
            }
            return QByteArray();
        };

        QTest::mouseClick(list->addBtn(), Qt::LeftButton, {}, list->addBtn()->rect().center());
        QTRY_COMPARE(navigation->viewControllers().size(), 2);
        QCOMPARE(QByteArray(navigation->topViewController()->metaObject()->className()),
            registeredClass(QStringLiteral("SRadarViewController")));
        navigation->popViewController(false);
        QTRY_VERIFY(list->isAppeared());

        auto *menuButton = list->navigationItem()->rightBarButtonItem()->customView();
        QTest::mouseClick(menuButton, Qt::LeftButton, {}, menuButton->rect().center());
        QTRY_COMPARE(navigation->viewControllers().size(), 2);
        QCOMPARE(QByteArray(navigation->topViewController()->metaObject()->className()),
            registeredClass(QStringLiteral("MenuViewController")));
        QCOMPARE(navigation->topViewController()->property("status").toInt(), 1); // the device-list menu
    }

    // A purifier without a state while the relay link is down: the network toast, and the tap
    // itself dials the relay again.
    void tapWithoutStateReconnects()
    {
        LaunchFixture f;
        storeLocally({QStringLiteral("ZVAA00000001PASA|客厅|1")});
        answerCloud(
            f, std::make_shared<std::optional<QByteArray>>(cloudList({QStringLiteral("ZVAA00000001PASA")})));
        MachineListViewController *list = showList(f);
        QVERIFY(list);
        QTRY_VERIFY(f.relay.hasPendingConnections());
        const quint16 port = f.relay.serverPort();
        f.relay.close();
        while (QTcpSocket *link = f.relay.nextPendingConnection())
            link->abort();
        QTRY_VERIFY(!f.app->isConnected());
        QTRY_COMPARE(list->machines()->first()->machineState(), std::optional<QString>("000"));
        QVERIFY(f.relay.listen(QHostAddress::LocalHost, port));
        list->machines()->first()->setMachineState(std::nullopt);
        list->tableView()->reloadData();

        QElapsedTimer sinceTap;
        sinceTap.start();
        TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, 0});
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCOMPARE(toastText(f), L(QStringLiteral("NetworkPrompt")));
        QVERIFY(!L(QStringLiteral("NetworkPrompt")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(f.relay.hasPendingConnections(), 2000);
        // Sooner than the link's own reconnect, 3 s after it failed.
        QVERIFY(sinceTap.elapsed() < 2500);
        QCOMPARE(list->navigationController()->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestListScreen)
#include "tst_list_screen.moc"
