#pragma once

#include "core/ui/BaseViewController.h"
#include "platform/RefusalLog.h"
#include "platform/TableView.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class View;

// First page of the access-point set-up: a tutorial for joining the phone to the purifier's own
// Wi-Fi, and Next, which opens the link to the purifier's access point. Once the link is up the
// network page (MachineConfigViewController) is pushed; a link that fails leaves the user here
// with the tutorial.
class CreateMachineViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT

public:
    explicit CreateMachineViewController(QObject *parent = nullptr);

    static constexpr double kErrorSeconds = 2.0;
    static constexpr double kTestBindDeadlineSeconds = 120.0;
    static constexpr double kTestBindRetrySeconds = 5.0;
    static constexpr qreal kTutorialHeight = 1243;

    View *bottomBarView() const { return m_bottomBarView; }
    TableView *tableView() const { return m_tableView; }
    QString machineId() const { return m_machineId; }
    bool isTimeDaoLe() const { return m_isTimeDaoLe; }

    void setIphoneCompatible();
    Q_INVOKABLE void backClick();
    void menuClick() { }
    void onNextButtonClick();

    // Events of the access-point link; relay events are not this page's.
    void onResult(int type, const QVariantMap &value) override;
    void onMachineResult(int type, const QVariantMap &value) override;
    // The socket library's will-disconnect notice.
    void socketWillDisconnect();

    // Paths for trying the set-up without a purifier; their ids come from settings that are empty
    // unless a test sets them, and with an empty id they do nothing.
    void saveBindMachine();
    void startBindMachine();
    void timeDaoLe() { m_isTimeDaoLe = true; }
    void bindMachine();

    // Appends a record holding only "machine_id" unless one with exactly that id is there.
    static void addMachineToLocal(const QString &machineUUID);
    void jumpMainViewController();

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    View *m_bottomBarView = nullptr;
    TableView *m_tableView = nullptr;
    QStringList m_texts;
    QStringList m_images;
    QString m_machineId;
    bool m_isTimeDaoLe = false;
    // This page takes nothing from what the access point sends: a flood of it must not flood the log.
    RefusalLog *m_refused = new RefusalLog(QStringLiteral("access-point messages"), this);
};
