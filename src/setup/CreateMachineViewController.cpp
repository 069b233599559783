/*
 * Shows the access-point tutorial as a table and opens the link to the purifier when Next is
 * tapped. The page registers as the socket manager's machine delegate, so the outcome arrives in
 * onMachineResult(): a connection pushes the network page, an error leaves the user here with a
 * message. A separate test path takes a purifier id from the settings and either stores it locally
 * or binds it through the cloud, retrying after errors until a deadline flag is set. Both test
 * routes end at the device list.
 */
#include "setup/CreateMachineViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/cloud/BindMachineService.h"
#include "core/link/SocketManager.h"
#include "core/model/City.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "core/ui/ViewUtil.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "setup/CreateMachineItemCell.h"
#include "setup/MachineConfigViewController.h"
#include "setup/SetupOverlay.h"
#include "setup/ValueText.h"

#include "ui_CreateMachineViewController.h"

#include <QPointer>
#include <QTimer>

REGISTER_INTERFACE_FILE("CreateMachineViewController", Ui::CreateMachineViewController)
REGISTER_SCENE("MainStoryboard", "CreateMachineViewController", CreateMachineViewController)

namespace {

const QString kConnectFailed = QStringLiteral(
    "Failed to connect device. Please follow the tutorial in this page to set network and connection, "
    "then try again.");
const QString kBinding = QStringLiteral("正在绑定空气净化器,该操作需要一定的时间,请稍候..");

bool systemSevenOrLater()
{
    return MainScreen::systemVersionNumber() >= 7.0;
}

} // namespace

CreateMachineViewController::CreateMachineViewController(QObject *parent)
    : BaseViewController(QStringLiteral("CreateMachineViewController"), parent)
{ }

void CreateMachineViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Add Device"));
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    m_bottomBarView = outlet<View>(view(), "bottomBarView");
    m_tableView = outlet<TableView>(view(), "tableView");
    m_tableView->setBackgroundColor(Qt::transparent);
    auto *background = new ImageView(Bundle::imageNamed(QStringLiteral("bg_main.png")), m_tableView);
    background->setFrame(m_tableView->bounds());
    // Lowered beneath its sibling widgets so that the picture does not cover the rows.
    background->lower();
    // The two lists run in parallel by row, and the length of m_texts is the number of rows: a new
    // tutorial step needs an entry in both.
    m_texts = {QString()};
    m_images = {QStringLiteral("jiaochen_1.png")};
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    // The page lies under the navigation bar, as the phone lays it out; the phone starts a table
    // laid out there below the bar, so the tutorial's first step is not hidden behind it.
    if (extendsUnderBars())
        m_tableView->setTableHeaderView(new View(QRectF(0, 0, 320, NavigationBar::kHeight)));
    // From here on the link's events reach onMachineResult(); without a socket manager the page
    // still shows its tutorial.
    if (SocketManager *manager = app->socketManager())
        manager->setMachineDelegate(this);
    connect(outlet<Button>(view(), "nextButton"), &Button::touchUpInside, this,
        &CreateMachineViewController::onNextButtonClick);
    // Frames are settled before the reload, so the rows are laid out in the table's final size.
    setIphoneCompatible();
    m_tableView->reloadData();
}

void CreateMachineViewController::setIphoneCompatible()
{
    const QRectF bar = m_bottomBarView->frame();
    const std::optional<QSize> mode = MainScreen::currentMode();
    // The mode is in pixels, not points. An unknown mode counts as not four-inch.
    const bool fourInch = mode && *mode == QSize(640, 1136);
    if (systemSevenOrLater()) {
        if (fourInch) {
            m_bottomBarView->setFrame(QRectF(0, 518, bar.width(), bar.height()));
        } else {
            m_bottomBarView->setFrame(QRectF(0, 430, bar.width(), bar.height()));
            // The table ends at 430, exactly where the bottom bar begins, so the bar hides no part
            // of it.
            m_tableView->setFrame(QRectF(0, 0, 320, 430));
        }
    } else if (fourInch) {
        constexpr qreal statusBar = 20;
        constexpr qreal navigationBar = 44;
        // Before system 7.0 the view starts below the status and navigation bars, so their heights
        // come off the screen's. For example, a screen 568 high and a bar 50 high give y = 568 -
        // 20 - 44 - 50 = 454. Older systems with another screen size keep the frames of the
        // interface file.
        const qreal y = MainScreen::bounds().height() - statusBar - navigationBar - bar.height();
        m_bottomBarView->setFrame(QRectF(bar.x(), y, bar.width(), bar.height()));
    }
}

void CreateMachineViewController::backClick()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void CreateMachineViewController::onNextButtonClick()
{
    // The progress display stays up until an event of the link arrives: connecting or the
    // disconnect notice hides it, and an error shows its message.
    SetupOverlay::showProgress(view(), QStringLiteral("Connecting Ventara Device…"));
    AppDelegate::GetAppDelegate()->connectMachineSocket();
}

void CreateMachineViewController::onResult(int type, const QVariantMap &value)
{
    Q_UNUSED(type)
    Q_UNUSED(value)
}

void CreateMachineViewController::onMachineResult(int type, const QVariantMap &value)
{
    // Checked ahead of the first log line, so a message that is not admitted leaves no trace
    // below. The type is tested first, so connect and error events never use up the allowance.
    if (type == VALUE_MSG_RECEIVER && !m_refused->admit())
        return;
    Log::write(QStringLiteral("CreateMachineViewController onMachineResult = %1").arg(valueText(value)));
    switch (type) {
    case VALUE_MSG_CONNECTED:
        SetupOverlay::hideProgress(view());
        if (NavigationController *nav = navigationController())
            nav->pushViewController(new MachineConfigViewController, true);
        Log::write(QStringLiteral("VALUE_MSG_CONNECTED"));
        break;
    case VALUE_MSG_ERROR:
        SetupOverlay::showError(view(), kConnectFailed, kErrorSeconds);
        Log::write(QStringLiteral("VALUE_MSG_ERROR"));
        break;
    case VALUE_MSG_RECEIVER:
        // Data from the access point is logged only as an excerpt, and nothing else is done with
        // it.
        Log::write(QStringLiteral("VALUE_MSG_RECEIVER = %1")
                       .arg(Log::excerpt(value.value(QStringLiteral("data")).toString())));
        break;
    default:
        break;
    }
}

void CreateMachineViewController::socketWillDisconnect()
{
    SetupOverlay::hideProgress(view());
    Log::write(QStringLiteral("CreateMachineViewController socket will disconnect"));
}

void CreateMachineViewController::saveBindMachine()
{
    // An empty setting ends the call before anything is stored, so the local list and the current
    // purifier stay as they were.
    const QString testId = Settings::string(QStringLiteral("accessPoint/testMachineId"));
    if (testId.isEmpty()) {
        Log::warn(QStringLiteral("no test purifier id set: nothing saved"));
        return;
    }
    m_machineId = testId;
    SetupOverlay::hideProgress(view());
    Log::write(QStringLiteral("machine = %1").arg(m_machineId));
    // The id is recorded and made the current purifier before the device list opens, so the new
    // list can already find it.
    addMachineToLocal(m_machineId);
    AppTools::saveOperationMachine(m_machineId);
    jumpMainViewController();
}

void CreateMachineViewController::startBindMachine()
{
    const QString testId = Settings::string(QStringLiteral("accessPoint/testBindMachineId"));
    if (testId.isEmpty()) {
        Log::warn(QStringLiteral("no test purifier id set: nothing bound"));
        return;
    }
    m_machineId = testId;
    // Started once, ahead of the first attempt, so all retries share one deadline of 120 s instead
    // of each getting its own.
    QTimer::singleShot(TimeSource::seconds(kTestBindDeadlineSeconds), this, [this] { timeDaoLe(); });
    bindMachine();
}

void CreateMachineViewController::bindMachine()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // Without a city the location is an empty string, not an absent value.
    const std::optional<QString> location = app->city() ? app->city()->cityName() : QString();
    SetupOverlay::showProgress(view(), kBinding);
    // The replies come later, when the page may be gone. The guarded pointer turns null then, and
    // both callbacks return without touching the page.
    QPointer<CreateMachineViewController> self = this;
    BindMachineService::create(
        app->appId(), m_machineId, location,
        [self](const std::shared_ptr<BindMachineService> &service, const QString &) {
            if (!self)
                return;
            Log::write(QStringLiteral("OnSuccess"));
            if (const MachinePtr &machine = service->machine()) {
                SetupOverlay::hideProgress(self->view());
                // A machine without a UUID is passed on as an empty id.
                addMachineToLocal(machine->machineUUID().value_or(QString()));
                self->jumpMainViewController();
            }
        },
        [self](int, const std::optional<QString> &message) {
            // The deadline is looked at only when an attempt fails: it stops further retries but
            // does not cancel a request under way, which may still succeed after 120 s.
            if (!self || self->m_isTimeDaoLe)
                return;
            // Each failure schedules one new attempt 5 s later, so attempts never overlap. If each
            // failed at once, about 24 retries would fit into the 120 s. The page is the timer's
            // context, so a pending retry is dropped with it.
            QTimer::singleShot(
                TimeSource::seconds(kTestBindRetrySeconds), self, [self] { self->bindMachine(); });
            Log::warn(QStringLiteral("OnError = %1").arg(Log::excerpt(message.value_or(QString()))));
        })
        ->start(this);
}

void CreateMachineViewController::addMachineToLocal(const QString &machineUUID)
{
    AppTools::appendMachineIdToLocal(machineUUID);
}

void CreateMachineViewController::jumpMainViewController()
{
    ScreenMoves::goHome(this);
}

int CreateMachineViewController::numberOfRowsInSection(TableView *table, int section)
{
    Q_UNUSED(table)
    Q_UNUSED(section)
    return int(m_texts.size());
}

TableViewCell *CreateMachineViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    CreateMachineItemCell *cell = CreateMachineItemCell::fromInterfaceFile(this);
    // The table gets a plain empty cell when the interface file cannot be loaded, as the outlets
    // used below would not exist.
    if (!cell)
        return new TableViewCell;
    cell->setBackgroundColor(Qt::transparent);
    // value() gives an empty string for a row beyond the list, where an index operator would be
    // out of range.
    cell->myTextLabel()->setText(m_texts.value(path.row));
    cell->myImageView()->setImage(Bundle::imageNamed(m_images.value(path.row)));
    // The picture fills the row: its height is the same constant that heightForRowAtIndexPath()
    // returns.
    cell->myImageView()->setFrame(QRectF(0, 0, 320, kTutorialHeight));
    return cell;
}

qreal CreateMachineViewController::heightForRowAtIndexPath(TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    Q_UNUSED(path)
    return kTutorialHeight;
}
