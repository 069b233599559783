#include "CloudApi.h"
#include "ListFixture.h"
#include "ShownOverlays.h"
#include "Slides.h"

#include "SimPacket.h"
#include "cloud/PropertyListBytes.h"
#include "control/FilterInfoViewController.h"
#include "control/NewMainViewController.h"
#include "control/TimerViewController.h"
#include "core/app/AppTools.h"
#include "core/link/SocketManager.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "core/protocol/CommandService.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/DiskWriter.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"

#include <QtTest>
#include <sys/stat.h>

namespace {

const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");
const QString c = QStringLiteral("ZVCC00000003PASC");

void shot(Window *window, const QString &name)
{
    const QByteArray dir = qgetenv("PURIFIER_SHOTS_DIR");
    if (!dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A new device list from the storyboard presented over the screens on top, as the menu, the update
// prompt and the set-up screens present one; the launch screen's has isFristStart.
MachineListViewController *presentList(ListFixture &f, bool firstStart)
{
    auto *next = qobject_cast<NavigationController *>(
        Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))->instantiateInitialViewController());
    auto *nextList = qobject_cast<MachineListViewController *>(next->viewControllers().first());
    nextList->setIsFristStart(firstStart);
    ViewController *top = f.navigation;
    while (top->presentedViewController())
        top = top->presentedViewController();
    top->presentViewController(next, false);
    return nextList;
}

// Heartbeats the relay got from the app.
int heartbeats(const ListFixture &f)
{
    const QString beat = CommandService::test_buildHeartbeatData(f.app->appId()).trimmed();
    return int(f.received.count(beat));
}

MachinePtr storedMachine(const QString &id, const QString &name, const QString &icon)
{
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(id);
    machine->setName(name);
    machine->setIcon(icon);
    return machine;
}

// The rows whose cell does not show its own record: its room picture (the default one for a record
// without) with the name and the short id beside it. Empty when every row with a cell does.
QString misdrawnRows(MachineListViewController *list)
{
    QStringList wrong;
    for (int row = 0; row < list->machines()->size(); ++row) {
        const TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, row});
        if (!cell)
            continue;
        const MachinePtr m = list->machines()->at(row);
        const QString icon = m->icon().value_or(QString());
        const QString picture = icon.isEmpty() ? QStringLiteral("device_list_purifier_icon_1") : icon;
        const ImageView *shown = cell->imageView();
        const QRectF place = shown->frame();
        const qreal textX = cell->textLabel()->frame().x();
        QString why;
        if (shown->imageName() != picture)
            why = QStringLiteral("picture %1").arg(shown->imageName());
        else if (!shown->isVisibleTo(cell) || place.width() <= 0 || place.x() != 15)
            why = QStringLiteral("picture hidden or misplaced");
        else if (textX < place.right() || cell->detailTextLabel()->frame().x() != textX)
            why = QStringLiteral("text at %1").arg(textX);
        else if (cell->textLabel()->text()
                != AppTools::getLocalizedStringForIconName(m->name().value_or(QString()))
            || cell->detailTextLabel()->text() != m->machineUUID()->mid(2, 10))
            why = QStringLiteral("text of another row");
        if (!why.isEmpty())
            wrong << QStringLiteral("%1 (%2): %3").arg(row).arg(*m->machineUUID(), why);
    }
    return wrong.join(QStringLiteral("; "));
}

// The row of a purifier in the list, -1 when it has none.
int rowOf(MachineListViewController *list, const QString &id)
{
    for (int row = 0; row < list->machines()->size(); ++row) {
        if (list->machines()->at(row)->machineUUID() == id)
            return row;
    }
    return -1;
}

// The state picture the row of a purifier shows.
QString statePictureOf(MachineListViewController *list, const QString &id)
{
    const TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, rowOf(list, id)});
    const auto *state = cell ? qobject_cast<const ImageView *>(cell->accessoryView()) : nullptr;
    return state ? state->imageName() : QStringLiteral("?");
}

void tapRow(MachineListViewController *list, const QString &id)
{
    TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, rowOf(list, id)});
    QVERIFY(cell);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
}

// The list of two seeded purifiers, launched, once the relay has told it both are online.
MachineListViewController *launchWithBothOnline(ListFixture &f)
{
    f.seed({a, b});
    MachineListViewController *list = f.launch();
    const auto online = QStringLiteral("111");
    if (!list || !QTest::qWaitFor([&] { return f.stateOf(a) == online && f.stateOf(b) == online; }, 5000))
        return nullptr;
    return list;
}

// The purifier's control screen, opened from its row as the user does it.
NewMainViewController *openControlScreen(ListFixture &f, const QString &id)
{
    tapRow(f.list, id);
    if (!QTest::qWaitFor(
            [&f] { return qobject_cast<NewMainViewController *>(f.navigation->topViewController()); }, 5000))
        return nullptr;
    return qobject_cast<NewMainViewController *>(f.navigation->topViewController());
}

// Which file the purifier list is and when it was written (a rewrite replaces it whole), once every
// write handed to the disk writer has landed.
QString listFileStamp()
{
    DiskWriter::drain();
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(AppTools::machinesFilePath()).constData(), &info) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2.%3").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
}
} // namespace

// The device list against the simulated relay and purifiers: online states, server status packets,
// the upgrade go-ahead, the purifier just bound, and taps by state.
class TestDeviceList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlineStatesOnConnect()
    {
        ListFixture f;
        f.seed({a, b, c}, {b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 3);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        QTRY_COMPARE(f.stateOf(c), QStringLiteral("111"));
        QCOMPARE(f.stateOf(b), QStringLiteral("000"));
        // The list and the app delegate hold one list object.
        QCOMPARE(f.app->machines(), list->machines());
        shot(f.window.get(), QStringLiteral("list-states"));

        // A closed (or freshly connected) relay vouches for nobody.
        list->onResult(VALUE_MSG_CLOSE, {});
        QCOMPARE(f.stateOf(a), QStringLiteral("000"));
        QCOMPARE(f.stateOf(c), QStringLiteral("000"));
        f.sim.dropRelayLinks();
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        QTRY_COMPARE(f.stateOf(c), QStringLiteral("111"));
        QCOMPARE(f.stateOf(b), QStringLiteral("000"));
    }

    // The relay names all of them online in one message of about 200 KB, which the app reads in
    // pieces: every row goes online, and no piece is read as a purifier's record.
    void everyRowOfThreeThousandGoesOnline()
    {
        constexpr int kPurifiers = 3000;
        ListFixture f;
        // The cloud's list of 3,000 takes a while on a loaded machine: its request is given its
        // whole time.
        TimeSource::setScale(1.0);
        QStringList ids;
        for (int n = 0; n < kPurifiers; ++n)
            ids << QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0'));
        f.seed(ids);
        QStringList dropped;
        Log::setSink([&dropped](const QString &line) {
            if (line.contains(QStringLiteral("never came whole")))
                dropped << line;
        });
        const auto restoreLog = qScopeGuard([] { Log::setSink({}); });
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        const auto online = [&] {
            return std::count_if(list->machines()->cbegin(), list->machines()->cend(),
                [](const MachinePtr &m) { return m->machineState() == QStringLiteral("111"); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(list->machines()->size(), kPurifiers, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(online(), kPurifiers, 30000);
        QCOMPARE(dropped, QStringList());
    }

    void serverStatus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("upgradingAfter");
        QTest::newRow("S000 offline") << "000"
                                      << "000" << true;
        QTest::newRow("S222 upgrading") << "222"
                                        << "222" << true;
        QTest::newRow("S333 upgrade failed") << "333"
                                             << "333" << true;
        QTest::newRow("S444 back online, upgrade over") << "444"
                                                        << "111" << false;
    }
    void serverStatus()
    {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(bool, upgradingAfter);
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(b), QStringLiteral("111"));
        f.app->setIsUpMachineVersion(true);
        for (const MachinePtr &m : *list->machines()) {
            if (m->machineUUID() == a)
                m->setMachineState(std::nullopt);
        }
        f.sim.sendRawOnRelay(SimPacket::serverStatus(code, a, f.app->appId()).toLatin1());
        QTRY_COMPARE(f.stateOf(a), state);
        QCOMPARE(f.stateOf(b), QStringLiteral("111"));
        QCOMPARE(f.app->isUpMachineVersion(), upgradingAfter);
    }

    // Many more purifiers than the list shows: a record redraws its own rows' pictures and nothing
    // else; one scrolled out of view shows its state when it comes back; a reconnect redraws all
    // rows once, however many events come in the same turn.
    void recordsRedrawTheirOwnRows()
    {
        ListFixture f;
        QStringList ids;
        for (int n = 0; n < 40; ++n)
            ids.append(QStringLiteral("ZV%1PAS%2").arg(n, 10, 10, QLatin1Char('0')).arg(QChar('A' + n % 26)));
        f.seed(ids);
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 40);
        QTRY_COMPARE(f.stateOf(ids.last()), QStringLiteral("111"));
        TableView *table = list->tableView();
        QTRY_VERIFY(!table->needsReload());
        const auto rowOf
            = [&](int row) { return list->machines()->at(row)->machineUUID().value_or(QString()); };
        const auto pictureOf = [&](int row) {
            TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            auto *state = cell ? qobject_cast<ImageView *>(cell->accessoryView()) : nullptr;
            return state ? state->imageName() : QStringLiteral("?");
        };
        QCOMPARE(pictureOf(1), QStringLiteral("device_list_online_icon"));
        const QList<TableViewCell *> shown = table->visibleCells();
        const auto record = [&](const QString &code, const QString &id) {
            list->onResult(VALUE_MSG_RECEIVER,
                {{QStringLiteral("data"), SimPacket::serverStatus(code, id, f.app->appId())}});
        };
        record(QStringLiteral("000"), rowOf(1));
        record(QStringLiteral("222"), rowOf(38));
        QCOMPARE(pictureOf(1), QStringLiteral("device_list_offline_icon"));
        QCOMPARE(pictureOf(2), QStringLiteral("device_list_online_icon"));
        QVERIFY(!table->needsReload());
        QCOMPARE(table->visibleCells(), shown);
        QCOMPARE(table->cellForRowAtIndexPath({0, 38}), nullptr);
        table->setContentOffset(table->maximumOffset());
        QCOMPARE(pictureOf(38), QStringLiteral("update_ing"));
        QCOMPARE(pictureOf(37), QStringLiteral("device_list_online_icon"));

        list->onResult(VALUE_MSG_CONNECTED, {});
        record(QStringLiteral("111"), rowOf(38));
        QVERIFY(table->needsReload());
        QTRY_VERIFY(!table->needsReload());
        QCOMPARE(pictureOf(37), QStringLiteral("device_list_offline_icon"));
        QCOMPARE(pictureOf(38), QStringLiteral("device_list_online_icon"));
    }

    // Records stored with their id alone (the access-point pages store them so) among full ones:
    // every row is drawn as a purifier, with its room picture and its text beside it, whatever its
    // cell showed before, through renames, state reports and redraws.
    void rowsDrawTheirOwnRecord()
    {
        ListFixture f;
        const QString x = QStringLiteral("ZVXX00000009PASX");
        const QString y = QStringLiteral("ZVYY00000010PASY");
        auto stored = std::make_shared<MachineList>();
        stored->append(
            storedMachine(a, QStringLiteral("客厅"), QStringLiteral("device_list_purifier_icon_2")));
        stored->append(
            storedMachine(b, QStringLiteral("书房"), QStringLiteral("device_list_purifier_icon_4")));
        AppTools::updateMachines(stored);
        AppTools::appendMachineIdToLocal(x);
        AppTools::appendMachineIdToLocal(y);
        QCOMPARE(AppTools::getMachineToLocal()->size(), 4);
        // Only the full records are bound: the merge leaves the other two as they were stored.
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        TableView *table = list->tableView();
        QTRY_COMPARE(list->machines()->size(), 4);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        QTRY_VERIFY(!table->needsReload());
        QCOMPARE(list->machines()->first()->icon(), std::nullopt);
        QCOMPARE(misdrawnRows(list), QString());
        shot(f.window.get(), QStringLiteral("list-id-only-records"));

        const auto machineOf = [list](const QString &id) {
            for (const MachinePtr &m : *list->machines()) {
                if (m->machineUUID() == id)
                    return m;
            }
            return MachinePtr();
        };
        // Renames re-sort the rows, and cells go to rows of the other kind.
        list->updateMachineName(machineOf(x), QStringLiteral("阳台"));
        QCOMPARE(misdrawnRows(list), QString());
        list->updateMachineName(machineOf(a), QString());
        QCOMPARE(misdrawnRows(list), QString());
        for (int n = 0; n < 3; ++n) {
            table->reloadData();
            QCOMPARE(misdrawnRows(list), QString());
        }
        list->onResult(VALUE_MSG_CONNECTED, {});
        QTRY_VERIFY(!table->needsReload());
        QCOMPARE(misdrawnRows(list), QString());
        list->onEditAction(list->editBtn());
        list->resetDeleteButton();
        QCOMPARE(misdrawnRows(list), QString());
    }

    void undecodableDataIsIgnored()
    {
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        // What the link hands on for bytes it could not read as text: no "data" at all.
        list->onRelayText(std::nullopt);
        list->onResult(VALUE_MSG_RECEIVER, {});
        list->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("other"), 1}});
        list->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), QVariant()}});
        list->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), QStringLiteral("$0SA")}});
        QCOMPARE(f.stateOf(a), QStringLiteral("111"));
    }

    void upgradeRequest_data()
    {
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("asking");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the opened purifier, upgrade running") << true << a << a << true;
        QTest::newRow("no upgrade running") << false << a << a << false;
        QTest::newRow("another purifier asks") << true << a << b << false;
        QTest::newRow("nothing opened") << true << QString() << a << false;
    }
    void upgradeRequest()
    {
        QFETCH(bool, upgrading);
        QFETCH(QString, opened);
        QFETCH(QString, asking);
        QFETCH(bool, answered);
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(b), QStringLiteral("111"));
        f.app->setIsUpMachineVersion(upgrading);
        MachinePtr openedMachine;
        for (const MachinePtr &m : *list->machines()) {
            if (m->machineUUID() == opened)
                openedMachine = m;
        }
        f.app->setMachineApp(openedMachine);
        f.sim.sendRawOnRelay(
            SimPacket::purifierAnswer(QStringLiteral("321"), asking, f.app->appId()).toLatin1());
        if (answered) {
            QTRY_COMPARE(f.sent(QStringLiteral("A311"), a), 1);
            QCOMPARE(f.stateOf(a), QStringLiteral("222"));
        } else {
            QTest::qWait(300);
            QCOMPARE(f.sent(QStringLiteral("A311"), a) + f.sent(QStringLiteral("A311"), b), 0);
            QCOMPARE(f.stateOf(a), QStringLiteral("111"));
        }
    }

    // A stored list nested deeper than the app reads neither stops the launch nor is lost: the list
    // shows the cloud's purifiers and the file is kept aside as it was when they are stored.
    void deeplyNestedListAtLaunch_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("XML, 200,000 levels") << PropertyListBytes::nestedXml(200000);
        QTest::newRow("binary, 100,000 levels") << PropertyListBytes::nestedBinary(100000);
    }
    void deeplyNestedListAtLaunch()
    {
        QFETCH(QByteArray, file);
        ListFixture f;
        f.seed({a});
        const QDir documents(AppDataLocation::documents());
        QVERIFY(documents.mkpath(QStringLiteral(".")));
        QFile stored(AppTools::machinesFilePath());
        QVERIFY(stored.open(QIODevice::WriteOnly));
        QCOMPARE(stored.write(file), file.size());
        stored.close();

        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 1);
        QCOMPARE(list->machines()->first()->machineUUID(), std::optional<QString>(a));
        const auto keptAside
            = [&] { return documents.entryList({QStringLiteral("machines.plist.unreadable-*")}); };
        QTRY_COMPARE(keptAside().size(), 1);
        const QStringList aside = keptAside();
        QFile kept(documents.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == file);
        QCOMPARE(AppTools::getMachineToLocal()->size(), 1);
    }

    void boundPurifierOpensOnce()
    {
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        f.app->setBindmachineId(a.left(12));
        f.sim.setOnline(a, false);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("000"));
        QCOMPARE(f.navigation->viewControllers().size(), 1);
        QCOMPARE(f.sent(QStringLiteral("A001"), a), 0);
        f.sim.setOnline(a, true);
        QTRY_COMPARE(f.navigation->viewControllers().size(), 2);
        QCOMPARE(f.navigation->topViewController()->metaObject()->className(), "NewMainViewController");
        QCOMPARE(f.navigation->topViewController()->property("machineId").toString(), a);
        QTRY_VERIFY(f.sent(QStringLiteral("A001"), a) >= 1);
        QCOMPARE(f.app->machineApp()->machineUUID(), std::optional<QString>(a));
        QCOMPARE(f.app->bindmachineId(), QString());

        // Back on the list, the purifier coming online again opens nothing.
        f.navigation->popViewController(false);
        QTRY_VERIFY(list->isAppeared());
        QTest::qWait(200); // whatever the control screen sent has reached the relay
        const int asked = f.sent(QStringLiteral("A001"), a);
        f.sim.setOnline(a, false);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("000"));
        f.sim.setOnline(a, true);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        QTest::qWait(200);
        QCOMPARE(f.navigation->viewControllers().size(), 1);
        QCOMPARE(f.sent(QStringLiteral("A001"), a), asked);
    }

    // Only the list the launch screen presents offers the app update, once, and not on the run that
    // registered the phone (no configuration was asked for, so the notice stays hidden).
    void appUpdateAlert()
    {
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTest::qWait(100);
        QCOMPARE(AlertView::visibleAlerts().size(), 0);
        QVERIFY(!f.app->isShowVersion());

        f.app->setIsShowVersion(true);
        f.app->setAppStoreVersion(QStringLiteral("9.9.9"));
        Settings::setOverride(QStringLiteral("store/url"), QStringLiteral("itms-apps://store.example/app"));
        const auto present = [&f](bool firstStart) { return presentList(f, firstStart); };
        // A list presented later (by the menu, the update prompt, the set-up screens).
        MachineListViewController *later = present(false);
        QTRY_VERIFY(later->isAppeared());
        QTest::qWait(100);
        QCOMPARE(AlertView::visibleAlerts().size(), 0);

        QStringList opened;
        Log::setSink([&opened](const QString &line) {
            if (line.startsWith(QStringLiteral("open url")))
                opened.append(line);
        });
        MachineListViewController *launched = present(true);
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView *alert = AlertView::visibleAlerts().first();
        QCOMPARE(alert->message(), QStringLiteral("发现最新版本:9.9.9\n\n\n软件当前版本:1.0.0\n"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("更新"));
        QTest::mouseClick(
            alert->buttons().at(1), Qt::LeftButton, {}, alert->buttons().at(1)->rect().center());
        QTRY_COMPARE(opened.size(), 1);
        Log::setSink({});
        QVERIFY(opened.first().contains(QStringLiteral("itms-apps://store.example/app")));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 0);
        QVERIFY(!launched->isFristStart());
        QCOMPARE(launched->machines()->size(), 1);
    }

    // The launch screen's own chain: a phone registered on an earlier run, the configuration showing
    // the notice and a newer version in the cloud: the version reply becomes appStoreVersion, the list
    // the launch screen presents has isFristStart, and the alert comes once.
    void updateNoticeFromTheLaunchScreen()
    {
        ListFixture f;
        f.seed({a});
        f.sim.cloudApi()->appVersion = QStringLiteral("9.9.9");
        f.sim.cloudApi()->versionInvisible = QStringLiteral("false");
        QVERIFY(f.launch()); // registers the phone: no configuration asked, no notice
        QTest::qWait(100);
        QCOMPARE(AlertView::visibleAlerts().size(), 0);
        f.window.reset();
        f.app.reset();

        MachineListViewController *list = f.launch(); // the app id now comes from the keychain
        QVERIFY(list);
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(f.app->appStoreVersion(), QStringLiteral("9.9.9"));
        QVERIFY(f.app->isShowVersion());
        QVERIFY(!list->isFristStart());
        AlertView *alert = AlertView::visibleAlerts().first();
        QCOMPARE(alert->message(), QStringLiteral("发现最新版本:9.9.9\n\n\n软件当前版本:1.0.0\n"));
        QTest::mouseClick(
            alert->buttons().at(0), Qt::LeftButton, {}, alert->buttons().at(0)->rect().center());
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 0);
        // Appearing again (back from another screen) offers nothing more.
        list->viewDidAppear(false);
        QTest::qWait(100);
        QCOMPARE(AlertView::visibleAlerts().size(), 0);
    }

    // Each appearance of a list writes one heartbeat of its own, whatever the link's timer does.
    void heartbeatOnAppearing()
    {
        ListFixture f;
        f.seed({a});
        QVERIFY(f.launch());
        f.app->socketManager()->stopHeart();
        QTest::qWait(200);
        const int before = heartbeats(f);
        MachineListViewController *next = presentList(f, false);
        QTRY_VERIFY(next->isAppeared());
        QTRY_COMPARE(heartbeats(f), before + 1);
        QTest::qWait(200);
        QCOMPARE(heartbeats(f), before + 1);
    }

    // The update prompt records its command and presents a new list, which sends it again.
    void resendsRecordedUpgradeCommand()
    {
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        f.app->setMachineApp(list->machines()->first());
        const QString opened = *list->machines()->first()->machineUUID();
        f.app->setVersionCmd(QStringLiteral("303"));
        auto *next = qobject_cast<NavigationController *>(
            Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                ->instantiateInitialViewController());
        f.navigation->presentViewController(next, false);
        QTRY_COMPARE(f.sent(QStringLiteral("A303"), opened), 1);
        QCOMPARE(f.app->versionCmd(), QString());
        QTest::qWait(200);
        QCOMPARE(f.sent(QStringLiteral("A303"), opened), 1);
    }

    // The purifier goes while a screen above the list takes the link's events: the list the user
    // comes back to shows at once what the server reported, and a tap on the row does what a tap
    // on such a purifier does. The screens leave on a purifier's own packet with such a code too,
    // but that is no report of its state: the row stays online and opens.
    void goneWhileCovered_data()
    {
        QTest::addColumn<QString>("cover"); // the screen on top: "control", "timer" or "filter"
        QTest::addColumn<QString>("family"); // "S" the server's report, "A" the purifier's packet
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("toast"); // "": the tap opens the control screen
        const QString offline = QStringLiteral("净化器处于离线状态，请稍后再试!");
        const QString upgrading = QStringLiteral("机器正在升级中，请稍候！");
        const QString online = QStringLiteral("device_list_online_icon");
        const QString server = QStringLiteral("S"), purifier = QStringLiteral("A");
        const QString gone = QStringLiteral("000");
        for (const QString &cover :
            {QStringLiteral("control"), QStringLiteral("timer"), QStringLiteral("filter")}) {
            const QByteArray under = " under the " + cover.toLatin1() + " screen";
            QTest::newRow(QByteArray("S000 offline" + under).constData())
                << cover << server << gone << QStringLiteral("device_list_offline_icon") << offline;
            for (const QString &code : {gone, QStringLiteral("222"), QStringLiteral("333")})
                QTest::newRow(QByteArray("A" + code.toLatin1() + " from the purifier" + under).constData())
                    << cover << purifier << code << online << QString();
        }
        QTest::newRow("S222 upgrading under the control screen")
            << QStringLiteral("control") << server << QStringLiteral("222") << QStringLiteral("update_ing")
            << upgrading;
    }
    void goneWhileCovered()
    {
        QFETCH(QString, cover);
        QFETCH(QString, family);
        QFETCH(QString, code);
        QFETCH(QString, picture);
        QFETCH(QString, toast);
        ListFixture f;
        MachineListViewController *list = launchWithBothOnline(f);
        QVERIFY(list);
        NewMainViewController *control = openControlScreen(f, a);
        QVERIFY(control);
        if (cover == QLatin1String("timer")) {
            QTRY_VERIFY(control->commandData()); // the timer opens once a record has come
            control->timerBtnPressed();
            QTRY_VERIFY(qobject_cast<TimerViewController *>(f.navigation->topViewController()));
        } else if (cover == QLatin1String("filter")) {
            control->strainerBtnPressed();
            QTRY_VERIFY(qobject_cast<FilterInfoViewController *>(f.navigation->topViewController()));
        }
        QTest::qWait(100); // the screen on top has come on screen and takes the link's events

        if (family == QLatin1String("A"))
            f.sim.sendRawOnRelay(SimPacket::purifierAnswer(code, a, f.app->appId()).toLatin1());
        else if (code == QLatin1String("000"))
            f.sim.setOnline(a, false);
        else
            f.sim.pushServerState(a, code);
        QTRY_COMPARE(f.navigation->topViewController(), static_cast<ViewController *>(list));
        QCOMPARE(f.stateOf(a), family == QLatin1String("S") ? code : QStringLiteral("111"));
        QCOMPARE(statePictureOf(list, a), picture);
        QCOMPARE(f.stateOf(b), QStringLiteral("111"));

        const int asked = f.sent(QStringLiteral("A001"), a);
        QVERIFY(Slides::waitForEnd(list->view())); // a tap while the list slides back is not taken
        ShownOverlays shown;
        tapRow(list, a);
        if (toast.isEmpty()) {
            QTRY_VERIFY(qobject_cast<NewMainViewController *>(f.navigation->topViewController()));
            QTRY_VERIFY(f.sent(QStringLiteral("A001"), a) > asked);
            return;
        }
        QTRY_VERIFY(shown.over(list->view()).contains(QStringLiteral("toast:") + toast));
        QTest::qWait(100);
        QCOMPARE(f.navigation->viewControllers().size(), 1);
        QCOMPARE(f.sent(QStringLiteral("A001"), a), asked);
    }

    // Another purifier goes while the control screen of the first one is open: that screen heeds
    // only its own purifier, and the list the user comes back to shows the other one offline, also
    // one it was told was online before it listed it, and lists only after that return's merge.
    void otherGoneWhileCovered_data()
    {
        QTest::addColumn<bool>("listed"); // the other purifier is in the list before the screen opens
        QTest::newRow("listed") << true;
        QTest::newRow("bound meanwhile") << false;
    }
    void otherGoneWhileCovered()
    {
        QFETCH(bool, listed);
        ListFixture f;
        MachineListViewController *list = launchWithBothOnline(f);
        QVERIFY(list);
        const QString other = listed ? b : c;
        if (!listed) {
            // Bound elsewhere: the list is told it is online but lists it only on its next return.
            f.sim.addPurifier(c, QStringLiteral("广州"));
            f.sim.bindToApp(c, f.app->appId());
            QTest::qWait(300);
        }
        NewMainViewController *control = openControlScreen(f, a);
        QVERIFY(control);
        QTest::qWait(100); // the control screen has come on screen and takes the link's events

        f.sim.setOnline(other, false);
        QTest::qWait(300); // the report reaches the control screen, which keeps its purifier open
        QCOMPARE(f.navigation->topViewController(), static_cast<ViewController *>(control));
        control->backClick();
        QTRY_COMPARE(f.navigation->topViewController(), static_cast<ViewController *>(list));
        QTRY_COMPARE(list->machines()->size(), listed ? 2 : 3);
        QTRY_COMPARE(f.stateOf(other), QStringLiteral("000"));
        QCOMPARE(statePictureOf(list, other), QStringLiteral("device_list_offline_icon"));
        QCOMPARE(f.stateOf(a), QStringLiteral("111"));
    }

    // Each return to the list asks the cloud again; only a reply that brings something the store
    // lacks is merged, reloaded and told.
    void returnsMergeOnlyWhatIsNew()
    {
        ListFixture f;
        f.seed({a, b});
        int listAsked = 0;
        QObject::connect(&f.sim, &SimServer::httpReceived, &f.sim, [&listAsked](const QString &target) {
            listAsked += target.startsWith(QStringLiteral("/zever/user/getApparatus.do")) ? 1 : 0;
        });
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 2);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        QTRY_COMPARE(f.stateOf(b), QStringLiteral("111"));
        const QString canEdit = QStringLiteral("toast:") + L(QStringLiteral("machine_list_can_edit_toast"));
        const MachineListPtr rows = list->machines();
        const QString stamp = listFileStamp();

        // To the control screen and back, until the list has asked the cloud again.
        const auto goAndReturn = [&f, list, &listAsked] {
            const int asked = listAsked;
            NewMainViewController *control = openControlScreen(f, a);
            if (!control)
                return false;
            control->backClick();
            return QTest::qWaitFor(
                [&] { return f.navigation->topViewController() == list && listAsked > asked; }, 5000);
        };

        // Nothing new: no toast, nothing stored, the rows as they were.
        ShownOverlays shown;
        QVERIFY(goAndReturn());
        QTest::qWait(300); // the reply lands
        QCOMPARE(shown.over(list->view()), QStringList());
        QCOMPARE(listFileStamp(), stamp);
        QCOMPARE(list->machines(), rows);
        QCOMPARE(f.stateOf(a), QStringLiteral("111"));
        QCOMPARE(statePictureOf(list, b), QStringLiteral("device_list_online_icon"));

        // A name the user cleared is a name the user gave: it is nothing new, and the rows stay
        // where the user's finger expects them.
        const auto order = [list] {
            QStringList ids;
            for (const MachinePtr &m : *list->machines())
                ids.append(m->machineUUID().value_or(QString()));
            return ids;
        };
        list->updateMachineName(list->machines()->at(rowOf(list, a)), QStringLiteral(""));
        const QString cleared = listFileStamp();
        const QStringList rowOrder = order();
        QVERIFY(goAndReturn());
        QTest::qWait(300); // the reply lands
        QCOMPARE(shown.over(list->view()), QStringList());
        QCOMPARE(listFileStamp(), cleared);
        QCOMPARE(list->machines(), rows);
        QCOMPARE(order(), rowOrder);
        QCOMPARE(list->machines()->at(rowOf(list, a))->name(), std::optional<QString>(QStringLiteral("")));

        // A purifier bound elsewhere meanwhile appears on the next return, with the toast, and takes
        // the first free default name; the cleared one stays empty through that merge.
        f.sim.addPurifier(c, QStringLiteral("广州"));
        f.sim.bindToApp(c, f.app->appId());
        QVERIFY(goAndReturn());
        QTRY_COMPARE(list->machines()->size(), 3);
        QTRY_VERIFY(shown.over(list->view()).contains(canEdit));
        QVERIFY(listFileStamp() != cleared);
        const MachinePtr added = list->machines()->at(rowOf(list, c));
        QCOMPARE(added->name(), std::optional<QString>(QStringLiteral("沁澜宝-1")));
        QCOMPARE(list->machines()->at(rowOf(list, a))->name(), std::optional<QString>(QStringLiteral("")));
        const MachineListPtr stored = AppTools::getMachineToLocal();
        QCOMPARE(stored->size(), 3);
        for (const MachinePtr &m : *stored) {
            if (m->machineUUID() == a)
                QCOMPARE(m->name(), std::optional<QString>(QStringLiteral("")));
        }
        QCOMPARE(f.stateOf(a), QStringLiteral("111"));
    }

    void tapByState_data()
    {
        QTest::addColumn<QString>("state"); // "-": none yet
        QTest::addColumn<QString>("toast"); // "": none
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("failurePanel");
        QTest::newRow("online") << "111"
                                << "" << true << false;
        QTest::newRow("offline") << "000"
                                 << "净化器处于离线状态，请稍后再试!" << false << false;
        QTest::newRow("upgrading") << "222"
                                   << "机器正在升级中，请稍候！" << false << false;
        QTest::newRow("upgrade failed") << "333"
                                        << "" << false << true;
        QTest::newRow("no state, relay up") << "-"
                                            << "净化器处于离线状态，请稍后再试!" << false << false;
    }
    void tapByState()
    {
        QFETCH(QString, state);
        QFETCH(QString, toast);
        QFETCH(bool, opens);
        QFETCH(bool, failurePanel);
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));
        list->machines()->first()->setMachineState(
            state == QLatin1String("-") ? std::nullopt : std::optional<QString>(state));
        list->tableView()->reloadData();
        TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, 0});
        QVERIFY(cell);
        TimeSource::setScale(1.0); // toasts stay their 1.5 s
        QTest::qWait(50);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());

        if (opens) {
            QTRY_COMPARE(f.navigation->viewControllers().size(), 2);
            QCOMPARE(f.navigation->topViewController()->metaObject()->className(), "NewMainViewController");
            QTRY_VERIFY(f.sent(QStringLiteral("A001"), a) >= 1);
            QCOMPARE(AppTools::get(QStringLiteral("OperationMachine")).toString(), a);
            QCOMPARE(f.app->machineApp()->machineUUID(), std::optional<QString>(a));
        } else {
            QTest::qWait(100);
            QCOMPARE(f.sent(QStringLiteral("A001"), a), 0);
            QCOMPARE(f.navigation->viewControllers().size(), 1);
        }
        if (toast.isEmpty())
            QVERIFY(!f.app->HUD()
                || f.app->HUD()->labelText() != QStringLiteral("净化器处于离线状态，请稍后再试!"));
        else
            QTRY_COMPARE(f.app->HUD() ? f.app->HUD()->labelText() : QString(), toast);
        QCOMPARE(list->failureCanle() != nullptr, failurePanel);
        if (failurePanel) {
            shot(f.window.get(), QStringLiteral("list-failure-panel"));
            // While the panel is up the menu and add buttons do nothing; "关闭" takes it away.
            const int depth = f.navigation->viewControllers().size();
            list->menuClick();
            list->onAddMachineClick();
            QCOMPARE(f.navigation->viewControllers().size(), depth);
            QTest::mouseClick(
                list->failureCanle(), Qt::LeftButton, {}, list->failureCanle()->rect().center());
            QTRY_VERIFY(!list->failureCanle());
            QTRY_VERIFY(!list->upFailView());
        }
    }
};

QTEST_MAIN(TestDeviceList)
#include "tst_device_list.moc"
