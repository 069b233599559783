/*
 * Looks for purifiers on the local network and shows the answers in a table. The timer calls
 * sendUDPMsg, the socket hands datagrams to didReceiveData, and a reply that m_found takes as new
 * makes reloadList redraw the count and the rows. Socket and timer belong together: startUdpServer
 * replaces both, viewDidDisappear and clearData end both. A tapped row goes through m_binder, and
 * bindSuccess stops the search before the screen is left.
 */
#include "setup/SRadarViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/PatternView.h"
#include "platform/ProgressHud.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/UdpSocket.h"
#include "setup/DiscoveryPacket.h"
#include "setup/MachineBinder.h"
#include "setup/SetupLayout.h"
#include "setup/WizardFlow.h"

#include <QTimer>

// The class name string is also a key: other screens are pushed by such names, as
// jumpOnekeyController does.
REGISTER_SCENE("SetupScreens", "SRadarViewController", SRadarViewController)

namespace {

const QColor kCellText(114, 113, 113);

// One port serves both for listening and as the target of the broadcast. The setting has to fit 16
// bits, because the cast keeps only the low ones: 68061 would become 2525.
quint16 udpPort()
{
    return quint16(Settings::integer(QStringLiteral("udp/port"), 2525));
}

qreal tallOr(qreal tall, qreal shortSize)
{
    return SetupLayout::isTall() ? tall : shortSize;
}

} // namespace

SRadarViewController::SRadarViewController(QObject *parent)
    : BaseConnectViewController(parent)
    , m_binder(new MachineBinder(this))
{ }

void SRadarViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
    m_num = 0;
    m_found.clear();
    setTitle(L(QStringLiteral("title_add_machine")));
}

void SRadarViewController::initView()
{
    View *root = view();
    m_btnAdd = new Button(QRectF(35, 30, 250, 45));
    m_btnAdd->setBackgroundImage(Bundle::imageNamed(QStringLiteral("onekey_add_btn")), Button::Normal);
    m_btnAdd->setBackgroundImage(
        Bundle::imageNamed(QStringLiteral("onekey_add_btn_press")), Button::Highlighted);
    connect(m_btnAdd, &Button::touchUpInside, this, &SRadarViewController::clickAddBtn);
    root->addSubview(m_btnAdd);

    m_label1 = new Label;
    m_label1->setText(QStringLiteral("这台沁澜宝空气净化器可能还未连接至您的家庭网络,"));
    m_label1->setNumberOfLines(0);
    SetupLayout::fitLabel(m_label1, SetupLayout::below(m_btnAdd, 30));
    root->addSubview(m_label1);

    m_label2 = new Label;
    m_label2->setText(QStringLiteral("已连接? 您可以选择以下空气净化器..."));
    m_label2->setNumberOfLines(0);
    SetupLayout::fitLabel(m_label2, SetupLayout::below(m_label1, 30));
    root->addSubview(m_label2);

    const Image lineImage = Bundle::imageNamed(QStringLiteral("device_list_line"));
    auto *line = new PatternView(QRectF(15, SetupLayout::below(m_label2, 30), 290, 1), lineImage);
    root->addSubview(line);

    m_label3 = new Label;
    // Fitted to the text for zero and then widened by 20, because reloadList changes the text
    // later without fitting the label again, and a larger count can need more room.
    m_label3->setText(DiscoveredMachines::countText(0));
    m_label3->setTextColor(SetupLayout::lightGrey());
    m_label3->setNumberOfLines(0);
    m_label3->setFont(Font::named(QStringLiteral("Helvetica"), tallOr(12, 10)));
    SetupLayout::fitLabel(m_label3, line->frame().y() + lineImage.size().height() + 2);
    QRectF frame = m_label3->frame();
    frame.setWidth(frame.width() + 20);
    m_label3->setFrame(frame);
    root->addSubview(m_label3);

    const qreal top = SetupLayout::below(m_label3, 2);
    // The lower edge is fixed and the height is what remains: with top at 200 the table is 293
    // high on a tall screen and 205 on a short one.
    m_tableView = new TableView(QRectF(0, top, 320, tallOr(493, 405) - top), TableView::Style::Plain);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setTableFooterView(new View(QRectF()));
    root->addSubview(m_tableView);
    // Has to come last, as reloadList writes to both m_label3 and m_tableView.
    reloadList();
}

// m_isSendMsg only reports the state through isSendMsg(); what really starts and ends the sending
// is the timer.
void SRadarViewController::viewDidAppear(bool animated)
{
    BaseConnectViewController::viewDidAppear(animated);
    m_isSendMsg = true;
    startUdpServer();
}

void SRadarViewController::viewDidDisappear(bool animated)
{
    BaseConnectViewController::viewDidDisappear(animated);
    m_isSendMsg = false;
    // A timer left running would not just send: sendUDPMsg can call startUdpServer, which would
    // take the port again behind the next screen.
    stopTimer();
    closeSocket();
}

// Can be called again while running. The old socket is closed before the new one binds, since both
// want the same port, and startTimer replaces the old timer.
void SRadarViewController::startUdpServer()
{
    closeSocket();
    m_socket = new UdpSocket(this);
    connect(
        m_socket, &UdpSocket::didReceiveData, this, [this](const QByteArray &data) { didReceiveData(data); });
    // Broadcast is enabled only if the bind succeeded, so error describes the step that failed.
    // Either way the timer is started and the sending is tried.
    QString error;
    // A port that another socket holds leaves the screen as it is: it lists nothing.
    if (!m_socket->bindToPort(udpPort(), &error) || !m_socket->enableBroadcast(true, &error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    m_socket->beginReceiving();
    Log::write(QStringLiteral("start udp server"));
    startTimer();
}

// Stops the old timer first, so that repeated calls never leave two timers sending.
void SRadarViewController::startTimer()
{
    stopTimer();
    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(TimeSource::seconds(kBroadcastSeconds));
    connect(m_sendTimer, &QTimer::timeout, this, &SRadarViewController::sendUDPMsg);
    m_sendTimer->start();
}

// Also reached from sendUDPMsg, that is from inside the timer's own timeout signal. Hence
// deleteLater: deleting the timer outright would destroy the object that is still emitting.
void SRadarViewController::stopTimer()
{
    if (!m_sendTimer)
        return;
    m_sendTimer->stop();
    m_sendTimer->deleteLater();
    m_sendTimer = nullptr;
}

void SRadarViewController::closeSocket()
{
    if (!m_socket)
        return;
    m_socket->close();
    m_socket->deleteLater();
    // Cleared at once, although the object lives on until the event loop deletes it; sendUDPMsg
    // and a second closeSocket then see that there is no socket.
    m_socket = nullptr;
}

// While isActivity() is true a tick sends nothing but builds socket and timer anew, so the next
// try comes 2.0 s later. Without an app delegate it goes straight on to sending.
void SRadarViewController::sendUDPMsg()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (app && app->isActivity()) {
        Log::write(QStringLiteral("进入后台"));
        stopTimer();
        closeSocket();
        startUdpServer();
        return;
    }
    if (!m_socket)
        return;
    // Repeated before each send, because startUdpServer skips it when the bind failed.
    m_socket->enableBroadcast(true);
    m_socket->sendData(
        DiscoveryPacket::request(), Settings::string(QStringLiteral("udp/broadcast")), udpPort(), 1);
}

// A reply is always logged and offered to m_found. Anything else is logged only as far as
// m_refused admits it, and dropped silently otherwise. The table is redrawn only when add()
// returns true, so a purifier answering every round does not cause a reload every 2.0 s.
bool SRadarViewController::didReceiveData(const QByteArray &data)
{
    const auto reply = DiscoveryPacket::readReply(data);
    if (!reply && !m_refused->admit())
        return true;
    Log::write(QStringLiteral("雷达收到信息: %1").arg(Log::excerpt(QString::fromUtf8(data))));
    if (reply) {
        if (m_found.add(*reply))
            reloadList();
    } else {
        Log::write(QStringLiteral("no"));
    }
    return true;
}

void SRadarViewController::reloadList()
{
    m_label3->setText(DiscoveredMachines::countText(m_found.count()));
    // Lines only between rows: an empty list shows none.
    m_tableView->setSeparatorStyle(
        m_found.count() > 0 ? TableView::SeparatorStyle::SingleLine : TableView::SeparatorStyle::None);
    m_tableView->reloadData();
}

int SRadarViewController::numberOfSectionsInTableView(TableView *)
{
    return 1;
}

QString SRadarViewController::titleForHeaderInSection(TableView *, int)
{
    return QString();
}

int SRadarViewController::numberOfRowsInSection(TableView *table, int)
{
    Q_UNUSED(table)
    return int(m_found.count());
}

// The "增加" label is made once per cell and travels with it. The rest is set on every call, since a
// reused cell still shows the row it had before, and this also replaces the None selection style
// given at creation by Gray. A row beyond the list gets an empty id from value().
TableViewCell *SRadarViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &path)
{
    const QString identifier = QStringLiteral("Cell");
    TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        auto *add = new Label(QRectF(0, 0, 30, 20));
        add->setText(QStringLiteral("增加"));
        add->setTextColor(Qt::black);
        add->setFont(Font::named(QStringLiteral("Helvetica"), tallOr(12, 10)));
        cell->setAccessoryView(add);
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    cell->imageView()->setImage(Bundle::imageNamed(QStringLiteral("device_list_purifier_icon_1")));
    cell->textLabel()->setText(QStringLiteral("空气净化器ID"));
    cell->textLabel()->setTextColor(kCellText);
    cell->detailTextLabel()->setText(m_found.mids12().value(path.row));
    cell->detailTextLabel()->setTextColor(kCellText);
    return cell;
}

qreal SRadarViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

// Binds the id from mids(), not the mids12() text the row displays, so both lists must keep the
// same row order. The range test matters because at() needs a valid index: after clearData the
// count is 0, and a tap on a row still drawn does nothing.
void SRadarViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &path)
{
    table->deselectRowAtIndexPath(path, true);
    if (path.row >= 0 && path.row < m_found.count())
        startBindMachineAction(m_found.mids().at(path.row));
}

void SRadarViewController::clickAddBtn()
{
    jumpOnekeyController();
}

// A missing and an empty network name are treated alike: both lead to the no-network screen.
void SRadarViewController::jumpOnekeyController()
{
    const std::optional<QString> wifi = AppTools::getWifiName();
    WizardFlow::pushScreen(this,
        wifi && !wifi->isEmpty() ? QStringLiteral("SOnekeyViewController")
                                 : QStringLiteral("NoNetworkViewController"));
}

// Unlike the test bind of the one-key screen, this leaves the id checks at the defaults of Policy
// and takes the place from cityLocation(). An error only shows a message: the search goes on and
// the row can be tapped again.
void SRadarViewController::startBindMachineAction(const QString &machineId)
{
    MachineBinder::Policy policy;
    policy.location = MachineBinder::cityLocation();
    policy.onBound = [this](const MachinePtr &machine) { bindSuccess(machine); };
    policy.onError = [this](int, const std::optional<QString> &) {
        Log::warn(QStringLiteral("OnError"));
        if (AppDelegate *app = AppDelegate::GetAppDelegate())
            app->showProgressWithText(view(), QStringLiteral("绑定失败，请重试!"));
    };
    m_binder->startBindMachineAction(machineId, policy);
}

void SRadarViewController::bindSuccess(const MachinePtr &machine)
{
    // Before succeed(), so that the port is free and no timer tick fires while the app moves on.
    clearData();
    MachineBinder::succeed(this, machine);
}

// Empties the list without calling reloadList, so the rows stay drawn until the next reload.
void SRadarViewController::clearData()
{
    stopTimer();
    closeSocket();
    m_found.clear();
}

void SRadarViewController::jumpMainViewController()
{
    ScreenMoves::goHome(this);
}

void SRadarViewController::saveBindMachine(const QString &machineId)
{
    ProgressHud::hideHud(view(), true);
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(machineId);
    AppTools::addMachineToLocal(machine);
    AppTools::saveOperationMachine(machineId);
    jumpMainViewController();
}
