#pragma once

#include "core/model/ModelTypes.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <optional>

class MachineListViewController;

// The icon editor: one purifier of the device list gets the default icon or one of four room icons,
// and with it that room's name. Saved in the local store only, then the editor closes. A plain screen:
// the device list below keeps taking the link's events.
class ModifyThrIconViewController : public ViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate
{
    Q_OBJECT

public:
    explicit ModifyThrIconViewController(
        const QString &nibName = QStringLiteral("ModifyThrIconViewController"), QObject *parent = nullptr);

    MachinePtr machine() const { return m_machine; }
    void setMachine(MachinePtr machine) { m_machine = std::move(machine); }
    MachineListViewController *machineListViewController() const { return m_machineListViewController; }
    void setMachineListViewController(MachineListViewController *list) { m_machineListViewController = list; }
    int checkIndex() const { return m_checkIndex; }
    void setCheckIndex(int index) { m_checkIndex = index; }
    TableView *tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void saveRightButton();
    void backClick();
    void saveClick();
    void setIphoneCompatible();
    void didReceiveMemoryWarning() { }

    int numberOfSectionsInTableView(TableView *table) override;
    QString titleForHeaderInSection(TableView *table, int section) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &path) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &path) override;

    // Gives every record of the list with the purifier's whole id the icon, and the name when it is
    // not empty; then rewrites the local store from the whole list.
    void updateMachineIcon(
        const MachinePtr &machine, const QString &icon, const std::optional<QString> &name);
    // The name of the choice in the phone's language now; absent outside the five rows.
    static std::optional<QString> getMachineNameForIndex(int index);

private:
    MachinePtr m_machine;
    QPointer<MachineListViewController> m_machineListViewController;
    int m_checkIndex = 0;
    QPointer<TableView> m_tableView;
};
