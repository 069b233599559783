#pragma once

#include "core/model/ModelTypes.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/RefusalLog.h"
#include "platform/TableView.h"
#include "platform/UdpSocket.h"
#include "setup/BaseConnectViewController.h"
#include "setup/DiscoveredMachines.h"

#include <QPointer>

class MachineBinder;
class QTimer;
class UdpSocket;

// The way into adding a purifier. While on screen it broadcasts the discovery request on the set-up
// UDP port every 2.0 s (the first 2.0 s after it appears) and lists every purifier that answers;
// a tap binds that purifier to the app and goes home. The add button leads to the one-key Wi-Fi
// set-up, or to the no-network screen when the phone is on no Wi-Fi. Leaving the screen stops the
// broadcasts and frees the port; the purifiers found stay listed.
class SRadarViewController : public BaseConnectViewController,
                             public TableViewDataSource,
                             public TableViewDelegate
{
    Q_OBJECT

public:
    explicit SRadarViewController(QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startUdpServer();
    void startTimer();
    void stopTimer();
    void sendUDPMsg();
    // One datagram from the socket; true: handled.
    bool didReceiveData(const QByteArray &data);

    int numberOfSectionsInTableView(TableView *table) override;
    QString titleForHeaderInSection(TableView *table, int section) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &path) override;

    void clickAddBtn();
    void jumpOnekeyController();

    void startBindMachineAction(const QString &machineId);
    void bindSuccess(const MachinePtr &machine);
    void clearData();
    void jumpMainViewController();
    // Stores a purifier as bound without the cloud and goes home. Nothing calls it.
    void saveBindMachine(const QString &machineId);

    Button *btnAdd() const { return m_btnAdd; }
    Label *label1() const { return m_label1; }
    Label *label2() const { return m_label2; }
    Label *label3() const { return m_label3; }
    TableView *tableView() const { return m_tableView; }
    const DiscoveredMachines &found() const { return m_found; }
    UdpSocket *socket() const { return m_socket; }
    bool isSendMsg() const { return m_isSendMsg; }
    MachineBinder *binder() const { return m_binder; }

    static constexpr double kBroadcastSeconds = 2.0;
    static constexpr qreal kRowHeight = 64;

private:
    void initView();
    void reloadList();
    void closeSocket();

    QPointer<Button> m_btnAdd;
    QPointer<Label> m_label1;
    QPointer<Label> m_label2;
    QPointer<Label> m_label3;
    QPointer<TableView> m_tableView;
    int m_num = 0;
    DiscoveredMachines m_found;
    QPointer<UdpSocket> m_socket;
    // Datagrams that are no reply: a flood of them must not flood the log.
    RefusalLog *m_refused = new RefusalLog(QStringLiteral("set-up datagrams"), this);
    bool m_isSendMsg = false;
    QTimer *m_sendTimer = nullptr;
    MachineBinder *m_binder;
};
