/*
 * Broadcasts a discovery packet over UDP, lists the ids of the purifiers that answer and hands the
 * tapped one to LocalSave, with no bind request made here. The views come from an interface file
 * and are looked up by name in viewDidLoad, which has to run before the rest. Sending is a chain
 * of single shots: startUdpServer schedules sendUDPMsg, which schedules itself again for as long
 * as m_isSendMsg is set. onDatagram puts new ids into m_mids, the list the table reads its rows
 * from.
 */
#include "setup/SearchMachineViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/UdpSocket.h"
#include "setup/ListMachineCell.h"
#include "setup/LocalSave.h"
#include "setup/SetupPacket.h"
#include "setup/WizardFlow.h"

#include "ui_SearchMachineViewController.h"

#include <QTimer>

// The interface name must equal the one the constructor passes to ViewController.
REGISTER_INTERFACE_FILE("SearchMachineViewController", Ui::SearchMachineViewController)
REGISTER_SCENE("MainStoryboard", "SearchMachineViewController", SearchMachineViewController)

namespace {
constexpr int kUdpTag = 1;
} // namespace

SearchMachineViewController::SearchMachineViewController(QObject *parent)
    : ViewController(QStringLiteral("SearchMachineViewController"), parent)
{ }

QString SearchMachineViewController::discoveryPacket()
{
    return SetupPacket::discoveryPacket(QStringLiteral("M4203XXH"));
}

void SearchMachineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_num = 0;
    m_mids.clear();
    setTitle(L(QStringLiteral("title_radar_connect")));
    AppDelegate::GetAppDelegate()->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    // From iOS 7 on, content extends under the bars by default; without this the upper part of the
    // page would lie beneath the navigation bar.
    if (MainScreen::systemVersionNumber() >= 7.0)
        setExtendsUnderBars(false);
    // The strings must match the object names in the interface file, since the pointers are used
    // below without a test.
    m_bgSearchImageView = outlet<ImageView>(view(), "bgSearchImageView");
    m_searchImageView = outlet<ImageView>(view(), "searchImageView");
    m_tableView = outlet<TableView>(view(), "tableView");
    m_promptLabel = outlet<Label>(view(), "promptLabel");
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    connect(outlet<Button>(view(), "testButton"), &Button::touchUpInside, this,
        &SearchMachineViewController::onTestButton);
    // With this as the context object, Qt drops the call if the screen is destroyed before the
    // delay is over.
    QTimer::singleShot(TimeSource::seconds(kRadarDelaySeconds), this,
        &SearchMachineViewController::startSearchImageViewAnimation);
    m_promptLabel->setText(QStringLiteral("提示:以下点击列表是添加净化器，") + u'\n'
        + QStringLiteral("若长时间没有找到机器，请尝试:[返回]->[一键连接]"));
    m_tableView->reloadData();
}

// Loads the images radar_1.png up to number kRadarFrames and plays them without end, which is what
// a repeat count of 0 means. A running animation is stopped before its images are exchanged.
void SearchMachineViewController::startSearchImageViewAnimation()
{
    QList<Image> frames;
    for (int k = 1; k <= kRadarFrames; ++k)
        frames << Bundle::imageNamed(QStringLiteral("radar_%1.png").arg(k));
    m_searchImageView->stopAnimating();
    m_searchImageView->setAnimationImages(frames);
    m_searchImageView->setAnimationRepeatCount(0);
    m_searchImageView->startAnimating();
    m_bgSearchImageView->setHidden(false);
}

void SearchMachineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Must be set by the time the first scheduled sendUDPMsg runs, or that call would end the
    // chain at once.
    m_isSendMsg = true;
    startUdpServer();
}

void SearchMachineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // This is what stops the sending: a single shot already scheduled cannot be taken back here,
    // but it finds the flag off and schedules no further one.
    m_isSendMsg = false;
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater();
    }
}

// Closes the old socket before the new one binds, as both use the same port. Failures are only
// logged and the method carries on, so the sending is scheduled even after a failed bind. The
// first request goes out after kSendSeconds, not at once.
void SearchMachineViewController::startUdpServer()
{
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater();
    }
    m_socket = new UdpSocket(this);
    QString error;
    const quint16 port = quint16(Settings::integer(QStringLiteral("udp/port"), 2525));
    if (!m_socket->bindToPort(port, &error) || !m_socket->enableBroadcast(true, &error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    if (!m_socket->beginReceiving(&error))
        Log::warn(QStringLiteral("error: %1").arg(error));
    connect(m_socket, &UdpSocket::didReceiveData, this, &SearchMachineViewController::onDatagram);
    Log::write(QStringLiteral("start udp server"));
    QTimer::singleShot(TimeSource::seconds(kSendSeconds), this, &SearchMachineViewController::sendUDPMsg);
}

void SearchMachineViewController::sendUDPMsg()
{
    if (!m_isSendMsg) {
        Log::write(QStringLiteral("########################"));
        return;
    }
    Log::write(QStringLiteral("发送信息....."));
    if (m_socket) {
        // Done again before each send, because startUdpServer does not get to it when the bind
        // fails.
        m_socket->enableBroadcast(true);
        m_socket->sendData(discoveryPacket().toLatin1(), Settings::string(QStringLiteral("udp/broadcast")),
            quint16(Settings::integer(QStringLiteral("udp/port"), 2525)), kUdpTag);
    }
    // Scheduled even if there was no socket to send with, so a missing socket costs a round but
    // does not end the chain.
    QTimer::singleShot(TimeSource::seconds(kSendSeconds), this, &SearchMachineViewController::sendUDPMsg);
}

// Works in two stages: the bytes must first give a text, and the text must then hold an id. A
// datagram failing either stage is no reply and is logged only if m_refused admits it; when there
// is no text, the raw bytes are logged as UTF-8 instead.
void SearchMachineViewController::onDatagram(const QByteArray &data, const QString &host, quint16 port)
{
    const std::optional<QString> text = SetupPacket::text(data);
    const std::optional<QString> id = text ? SetupPacket::searchReplyId(*text) : std::nullopt;
    if (!id && !m_refused->admit())
        return;
    const QString shown = Log::excerpt(text.value_or(QString::fromUtf8(data)));
    Log::write(QStringLiteral("收到信息: %1 || host:%2 || port:%3").arg(shown, host).arg(port));
    if (!id) {
        Log::write(QStringLiteral("no"));
        return;
    }
    Log::write(QStringLiteral("扫描机器 ==> %1 ==> %2").arg(shown, *id));
    // Purifiers can answer every broadcast, so known ids are skipped: the answers A, B, A leave A
    // and B in the list and reload the table twice, not three times.
    if (!m_mids.contains(*id)) {
        m_mids.append(*id);
        m_tableView->reloadData();
    }
}

// Stores the id directly, whereas the radar screen goes through MachineBinder first.
void SearchMachineViewController::saveBindMachine(const QString &machineId)
{
    LocalSave::storeAndGoHome(this, machineId);
}

void SearchMachineViewController::jumpMainViewController()
{
    ScreenMoves::goHome(this);
}

// Every press counts, even with no test id set, but the id is added only by the press that brings
// m_num to exactly kTestPresses. Earlier and later presses add nothing, and viewDidLoad starts the
// count again. An id already found is not listed twice.
void SearchMachineViewController::onTestButton()
{
    Log::write(QStringLiteral("进来没。。。。"));
    ++m_num;
    const QString testId = Settings::string(QStringLiteral("search/testMachineId"));
    if (testId.isEmpty() || m_mids.contains(testId) || m_num != kTestPresses)
        return;
    m_mids.append(testId);
    m_tableView->reloadData();
}

void SearchMachineViewController::backClick()
{
    // Null when the screen is not inside a navigation controller; there is nothing to go back to
    // then.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void SearchMachineViewController::menuClick()
{
    WizardFlow::pushScreen(this, QStringLiteral("MenuViewController"));
}

// Also sets the separator style, so the lines follow the list whenever the table asks for its
// rows: an empty list shows none.
int SearchMachineViewController::numberOfRowsInSection(TableView *table, int section)
{
    Q_UNUSED(section)
    table->setSeparatorStyle(m_mids.isEmpty() ? TableView::SeparatorStyle::None : TableView::SeparatorStyle::SingleLine);
    return int(m_mids.size());
}

// Loads a fresh cell from its interface file on every call instead of reusing one, and falls back
// to a blank cell if that gives none.
TableViewCell *SearchMachineViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    ListMachineCell *cell = ListMachineCell::fromInterfaceFile(this);
    if (!cell)
        return new TableViewCell;
    const QString id = m_mids.value(path.row);
    cell->setBackgroundColor(QColor(255, 255, 255, 0));
    cell->myNameTextView()->setText(QStringLiteral("空气净化器ID"));
    cell->myNameTextView()->setTextColor(ListMachineCell::kTextColor);
    cell->modelLabel()->setText(id);
    cell->modelLabel()->setTextColor(ListMachineCell::kTextColor);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    // The cell keeps this callback and may outlive the screen, so the screen is held by a QPointer
    // and tested. The id is captured by value: the callback saves the id the row was built with,
    // even if m_mids has grown since.
    QPointer<SearchMachineViewController> self = this;
    cell->onItemClick = [self, id] {
        if (self)
            self->saveBindMachine(id);
    };
    return cell;
}

qreal SearchMachineViewController::heightForRowAtIndexPath(TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    Q_UNUSED(path)
    return 70;
}

TableViewCell::EditingStyle SearchMachineViewController::editingStyleForRowAtIndexPath(
    TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    Q_UNUSED(path)
    return TableViewCell::EditingStyle::Insert;
}

// Does nothing: the tap is handled by the onItemClick callback set in cellForRowAtIndexPath, and
// saving here too could store the purifier and leave the screen twice.
void SearchMachineViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &path)
{
    Q_UNUSED(table)
    Q_UNUSED(path)
}
