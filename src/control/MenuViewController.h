#pragma once

#include "control/MenuRows.h"
#include "core/model/ModelTypes.h"
#include "core/ui/FDAlertViewDelegate.h"
#include "core/ui/ResultControllerDelegate.h"
#include "platform/AlertView.h"
#include "platform/ViewController.h"

#include <QList>

class Button;
class ImageView;

// The per-device menu: a column of rows chosen by the screen that opened it. From it the user renames
// or deletes the purifier opened last, reads the app's and the purifier's versions (and goes on to the
// store page or the firmware update prompt), or jumps to the timer, filter-life, device-list or
// discovery screens. A plain screen: the screen below it keeps taking the link's events. Every jump
// forward takes the menu off the stack, so Back on the new screen returns to the menu's opener.
class MenuViewController : public ViewController,
                           public ResultControllerDelegate,
                           public AlertViewDelegate,
                           public FDAlertViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int status READ status WRITE setStatus)
    Q_PROPERTY(bool isOpenTimer READ isOpenTimer WRITE setIsOpenTimer)

public:
    // The alerts' tags.
    static constexpr int kRenameTag = 1;
    static constexpr int kDeleteTag = 2;
    static constexpr int kAppVersionTag = 3;
    static constexpr int kMachineVersionTag = 4;

    explicit MenuViewController(QObject *parent = nullptr);

    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    bool isOpenTimer() const { return m_isOpenTimer; }
    void setIsOpenTimer(bool open) { m_isOpenTimer = open; }
    bool isUpdata() const { return m_isUpdata; }
    void setIsUpdata(bool update) { m_isUpdata = update; }
    MachinePtr machine() const { return m_machine; }
    void setMachine(MachinePtr machine) { m_machine = std::move(machine); }

    void viewDidLoad() override;
    void jumpVersionRemind();
    void rename();
    void deleteMachine();
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;
    void alertView(FDAlertView *alertView, int clickedButtonAtIndex) override;
    void removeMenview();
    void jumpStranierInfo();
    void jumpTimer();
    void machineListController();
    void jumpControlPurifier();
    void jumpAddPurifier();
    void checkMachineVersion();
    void checkVersion();
    void cancel();
    Button *addButton(const QString &title, const QRectF &frame, void (MenuViewController::*sel)());
    void didReceiveMemoryWarning() { }
    void willPresentAlertView(AlertView *alertView);

    // The rows as built, top to bottom, with their buttons and badges (none: no badge).
    struct RowView
    {
        MenuRows::Row row;
        Button *button;
        ImageView *badge;
    };
    QList<RowView> rows() const { return m_rows; }

private:
    void clicked(int tag, int buttonIndex, const QString &text);
    // The purifier opened last, when it has an id: rename, delete and the jumps that need one act on it.
    MachinePtr selectedMachine() const;
    void pushAndLeave(ViewController *screen, const QList<QByteArray> &replacing);

    int m_status = 0;
    bool m_isOpenTimer = false;
    bool m_isUpdata = false;
    MachinePtr m_machine;
    QList<RowView> m_rows;
};
