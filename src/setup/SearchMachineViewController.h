#pragma once

#include "platform/RefusalLog.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

class ImageView;
class Label;
#include "platform/UdpSocket.h"

// The older discovery screen: while on screen it broadcasts the discovery packet every 1.0 s on the
// set-up UDP port, lists every purifier that answers "P101" and plays a radar. A row's item button
// stores that purifier in the local list (the cloud is not told) and goes back to the device list.
class SearchMachineViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT

public:
    explicit SearchMachineViewController(QObject *parent = nullptr);

    static constexpr double kSendSeconds = 1.0;
    static constexpr double kRadarDelaySeconds = 0.2;
    static constexpr int kRadarFrames = 24;
    static constexpr int kTestPresses = 3;

    ImageView *bgSearchImageView() const { return m_bgSearchImageView; }
    ImageView *searchImageView() const { return m_searchImageView; }
    TableView *tableView() const { return m_tableView; }
    Label *promptLabel() const { return m_promptLabel; }
    const QStringList &mids() const { return m_mids; }
    int num() const { return m_num; }
    bool isSendMsg() const { return m_isSendMsg; }

    // The discovery packet with this screen's apparatus type.
    static QString discoveryPacket();

    void startUdpServer();
    void sendUDPMsg();
    void startSearchImageViewAnimation();
    void saveBindMachine(const QString &machineId);
    void jumpMainViewController();
    void onTestButton();
    Q_INVOKABLE void backClick();
    void menuClick();

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void onDatagram(const QByteArray &data, const QString &host, quint16 port);

    ImageView *m_bgSearchImageView = nullptr;
    ImageView *m_searchImageView = nullptr;
    TableView *m_tableView = nullptr;
    Label *m_promptLabel = nullptr;
    QStringList m_mids;
    int m_num = 0;
    QPointer<UdpSocket> m_socket;
    // Datagrams that are no reply: a flood of them must not flood the log.
    RefusalLog *m_refused = new RefusalLog(QStringLiteral("set-up datagrams"), this);
    bool m_isSendMsg = false;
};
