#pragma once

#include "core/model/ModelTypes.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/ResultControllerDelegate.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"

#include "launch/LocalListMerge.h"
#include "launch/MachineRowIndex.h"
#include "launch/UpFailureUIView.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/RefusalLog.h"

#include <QList>
#include <QPointer>
#include <QStringView>
#include <optional>

class LongPressGestureRecognizer;

// The device list, hub of the app: the purifiers of the local store merged with the cloud's list,
// each with its online, offline, upgrading or upgrade-failed state as the relay reports it.
// It is the root of the storyboard's first scene; each return to the list presents a new one.
class MachineListViewController : public BaseViewController,
                                  public ResultControllerDelegate,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public AlertViewDelegate,
                                  public ActionSheetDelegate
{
    Q_OBJECT

public:
    explicit MachineListViewController(
        const QString &nibName = QStringLiteral("MachineListViewController"), QObject *parent = nullptr);
    ~MachineListViewController() override;

    // --- Properties
    // The rows, sorted by name; the app delegate holds the same list object.
    MachineListPtr machines() const { return m_machines; }
    void setMachines(MachineListPtr machines) { m_machines = std::move(machines); }
    bool isFristStart() const { return m_isFristStart; }
    void setIsFristStart(bool first) { m_isFristStart = first; }
    Button *addBtn() const { return m_addBtn; }
    Button *editBtn() const { return m_editBtn; }
    View *loadingMainView() const { return m_loadingMainView; }
    Label *loadingLabel() const { return m_loadingLabel; }
    View *restartMainView() const { return m_restartMainView; }
    Button *restartButton() const { return m_restartButton; }
    UpFailureUIView *upFailView() const { return m_upFailView; }
    // Set exactly while the upgrade-failure panel is up.
    Button *failureCanle() const { return m_failureCanle; }
    View *noDataMainView() const { return m_noDataMainView; }
    Label *noDataLabel() const { return m_noDataLabel; }
    View *bottomBarView() const { return m_bottomBarView; }
    TableView *tableView() const { return m_tableView; }
    ImageView *bgImageView() const { return m_bgImageView; }
    Label *notMachineLabel() const { return m_notMachineLabel; }
    bool isShowEditAlert() const { return m_isShowEditAlert; }
    void setIsShowEditAlert(bool shown) { m_isShowEditAlert = shown; }
    bool isFixIcon() const { return m_isFixIcon; }
    void setIsFixIcon(bool fix) { m_isFixIcon = fix; }
    std::optional<IndexPath> lastPath() const { return m_lastPath; }
    MachinePtr operationMachine() const { return m_operationMachine; }
    View *connectingView() const { return m_connectingView; }
    bool isTimeDaoLe() const { return m_isTimeDaoLe; }
    bool isConnentMachineTimeDaoLe() const { return m_isConnentMachineTimeDaoLe; }

    // --- Loading and display
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void customNav();
    void createNotDataView();
    void showNotDataView();
    void showLoadFailView();
    void showLoadSuccessView();
    void showLoading();
    void loadLocalMachineList();
    // Shows the rows in order; `hint`, as MachineListOrder::order takes it, only saves work.
    void loadMachineAfter(const QList<qsizetype> &hint = {});
    void loadMachineList();
    void createConnectingView();
    void clickConnectingViewCancel();
    void showConnectingView();
    void hdieConnectingView();
    void resetDeleteButton();
    void setIphoneCompatible();
    void stopAnimation(ImageView *imageView, const QString &image);
    void startAnimation(ImageView *imageView);
    void checkVersion();
    void deleteMachine(const MachinePtr &machine);
    void jumpCreateMachineController();
    void timeDaoLe();
    void connentMachineTimeDaoLe();
    void didReceiveMemoryWarining();
    void cancelAutoConnectState();

    // --- Table
    int numberOfSectionsInTableView(TableView *tableView) override;
    QString titleForHeaderInSection(TableView *tableView, int section) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void scrollViewDidEndDecelerating(TableView *tableView);

    // --- Alerts
    // Just before one of the list's alerts is shown.
    void willPresentAlertView(AlertView *alertView);
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // --- Editing (MachineListViewControllerEditing.cpp)
    void onEditAction(Button *sender);
    void onDeleteMachineClick(Button *sender);
    void tableViewLongPressed(LongPressGestureRecognizer *recognizer);
    void checkIndexPath(TableView *tableView, const IndexPath &indexPath);
    void showEditMenuWindow(int row);
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;
    void updateMachineName(const MachinePtr &machine, const QString &str);
    void initFlags();
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        TableView *tableView, const IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    QList<bool> flags() const { return m_flags; }
    // The purifier the open edit menu or rename alert acts on: its whole id, taken when it opened.
    std::optional<QString> editMachineId() const { return m_editMachineId; }

    // --- Link events and opening a purifier
    void onResult(int type, const QVariantMap &value) override;
    void onRelayText(const std::optional<QString> &text) override;
    void onMachineResult(int type, const QVariantMap &value) override;
    void setMachineStatus(const std::optional<QString> &machineId, const QString &machineState);
    void jumpFailView();
    void removeFailview();
    void sendPacket(const QString &code);
    void jumpMainViewController(const MachinePtr &machine);
    void menuClick();
    void onAddMachineClick();
    void jumpToAddMachineViewController();

private:
    void takeOutlets();
    // loadLocalMachineList with the stored list already at hand (in the file's order), of the
    // store's generation `generation` (0: not known to be what the store holds).
    void showLocalMachines(
        const MachineListPtr &local, const QList<qsizetype> &hint = {}, quint64 generation = 0);
    // The rows as the stored list they were shown from, for a merge to work on rather than read
    // the list again: none when they were not shown from one as they are.
    std::optional<LocalListMerge::Stored> storedRows() const;
    // setMachineStatus, giving the rows it set.
    QList<int> applyMachineStatus(const std::optional<QString> &machineId, const QString &machineState);
    // The same for a state the relay reported, which the link has recorded already.
    QList<int> applyReportedStatus(QStringView machineId, QStringView machineState);
    // A text the relay sent: the upgrade's go-ahead when it asks for one, the state it reports.
    void takeRelayText(const QString &text);
    // Redraws the state picture of those rows that have a cell; the rest draw theirs when shown.
    void updateStatePictures(const QList<int> &rows);
    // Editing helpers (MachineListViewControllerEditing.cpp).
    void prepareEditableCell(TableViewCell *cell, const IndexPath &indexPath);
    // Edit mode has ended, however it ended: no row stays marked.
    void unmarkRows();
    bool handleRenameAlert(AlertView *alertView, int buttonIndex);
    void showRenameAlert(int row, const MachinePtr &machine);
    void deleteChosenMachine(const QString &machineId);
    MachinePtr chosenMachine(const char *action) const;

    MachineListPtr m_machines;
    // For each row, its entry's position in the list it was put in order from (the file's order
    // when it was shown).
    QList<qsizetype> m_rowPositions;
    // The store's generation of the list the rows were shown from, while they are that list put in
    // order (m_rowPositions); 0 once they are not, or when not known.
    quint64 m_rowsGeneration = 0;
    MachineRowIndex m_rowIndex;
    bool m_isFristStart = false;
    QPointer<Button> m_addBtn;
    QPointer<Button> m_editBtn;
    QPointer<View> m_loadingMainView;
    QPointer<Label> m_loadingLabel;
    QPointer<View> m_restartMainView;
    QPointer<Button> m_restartButton;
    QPointer<UpFailureUIView> m_upFailView;
    QPointer<Button> m_failureCanle;
    QPointer<View> m_noDataMainView;
    QPointer<Label> m_noDataLabel;
    QPointer<View> m_bottomBarView;
    QPointer<TableView> m_tableView;
    QPointer<ImageView> m_bgImageView;
    QPointer<Label> m_notMachineLabel;
    bool m_isShowEditAlert = false;
    bool m_isFixIcon = false;
    std::optional<IndexPath> m_lastPath;
    MachinePtr m_operationMachine;
    QPointer<View> m_connectingView;
    bool m_isTimeDaoLe = false;
    bool m_isConnentMachineTimeDaoLe = false;
    bool m_isPress = false;
    QList<bool> m_flags;
    std::optional<QString> m_editMachineId;
    RefusalLog *m_accessPointRefused = new RefusalLog(QStringLiteral("access-point messages"), this);
};
