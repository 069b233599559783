/*
 * Runs the device list screen: the stored purifiers are shown first, the cloud's list is merged
 * into them when the screen has appeared, and row states follow what the relay reports. The table
 * callbacks, the status updates and the app delegate share one list object, so loadMachineAfter
 * sorts it in place, hands it on and reloads in one go. The row positions and the store's
 * generation record how the rows relate to the stored list, for the next merge to build on. Relay
 * texts pass through takeRelayText to the status updates, which may give back a purifier to open.
 * The outlets fetched in viewDidLoad must exist before the rest runs.
 */
#include "launch/MachineListViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/cloud/GetBindMachinesService.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "core/model/ReportedStates.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandService.h"
#include "core/ui/ScreenMoves.h"
#include "launch/AppUpdateNotice.h"
#include "launch/CloudListMerge.h"
#include "launch/LocalListMerge.h"
#include "launch/MachineListOrder.h"
#include "launch/MachineRowStyle.h"
#include "launch/MachineStatusUpdate.h"
#include "launch/MachineTapPolicy.h"
#include "launch/MultiSelectTableViewCell.h"
#include "launch/UpFailureUIView.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"

#include "ui_MachineListViewController.h"
REGISTER_INTERFACE_FILE("MachineListViewController", Ui::MachineListViewController)
REGISTER_SCENE("MainStoryboard", "MachineListViewController", MachineListViewController)
REGISTER_INITIAL_NAVIGATION_SCENE("MainStoryboard", "MainNavigation", MachineListViewController)

namespace {

// Grey, used for button titles and also for both labels of a row and the labels of an alert, so a
// change here recolours all of them.
const QColor buttonTitleColor(114, 113, 113);
const QColor buttonHighlightedColor(143, 195, 31);
// Cells are created and dequeued under this one text; with two different texts no cell would be
// found for reuse.
const QString cellIdentifier = QStringLiteral("Cell");

AppDelegate *app()
{
    return AppDelegate::GetAppDelegate();
}

// The names of the link's other result codes, logged as they come.
void logLinkCode(int type)
{
    // A code outside these three leaves no log line. Both callers deal with VALUE_MSG_RECEIVER
    // themselves before they come here.
    switch (type) {
    case VALUE_MSG_CONNECTED:
        Log::write(QStringLiteral("VALUE_MSG_CONNECTED"));
        break;
    case VALUE_MSG_ERROR:
        Log::write(QStringLiteral("VALUE_MSG_ERROR"));
        break;
    case VALUE_MSG_CLOSE:
        Log::write(QStringLiteral("VALUE_MSG_CLOSE"));
        break;
    default:
        break;
    }
}

} // namespace

// The list starts empty rather than null, because the methods below dereference m_machines without
// a check. Whoever replaces it has to keep it non-null.
MachineListViewController::MachineListViewController(const QString &nibName, QObject *parent)
    : BaseViewController(nibName, parent)
    , m_machines(std::make_shared<MachineList>())
{ }

MachineListViewController::~MachineListViewController() = default;

// Finds each view by its text name, which has to match the name in the interface file. The results
// are kept in QPointers, so they turn null if a view is destroyed.
void MachineListViewController::takeOutlets()
{
    View *root = view();
    m_addBtn = outlet<Button>(root, "addBtn");
    m_editBtn = outlet<Button>(root, "editBtn");
    m_loadingMainView = outlet<View>(root, "loadingMainView");
    m_loadingLabel = outlet<Label>(root, "loadingLabel");
    m_restartMainView = outlet<View>(root, "restartMainView");
    m_restartButton = outlet<Button>(root, "restartButton");
    m_noDataMainView = outlet<View>(root, "noDataMainView");
    m_noDataLabel = outlet<Label>(root, "noDataLabel");
    m_bottomBarView = outlet<View>(root, "bottomBarView");
    m_tableView = outlet<TableView>(root, "tableView");
    m_bgImageView = outlet<ImageView>(root, "bgImageView");
    m_notMachineLabel = outlet<Label>(root, "notMachineLabel");
    connect(m_addBtn, &Button::touchUpInside, this, &MachineListViewController::onAddMachineClick);
    // Every tap that enters edit mode from the button says how to go on.
    connect(m_editBtn, &Button::touchUpInside, this, [this] { onDeleteMachineClick(m_editBtn); });
    // From here on the table asks this object for its rows and reports taps to it.
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
}

// --- Loading and display

void MachineListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Comes before everything that follows, because the lines below use the outlets without
    // checking them.
    takeOutlets();
    m_operationMachine = nullptr;

    // The first point at which the relay link may connect.
    if (!app()->isConnected()) {
        // The permission is given before the attempt to connect. When the link is already up, both
        // calls are skipped.
        app()->setCanConnectSocket(true);
        app()->connectSocket();
    }
    setTitle(L(QStringLiteral("title_device_list")));
    for (Button *button : {m_addBtn.data(), m_editBtn.data()}) {
        button->setTitleColor(buttonTitleColor, Button::Normal);
        button->setTitleColor(buttonHighlightedColor, Button::Highlighted);
    }
    m_tableView->setEditing(false, false);
    // Taps must still arrive in edit mode: didSelectRowAtIndexPath uses them there to mark the row
    // and open its edit menu.
    m_tableView->setAllowsSelectionDuringEditing(true);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setTableFooterView(new View(m_tableView));

    m_machines = std::make_shared<MachineList>();
    setIphoneCompatible();
    auto *header = new ImageView(Bundle::imageNamed(QStringLiteral("title_buttom_bg")));
    header->setFrame(QRectF(0, 0, 320, 24));
    m_tableView->setTableHeaderView(header);
    // Stored rows are on screen before the cloud is asked, which happens in viewDidAppear. This
    // needs the outlets and the table set up above.
    loadLocalMachineList();
    // On this screen the button in the bar leads to the menu through menuClick.
    app()->initMainListBackButton(this, {}, [this] { menuClick(); });
}

void MachineListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A control screen that was on top took the link's events: a purifier that went offline there
    // shows offline here before the list is back in view, and a tap on it is refused as such.
    updateStatePictures(MachineStatusUpdate::applyReportedStates(*m_machines));
}

void MachineListViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // A one-time request made through setIsFixIcon: the next appearance redraws all rows, and the
    // flag is cleared so that later ones do not.
    if (m_isFixIcon) {
        m_isFixIcon = false;
        m_tableView->reloadData();
    }
    loadMachineList();
    app()->setConnectIndex(0);
    customNav();
    // The flag is false by default, so the version check runs only if setIsFristStart(true) was
    // called before the screen appeared, and then once.
    if (m_isFristStart) {
        m_isFristStart = false;
        checkVersion();
    }
    // A command left for the opened purifier goes out when the list appears. It is cleared
    // afterwards so that it is not sent again at the next appearance; it is cleared even if
    // sendPacket had no purifier to send it to.
    if (!app()->versionCmd().isEmpty()) {
        sendPacket(app()->versionCmd());
        app()->setVersionCmd(QString());
    }
    Log::write(QStringLiteral("发送了心跳包"));
    app()->sendString(CommandService::test_buildHeartbeatData(app()->appId()));
}

void MachineListViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Leaving the screen ends edit mode, so the list comes back with no row marked and the button
    // reading "Edit".
    resetDeleteButton();
}

void MachineListViewController::customNav()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    NavigationBar *bar = navigation->navigationBar();
    // Behind the status bar; one is enough however often the list appears.
    static const char *const statusBackKey = "deviceListStatusBack";
    // The mark is kept on the bar, not on this screen, so it lasts as long as the strip it stands
    // for, whose parent is the bar too.
    if (!bar->property(statusBackKey).toBool()) {
        auto *statusBack = new View(QRectF(0, 0, 320, NavigationBar::kStatusBarHeight), bar);
        statusBack->setBackgroundColor(Qt::black);
        statusBack->show();
        bar->setProperty(statusBackKey, true);
    }
    Application::sharedApplication()->setStatusBarStyle(Application::StatusBarStyle::LightContent);
    bar->setTintColor(Qt::white);
}

void MachineListViewController::createNotDataView()
{
    const QRectF tableFrame = m_tableView->frame();
    const qreal width = MainScreen::bounds().width();
    auto *panel = new View(QRectF(0, 0, width, 100), view());
    panel->setCenter(tableFrame.center());
    panel->setBackgroundColor(Qt::transparent);
    panel->hide();
    auto *label = new Label(QRectF(0, 0, width, 100), panel);
    label->setText(L(QStringLiteral("machine_list_no_data")));
    label->setTextColor(Qt::white);
    m_noDataMainView = panel;
    m_noDataLabel = label;
}

// The methods showNotDataView, showLoadFailView, showLoadSuccessView and showLoading each settle
// all four views (loading, restart, no data, table), so that exactly one is left visible whatever
// was shown before. A further state has to set all four as well.
void MachineListViewController::showNotDataView()
{
    m_loadingMainView->hide();
    m_restartMainView->hide();
    m_noDataMainView->show();
    m_tableView->hide();
}

void MachineListViewController::showLoadFailView()
{
    m_loadingMainView->hide();
    m_restartMainView->show();
    m_noDataMainView->hide();
    m_tableView->hide();
}

void MachineListViewController::showLoadSuccessView()
{
    m_loadingMainView->hide();
    m_restartMainView->hide();
    m_noDataMainView->hide();
    m_tableView->show();
}

void MachineListViewController::showLoading()
{
    // Rows already at hand stay in view while loading; the loading view is only for an empty list.
    if (!m_machines->isEmpty()) {
        showLoadSuccessView();
        return;
    }
    m_loadingMainView->show();
    m_restartMainView->hide();
    m_noDataMainView->hide();
    m_tableView->hide();
}

void MachineListViewController::loadLocalMachineList()
{
    // Starts at 0, which stands for "not known", and is filled in by the read. There is no earlier
    // order to go by here, so the hint passed on is empty.
    quint64 generation = 0;
    const MachineListPtr local = AppTools::getMachineToLocal(&generation);
    showLocalMachines(local, {}, generation);
}

void MachineListViewController::showLocalMachines(
    const MachineListPtr &local, const QList<qsizetype> &hint, quint64 generation)
{
    // With nothing stored, only the label appears: m_machines keeps its present list, and nothing
    // is sorted, reloaded or handed to the app delegate.
    if (!local || local->isEmpty()) {
        m_notMachineLabel->show();
        return;
    }
    // The pointer is shared, not the contents copied, so the sorting below also rearranges the
    // list the caller holds.
    m_machines = local;
    // States are filled in before the reload in loadMachineAfter, so the cells are drawn with the
    // right picture straight away.
    MachineStatusUpdate::applyReportedStates(*m_machines);
    m_notMachineLabel->hide();
    loadMachineAfter(hint);
    // Must come after loadMachineAfter, which resets the generation to 0. Set earlier, it would be
    // lost and the next merge could not work from these rows.
    m_rowsGeneration = generation;
    app()->showProgressWithText(view(), L(QStringLiteral("machine_list_can_edit_toast")));
}

std::optional<LocalListMerge::Stored> MachineListViewController::storedRows() const
{
    // The rows are sorted by name while the store keeps its own order; m_rowPositions ties the two
    // together, and the generation tells which stored list they came from.
    return LocalListMerge::storedOfRows(*m_machines, m_rowPositions, m_rowsGeneration);
}

void MachineListViewController::loadMachineAfter(const QList<qsizetype> &hint)
{
    // The rows may no longer be the list they were shown from: the caller says when they are.
    m_rowsGeneration = 0;
    showLoadSuccessView();
    // Kept, so that the list a merge makes of these rows is put in order from theirs.
    m_rowPositions = MachineListOrder::order(*m_machines, hint);
    // For a stored list Kitchen, Study, Bedroom the order is [2, 0, 1]: row 0 takes entry 2, row 1
    // entry 0 and row 2 entry 1, giving Bedroom, Kitchen, Study. The positions refer to the list
    // before this call, so they have to be worked out first.
    MachineListOrder::arrange(*m_machines, m_rowPositions);
    // Handed over after the sort and before the reload, so that the delegate's list and the
    // table's rows have the same indexes.
    app()->setMachines(m_machines);
    m_tableView->reloadData();
}

void MachineListViewController::loadMachineList()
{
    // The answer may arrive after this screen has been destroyed; the callback then finds a null
    // pointer and leaves everything alone.
    QPointer<MachineListViewController> self(this);
    GetBindMachinesService::create(
        app()->appId(),
        [self](const std::shared_ptr<GetBindMachinesService> &service, const QString &) {
            if (!self)
                return;
            MachineListPtr cloud = service->takeMachines();
            const std::optional<LocalListMerge::Stored> rows
                = cloud && !cloud->isEmpty() ? self->storedRows() : std::nullopt;
            // Without a cloud list, or with an empty one, no merge is run and a default result
            // stands in. The merge receives a pointer into `rows`, so that variable has to outlive
            // the call; a null pointer means the rows on screen cannot serve as the stored list.
            const LocalListMerge::Result merge = cloud && !cloud->isEmpty()
                ? LocalListMerge::merge(*cloud, rows ? &*rows : nullptr)
                : LocalListMerge::Result {};
            // A missing list and an empty one are different answers, so both facts are noted for
            // the decision. They must be read before the list is released below.
            const bool listed = cloud != nullptr;
            const qsizetype listedCount = cloud ? cloud->size() : 0;
            // The cloud's list goes once merged: the rows are the merged list.
            cloud.reset();
            switch (
                CloudListMerge::decide(listed, listedCount, self->m_machines->size(), merge.changesLocal)) {
            case CloudListMerge::Outcome::ShowNoData:
                self->showNotDataView();
                self->m_notMachineLabel->show();
                app()->showProgressWithText(self->view(), L(QStringLiteral("machine_list_no_data")));
                break;
            // The cloud has no purifiers but the table stays in view with the rows it has; only
            // the toast tells the user.
            case CloudListMerge::Outcome::CloudEmpty:
                self->showLoadSuccessView();
                app()->showProgressWithText(self->view(), L(QStringLiteral("machine_list_no_data")));
                break;
            // The arguments are worked out before showLocalMachines runs, so `carried` still sees
            // the positions of the old rows. With old positions [2, 0, 1] and origins [0, 1, 2,
            // -1], the hint is [2, 0, 1, 3]: old entries as they were shown, then the new one.
            // Storing the merge gives the generation that the new rows are then tied to.
            case CloudListMerge::Outcome::AddToLocal:
                // What is stored is what a read would give: the rows are the merged list itself.
                self->showLocalMachines(merge.merged,
                    MachineListOrder::carried(self->m_rowPositions, merge.storedCount, merge.origins),
                    LocalListMerge::store(merge));
                break;
            // Nothing to store or redraw: rows, positions and generation stay valid for the next
            // merge.
            case CloudListMerge::Outcome::Unchanged:
                break;
            }
        },
        [](int, const std::optional<QString> &) {})
        ->start(this);
}

void MachineListViewController::createConnectingView()
{
    const QRectF bounds = view()->bounds();
    auto *panel = new View(bounds, view());
    panel->setBackgroundColor(Qt::white);
    panel->hide();
    // Sits 10 above the bottom edge: in a view 480 high the button runs from 420 to 470.
    auto *cancel = new Button(QRectF(10, bounds.height() - 10 - 50, 300, 50), panel);
    cancel->setTitle(L(QStringLiteral("取消")));
    cancel->setBackgroundImage(Bundle::imageNamed(QStringLiteral("btn_back.png")));
    connect(cancel, &Button::touchUpInside, this, &MachineListViewController::clickConnectingViewCancel);
    m_connectingView = panel;
}

void MachineListViewController::clickConnectingViewCancel()
{
    hdieConnectingView();
}

void MachineListViewController::showConnectingView()
{
    if (!m_connectingView)
        return;
    QPointer<View> panel = m_connectingView;
    const qreal height = view()->bounds().height();
    panel->setFrame(QRectF(0, height, panel->frame().width(), panel->frame().height()));
    panel->show();
    panel->raise();
    // Slides the panel up from below the view as t goes from 0 to 1: with a height of 480 its top
    // is at 480, then 240 halfway, then 0. The lambda holds a QPointer because the panel may be
    // destroyed during the second this takes.
    Animator::run(panel, 1.0, [panel, height](qreal t) {
        if (panel)
            panel->setFrame(QRectF(QPointF(0, height * (1 - t)), panel->frame().size()));
    });
}

void MachineListViewController::hdieConnectingView()
{
    if (!m_connectingView)
        return;
    QPointer<View> panel = m_connectingView;
    const qreal height = view()->bounds().height();
    // The reverse slide, from 0 down to the view's height. The panel is hidden only in the closing
    // step, since hiding it at the start would leave no movement to see.
    Animator::run(
        panel, 1.0,
        [panel, height](qreal t) {
            if (panel)
                panel->setFrame(QRectF(QPointF(0, height * t), panel->frame().size()));
        },
        [panel] {
            if (panel)
                panel->hide();
        });
}

void MachineListViewController::resetDeleteButton()
{
    // Marks and edit mode are cleared before the reload, so the cells are drawn again in their
    // ordinary state.
    unmarkRows();
    m_tableView->setEditing(false, false);
    m_editBtn->setTitle(L(QStringLiteral("Edit")));
    m_tableView->reloadData();
}

void MachineListViewController::setIphoneCompatible()
{
    const bool fourInch = MainScreen::isFourInchScreen();
    // The list ends at 64 + 458 = 522 on a four-inch screen and at 64 + 370 = 434 otherwise, while
    // the bottom bar starts at 518 or 430. The two overlap by 4 in both cases, so a change to one
    // height needs the matching change to the bar.
    const QRectF listFrame = fourInch ? QRectF(0, 64, 320, 458) : QRectF(0, 64, 320, 370);
    m_bgImageView->setFrame(listFrame);
    m_tableView->setFrame(listFrame);
    const QRectF bar = m_bottomBarView->frame();
    m_bottomBarView->setFrame(QRectF(QPointF(0, fourInch ? 518 : 430), bar.size()));
    m_notMachineLabel->setCenter(MainScreen::bounds().center());
}

void MachineListViewController::scrollViewDidEndDecelerating(TableView *tableView)
{
    tableView->setContentOffset(tableView->contentOffset(), true);
}

void MachineListViewController::stopAnimation(ImageView *imageView, const QString &image)
{
    // A running animation is ended first, so that the still picture set next is the one on show.
    if (imageView->isAnimating())
        imageView->stopAnimating();
    imageView->setImage(Bundle::imageNamed(image));
}

void MachineListViewController::startAnimation(ImageView *imageView)
{
    // The pictures run backwards, from 20 down to 1. The second loop exists for the leading zero
    // in names such as connecting_09. That makes 11 + 9 = 20 frames, and at half a second each one
    // round takes 10 seconds.
    QList<Image> frames;
    for (int n = 20; n >= 10; --n)
        frames.append(Bundle::imageNamed(QStringLiteral("connecting_%1").arg(n)));
    for (int n = 9; n >= 1; --n)
        frames.append(Bundle::imageNamed(QStringLiteral("connecting_0%1").arg(n)));
    imageView->setAnimationImages(frames);
    imageView->setAnimationDuration(0.5 * frames.size());
    imageView->setAnimationRepeatCount(0);
    imageView->startAnimating();
}

void MachineListViewController::checkVersion()
{
    if (!AppTools::checkAppVersion())
        return;
    auto *alert = new AlertView(QString(),
        AppUpdateNotice::message(app()->appStoreVersion(), app()->appLocalVersion()), this, QString(),
        {AppUpdateNotice::closeTitle(), AppUpdateNotice::updateTitle()});
    // The tag is how alertViewClickedButtonAtIndex recognises this alert, so it is set before the
    // alert can be answered.
    alert->setTag(AppUpdateNotice::alertTag);
    // Called by hand before show, so that the labels already have their colour when the alert
    // appears.
    willPresentAlertView(alert);
    alert->show();
}

void MachineListViewController::deleteMachine(const MachinePtr &machine)
{
    Q_UNUSED(machine)
}

void MachineListViewController::jumpCreateMachineController()
{
    if (ViewController *screen = ScreenMoves::instantiate(QStringLiteral("CreateMachineViewController")))
        navigationController()->pushViewController(screen, true);
}

void MachineListViewController::timeDaoLe()
{
    m_isTimeDaoLe = true;
}

void MachineListViewController::connentMachineTimeDaoLe()
{
    m_isConnentMachineTimeDaoLe = true;
}

void MachineListViewController::didReceiveMemoryWarining()
{
    // Nothing schedules connentMachineTimeDaoLe, so there is no delayed call to cancel.
}

void MachineListViewController::cancelAutoConnectState()
{
    m_tableView->reloadData();
}

// --- Table

int MachineListViewController::numberOfSectionsInTableView(TableView *)
{
    return 1;
}

QString MachineListViewController::titleForHeaderInSection(TableView *, int)
{
    return QString();
}

int MachineListViewController::numberOfRowsInSection(TableView *tableView, int)
{
    // Asked for the row count, the table also gets its separator style here: an empty list has no
    // lines, and they return with the first row.
    tableView->setSeparatorStyle(
        m_machines->isEmpty() ? TableView::SeparatorStyle::None : TableView::SeparatorStyle::SingleLine);
    return int(m_machines->size());
}

TableViewCell *MachineListViewController::cellForRowAtIndexPath(
    TableView *tableView, const IndexPath &indexPath)
{
    // The cast gives null both when no cell is waiting for reuse and when one of another type
    // comes back; either way a new cell is made.
    auto *cell = qobject_cast<MultiSelectTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(cellIdentifier));
    if (cell) {
        // A cell back from another row starts unmarked, as a new one does.
        if (cell->mChecked())
            cell->setChecked(false);
    } else {
        cell = new MultiSelectTableViewCell(TableViewCell::Style::Subtitle, cellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    // A row outside the list gives a null pointer, and the cell is then returned before any of the
    // purifier's details are set.
    const MachinePtr machine = m_machines->value(indexPath.row);
    if (!machine)
        return cell;
    cell->textLabel()->setText(AppTools::getLocalizedStringForIconName(machine->name().value_or(QString())));
    cell->imageView()->setImage(Bundle::imageNamed(MachineRowStyle::roomPicture(machine->icon())));
    cell->detailTextLabel()->setText(MachineRowStyle::detailText(machine->machineUUID().value_or(QString())));
    cell->textLabel()->setTextColor(buttonTitleColor);
    cell->detailTextLabel()->setTextColor(buttonTitleColor);
    const Image picture = Bundle::imageNamed(MachineRowStyle::statePicture(machine->machineState()));
    // A reused cell already has its picture view, so only the image is changed.
    // updateStatePictures looks for an ImageView in this same place; with another kind of view
    // there, state changes would no longer be drawn.
    if (auto *state = qobject_cast<ImageView *>(cell->accessoryView())) {
        state->setImage(picture);
    } else {
        auto *fresh = new ImageView(picture);
        fresh->setFrame(QRectF(0, 0, MachineRowStyle::statePictureSize, MachineRowStyle::statePictureSize));
        cell->setAccessoryView(fresh);
    }
    prepareEditableCell(cell, indexPath);
    return cell;
}

qreal MachineListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return MachineRowStyle::rowHeight;
}

void MachineListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const MachinePtr machine = m_machines->value(indexPath.row);
    // In edit mode a tap acts on the row itself and does not open the purifier, whatever its
    // state.
    if (tableView->isEditing()) {
        checkIndexPath(tableView, indexPath);
        showEditMenuWindow(indexPath.row);
    } else if (machine) {
        // What a tap does depends on both the purifier's state and whether the relay link is up.
        // Only Open leaves the list; the other actions show a toast or the failure panel.
        switch (MachineTapPolicy::actionFor(machine->machineState(), app()->isConnected())) {
        case MachineTapPolicy::Action::Open:
            AppTools::saveOperationMachine(machine->machineUUID().value_or(QString()));
            jumpMainViewController(machine);
            break;
        case MachineTapPolicy::Action::ToastOffline:
            app()->showProgressWithText(view(), MachineTapPolicy::offlineToast());
            break;
        case MachineTapPolicy::Action::ToastUpgrading:
            app()->showProgressWithText(view(), MachineTapPolicy::upgradingToast());
            break;
        case MachineTapPolicy::Action::ShowFailurePanel:
            jumpFailView();
            break;
        // Besides the message, the tap starts a new attempt to connect.
        case MachineTapPolicy::Action::ToastNetworkAndReconnect:
            app()->showProgressWithText(view(), L(QStringLiteral("NetworkPrompt")));
            app()->connectSocket();
            break;
        }
    }
    // Reached after each of the cases above, so the row does not stay selected when the user
    // returns.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

// --- Alerts

void MachineListViewController::willPresentAlertView(AlertView *alertView)
{
    // Only labels directly under the alert are recoloured; text nested deeper, inside another
    // child view, keeps its colour.
    for (Label *label : alertView->findChildren<Label *>(QString(), Qt::FindDirectChildrenOnly))
        label->setTextColor(buttonTitleColor);
}

void MachineListViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // The rename alert gets the first look. If it was the one answered, the code below, including
    // the clearing of m_isShowEditAlert, is not run.
    if (handleRenameAlert(alertView, buttonIndex))
        return;
    // Both conditions count: the tag picks out the version alert, and a set m_isShowEditAlert
    // keeps its buttons from acting.
    if (!m_isShowEditAlert && alertView->tag() == AppUpdateNotice::alertTag) {
        if (buttonIndex == AppUpdateNotice::updateButtonIndex)
            UrlOpener::openURL(Settings::string(QStringLiteral("store/url")));
        else
            resetDeleteButton();
    }
    m_isShowEditAlert = false;
}

// --- Link events and opening a purifier

void MachineListViewController::onResult(int type, const QVariantMap &value)
{
    // The relay's connected and closed events come without a value (received text always has one,
    // empty when the bytes could not be read as text).
    if (value.isEmpty() && type != VALUE_MSG_RECEIVER) {
        // Connected or closed: no purifier is known to be online until the relay says so.
        MachineStatusUpdate::setAllOffline(*m_machines);
        m_tableView->setNeedsReload();
        // A received message with an empty value does not come this way, so bytes that are not
        // text do not turn the whole list offline.
        return;
    }
    switch (type) {
    case VALUE_MSG_RECEIVER: {
        // Bytes that could not be read as text come without "data": nothing to look at.
        const QVariant data = value.value(QStringLiteral("data"));
        // A missing "data" gives an invalid variant, whose type is not QString. Without this test
        // it would be turned into an empty text and looked at as if the relay had sent one.
        if (data.typeId() == QMetaType::QString)
            takeRelayText(data.toString());
        break;
    }
    default:
        logLinkCode(type);
        break;
    }
}

void MachineListViewController::onRelayText(const std::optional<QString> &text)
{
    // Bytes that could not be read as text: nothing to look at.
    if (text)
        takeRelayText(*text);
}

void MachineListViewController::takeRelayText(const QString &text)
{
    // This test and the report test below are independent, so one text can lead to both. The state
    // is set on the opened purifier, and the answer goes to that same one, because sendPacket
    // takes its address from machineApp.
    if (MachineStatusUpdate::isUpgradeRequestToAnswer(text, *app())) {
        setMachineStatus(app()->machineApp()->machineUUID(), QString(MACHINE_STATE_UPGRADING));
        sendPacket(QString(CMD_UPGRADE_ANSWER));
    }
    if (const std::optional<ReportedStates::Report> report = ReportedStates::serverReport(text)) {
        // The check comes first so that the record's text is not built when no records are kept.
        if (Log::keepsRecords())
            Log::writeRecord(QStringLiteral("机器状态 %1").arg(report->state));
        // The relay's "online" message brings a record for every purifier at once: each
        // redraws only its own rows' pictures.
        updateStatePictures(applyReportedStatus(report->machineId, report->state));
    }
}

void MachineListViewController::onMachineResult(int type, const QVariantMap &value)
{
    // The list takes nothing from the access point: in a flood its messages are only counted.
    if (type == VALUE_MSG_RECEIVER && !m_accessPointRefused->admit())
        return;
    if (Log::keeps())
        Log::write(QStringLiteral("MachineListViewController onResult = %1")
                       .arg(Log::excerpt(QDebug::toString(value))));
    // Messages from the access point are only logged; no row changes its state because of them.
    switch (type) {
    case VALUE_MSG_RECEIVER:
        Log::write(QStringLiteral("VALUE_MSG_RECEIVER = %1")
                       .arg(Log::excerpt(value.value(QStringLiteral("data")).toString())));
        break;
    default:
        logLinkCode(type);
        break;
    }
}

void MachineListViewController::setMachineStatus(
    const std::optional<QString> &machineId, const QString &machineState)
{
    applyMachineStatus(machineId, machineState);
}

QList<int> MachineListViewController::applyMachineStatus(
    const std::optional<QString> &machineId, const QString &machineState)
{
    // Without an id no row is looked up, but the status update is still called, with the empty
    // list of rows.
    const QList<int> rows = machineId ? m_rowIndex.rowsOf(m_machines, *machineId) : QList<int>();
    // A non-null result is a purifier to open as a consequence of its new state, so this call can
    // push the control screen.
    if (const MachinePtr toOpen
        = MachineStatusUpdate::setMachineStatus(*m_machines, rows, machineId, machineState, *app()))
        jumpMainViewController(toOpen);
    return rows;
}

QList<int> MachineListViewController::applyReportedStatus(QStringView machineId, QStringView machineState)
{
    // Differs from applyMachineStatus in that the id is always present and the state arrives as a
    // view, which stateText turns into the text to set.
    const QList<int> rows = m_rowIndex.rowsOf(m_machines, machineId);
    if (const MachinePtr toOpen = MachineStatusUpdate::applyReported(
            *m_machines, rows, machineId, ReportedStates::stateText(machineState), *app()))
        jumpMainViewController(toOpen);
    return rows;
}

void MachineListViewController::updateStatePictures(const QList<int> &rows)
{
    // Changes only the picture, so the row's text and mark stay as they are and no reload is
    // needed. A row without a cell, or without an entry in the list, is passed over.
    for (int row : rows) {
        TableViewCell *cell = m_tableView->cellForRowAtIndexPath({0, row});
        auto *state = cell ? qobject_cast<ImageView *>(cell->accessoryView()) : nullptr;
        const MachinePtr machine = m_machines->value(row);
        if (state && machine)
            state->setImage(Bundle::imageNamed(MachineRowStyle::statePicture(machine->machineState())));
    }
}

void MachineListViewController::jumpFailView()
{
    // The close button doubles as the sign that the panel is up. A second tap on a failed purifier
    // therefore adds no second panel, and menuClick and jumpToAddMachineViewController test the
    // same pointer to stay put meanwhile.
    if (m_failureCanle)
        return;
    m_upFailView = new UpFailureUIView(view());
    m_upFailView->addFailView();
    m_upFailView->show();
    // Centred in a width of 320 (100 + 120 + 100), with its lower edge at the panel's height. Its
    // parent is the screen's view, not the panel, so it has to be raised above the panel and
    // removed separately.
    auto *close = new Button(QRectF(100, UpFailureUIView::upFailHeight() - 40, 120, 40), view());
    close->setTitle(QStringLiteral("关闭"));
    close->setTitleColor(buttonTitleColor, Button::Normal);
    close->setTitleColor(buttonHighlightedColor, Button::Highlighted);
    connect(close, &Button::touchUpInside, this, &MachineListViewController::removeFailview);
    close->show();
    close->raise();
    m_failureCanle = close;
}

void MachineListViewController::removeFailview()
{
    // Deletion is put off because this method runs from the close button's own signal; deleting
    // the button at once would destroy it while it is still emitting.
    if (m_upFailView)
        m_upFailView->deleteLater();
    if (m_failureCanle)
        m_failureCanle->deleteLater();
    // Cleared by hand, since a QPointer turns null only when the object is really gone. Until then
    // the menu and the add button would still be held back.
    m_upFailView = nullptr;
    m_failureCanle = nullptr;
}

void MachineListViewController::sendPacket(const QString &code)
{
    // The recipient is the opened purifier, not a row of the list: with none opened, or one
    // without an id, nothing is sent.
    const MachinePtr opened = app()->machineApp();
    if (!opened || !opened->machineUUID())
        return;
    app()->sendString(CommandService::test_buildCmdData(app()->appId(), *opened->machineUUID(), code));
}

void MachineListViewController::jumpMainViewController(const MachinePtr &machine)
{
    // Must come before sendPacket, which reads the opened purifier from the app delegate; the
    // other way round, the status request would go to the one opened before.
    app()->setMachineApp(machine);
    sendPacket(QString(CMD_STATUS_REQUEST));
    const QString scene = MainScreen::usesSmallScreenVariant()
        ? QStringLiteral("NewMainViewController_iPhone4")
        : QStringLiteral("NewMainViewController");
    ViewController *control = ScreenMoves::instantiate(scene);
    if (!control)
        return;
    // The properties are set before the push, so the control screen has its purifier by the time
    // it is shown.
    control->setProperty("machineId", machine->machineUUID().value_or(QString()));
    control->setProperty("machine", QVariant::fromValue(machine));
    // Stored as a plain QObject pointer, because a QVariant keeps the type it was given: a reader
    // asking for QObject* finds exactly that.
    control->setProperty("resultDelegate", QVariant::fromValue(static_cast<QObject *>(this)));
    navigationController()->pushViewController(control, true);
}

void MachineListViewController::menuClick()
{
    if (m_failureCanle)
        return;
    ViewController *menu = ScreenMoves::instantiate(QStringLiteral("MenuViewController"));
    if (!menu)
        return;
    menu->setProperty("status", 1);
    navigationController()->pushViewController(menu, true);
}

void MachineListViewController::onAddMachineClick()
{
    jumpToAddMachineViewController();
}

void MachineListViewController::jumpToAddMachineViewController()
{
    // While the failure panel is up, the add button does nothing, so no screen is pushed over the
    // open panel.
    if (m_failureCanle)
        return;
    if (ViewController *radar = ScreenMoves::instantiate(QStringLiteral("SRadarViewController")))
        navigationController()->pushViewController(radar, true);
}
