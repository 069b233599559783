// The launch screen as the app's first screen, and the device list: empty, with purifiers in every
// state, with the cloud knowing none, and with the upgrade-failure help up.
#include "GalleryCase.h"

#include "control/MainViewController.h"
#include "control/TimerNavigation.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "launch/MachineListViewController.h"
#include "launch/MainLoadingViewController.h"
#include "launch/ModifyThrIconViewController.h"
#include "platform/ActionSheet.h"
#include "platform/AppDataLocation.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A cloud on loopback that takes every request and never answers: the screens keep what they
// show without the network changing it while the picture is taken.
void silentCloud(Window *window)
{
    auto *cloud = new QTcpServer(window);
    cloud->listen(QHostAddress::LocalHost, 0);
    QObject::connect(cloud, &QTcpServer::newConnection, cloud, [cloud] {
        while (QTcpSocket *socket = cloud->nextPendingConnection())
            socket->setParent(cloud);
    });
    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud->serverPort());
    Settings::setOverride(QStringLiteral("cloud/relayPort"), cloud->serverPort());
}

struct Purifier
{
    QString id;
    QString name;
    int icon; // 0 to 4: the purifier, sitting room, bedroom, study, office
};

// A local purifier list of its own for the case.
void localList(Window *window, const QList<Purifier> &purifiers)
{
    auto *documents = new QTemporaryDir();
    QObject::connect(window, &QObject::destroyed, [documents] {
        AppDataLocation::setPath(QString());
        delete documents;
    });
    AppDataLocation::setPath(documents->path());
    auto list = std::make_shared<MachineList>();
    for (const Purifier &purifier : purifiers) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(purifier.id);
        machine->setName(purifier.name);
        machine->setIcon(AppTools::getImageIconForIndex(purifier.icon));
        list->append(machine);
    }
    AppTools::updateMachines(list);
}

MachineListViewController *deviceList(Window *window)
{
    auto *navigation = qobject_cast<NavigationController *>(
        Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))->instantiateInitialViewController());
    window->setRootViewController(navigation);
    QTest::qWait(30); // on screen: loaded and appeared
    return qobject_cast<MachineListViewController *>(navigation->viewControllers().first());
}

void setStates(MachineListViewController *list, const QStringList &states)
{
    for (qsizetype i = 0; i < list->machines()->size() && i < states.size(); ++i) {
        const QString &state = states.at(i);
        list->machines()->at(i)->setMachineState(
            state.isEmpty() ? std::nullopt : std::optional<QString>(state));
    }
    list->tableView()->reloadData();
}

// Each room with its own room icon, as the icon editor gives them; the default name keeps the first.
const QList<Purifier> kRooms {{QStringLiteral("ZVAA00000001PASA"), QStringLiteral("Bedroom"), 2},
    {QStringLiteral("ZVBB00000002PASB"), QStringLiteral("办公室"), 4},
    {QStringLiteral("ZVCC00000003PASC"), QStringLiteral("沁澜宝-1"), 0},
    {QStringLiteral("ZVDD00000004PASD"), QStringLiteral("客厅"), 1},
    {QStringLiteral("ZVEE00000005PASE"), QStringLiteral("Study"), 3}};

} // namespace

GALLERY_CASE("launch_screen")
{
    silentCloud(window);
    window->setRootViewController(new MainLoadingViewController());
}

GALLERY_CASE("launch_device_list_empty")
{
    silentCloud(window);
    localList(window, {});
    deviceList(window);
}

// Sorted by name: "Bedroom" (卧室), "Study" (书房), then the Chinese names; online, offline,
// upgrading, upgrade failed and not yet reported.
GALLERY_CASE("launch_device_list_every_state")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    setStates(list,
        {QStringLiteral("111"), QStringLiteral("000"), QStringLiteral("222"), QStringLiteral("333"),
            QString()});
}

GALLERY_CASE("launch_device_list_no_cloud_data")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    list->showNotDataView();
    list->notMachineLabel()->show();
}

GALLERY_CASE("launch_device_list_failure_panel")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    setStates(list, {QStringLiteral("111"), QStringLiteral("333")});
    list->jumpFailView();
}

// The list in edit mode with the row marked and the edit menu opened on it.
static MachineListViewController *editMenuOn(Window *window, int row)
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    list->onDeleteMachineClick(list->editBtn());
    QTest::qWait(30);
    list->checkIndexPath(list->tableView(), {0, row});
    list->showEditMenuWindow(row);
    return list;
}

// A choice of the edit menu opened on the row, as if that button had been pressed.
static void chooseFromEditMenu(Window *window, MachineListViewController *list, int row, int index)
{
    if (auto *sheet = window->findChild<ActionSheet *>())
        sheet->dismissWithClickedButtonIndex(index, false);
    ActionSheet choice(QString(), nullptr, QString(), QString(), {});
    choice.setTag(row);
    list->actionSheetClickedButtonAtIndex(&choice, index);
}

// Edit mode: the second purifier marked (tinted, ticked, its checkbox slid in) and the edit menu up.
GALLERY_CASE("launch_device_list_edit_menu")
{
    MachineListViewController *list = editMenuOn(window, 1);
    setStates(list, {QStringLiteral("111"), QStringLiteral("111"), QStringLiteral("000")});
}

// Edit mode entered by the edit key: its toast, the key titled Back, no row marked yet.
GALLERY_CASE("launch_device_list_editing")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    list->onDeleteMachineClick(list->editBtn());
}

GALLERY_CASE("launch_device_list_rename_alert")
{
    chooseFromEditMenu(window, editMenuOn(window, 0), 0, 0);
}

// Touches held off by the overlay while the cloud is asked to unbind (the silent cloud never answers).
GALLERY_CASE("launch_device_list_deleting")
{
    chooseFromEditMenu(window, editMenuOn(window, 2), 2, 2);
}

// The icon editor over the list, for a purifier with the bedroom icon: that row is ticked.
GALLERY_CASE("launch_icon_editor")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    auto *editor = new ModifyThrIconViewController();
    editor->setMachine(list->machines()->first());
    editor->setMachineListViewController(list);
    list->navigationController()->pushViewController(editor, false);
}

// Two purifiers stored with their ids alone (as the access-point pages store them) among named ones:
// every row with its room picture, the default one where none is stored, and its text beside it,
// after a rename has re-sorted the rows and their cells have gone to rows of the other kind.
GALLERY_CASE("launch_device_list_id_only_records")
{
    silentCloud(window);
    localList(window, {kRooms.at(0), kRooms.at(3)});
    AppTools::appendMachineIdToLocal(QStringLiteral("ZVXX00000009PASX"));
    AppTools::appendMachineIdToLocal(QStringLiteral("ZVYY00000010PASY"));
    MachineListViewController *list = deviceList(window);
    list->updateMachineName(list->machines()->at(0), QStringLiteral("阳台"));
    setStates(list, {QStringLiteral("111"), QString(), QStringLiteral("111"), QStringLiteral("000")});
}

// The tap on an offline purifier: its toast, its text spread over two even lines.
GALLERY_CASE("launch_device_list_offline_toast")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    setStates(list, {QStringLiteral("000")});
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    // Kept up for the picture, past the shortened 1.5 s.
    if (ProgressHud *toast = AppDelegate::GetAppDelegate()->HUD())
        toast->hide(true, 600);
}

// Back on the list from a control screen whose purifier went offline: the offline toast over the
// navigation view, then the list's own toast, which takes its place rather than being drawn over it.
GALLERY_CASE("launch_device_list_toast_after_offline_toast")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    TimerNavigation::showDisconnectedToastOn(list->navigationController()->view());
    AppDelegate::GetAppDelegate()->showProgressWithText(
        list->view(), L(QStringLiteral("machine_list_can_edit_toast")), 600);
}

// The earlier control screen pushed onto the list's stack, as the demo's scene preview opens it: its
// way back on the list's bar, whose tint the list makes white for its dark status strip.
GALLERY_CASE("launch_device_list_earlier_screen_pushed")
{
    silentCloud(window);
    localList(window, kRooms);
    MachineListViewController *list = deviceList(window);
    auto *screen = new MainViewController();
    screen->setMachineId(kRooms.first().id);
    list->navigationController()->pushViewController(screen, false);
}

// Names that do not fit and names that read right to left, in edit mode: each name ends in a whole
// ellipsis clear of its state picture, and an Arabic name keeps its Latin word and number on its left.
GALLERY_CASE("launch_device_list_editing_long_and_arabic_names")
{
    silentCloud(window);
    localList(window,
        {{QStringLiteral("ZVAA00000001PASA"),
             QStringLiteral("Sitting room by the window ").repeated(4).left(100), 1},
            {QStringLiteral("ZVBB00000002PASB"), QStringLiteral("غرفة المعيشة Pro 2"), 2},
            {QStringLiteral("ZVCC00000003PASC"), QStringLiteral("2 غرفة المعيشة"), 3},
            {QStringLiteral("ZVDD00000004PASD"), QStringLiteral("客厅").repeated(20), 4}});
    MachineListViewController *list = deviceList(window);
    setStates(
        list, {QStringLiteral("111"), QStringLiteral("000"), QStringLiteral("111"), QStringLiteral("111")});
    list->onDeleteMachineClick(list->editBtn());
    QTest::qWait(30);
    list->checkIndexPath(list->tableView(), {0, 1});
}
