#pragma once

#include "core/model/ModelTypes.h"
#include "core/ui/BaseViewController.h"
#include "platform/Button.h"
#include "platform/Label.h"

#include <QPointer>
#include <optional>

// The firmware update prompt, opened from the menu's firmware alert: what to expect while a purifier
// upgrades, and "确认升级", which sends the upgrade command to the purifier the user opened, records
// it in the app delegate and presents a new device list that carries the upgrade on. Built in code.
class VersionRemindViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit VersionRemindViewController(QObject *parent = nullptr);

    Label *label1() const { return m_label1; }
    Button *labelSure() const { return m_labelSure; }
    Button *labelNo() const { return m_labelNo; }
    Label *labelEg() const { return m_labelEg; }
    Label *labelRemind() const { return m_labelRemind; }
    int screenHeight() const { return m_screenHeight; }
    MachinePtr machine() const { return m_machine; }
    // The purifier being upgraded; absent until "确认升级".
    std::optional<QString> uuId() const { return m_uuId; }

    void viewDidLoad() override;
    void initView();
    void sureVersionUp();
    // The command to the purifier being upgraded; nothing before "确认升级".
    void sendPacket(const QString &code);
    void back();
    static void setLableStyle(Label *label, const QString &lableText);
    void onResult(int type, const QVariantMap &value) override;
    void machineListController();
    void didReceiveMemoryWarning() { }

private:
    Label *addLabel(const QString &text, qreal x, qreal y, qreal width);

    QPointer<Label> m_label1;
    QPointer<Button> m_labelSure;
    QPointer<Button> m_labelNo;
    QPointer<Label> m_labelEg;
    QPointer<Label> m_labelRemind;
    int m_screenHeight = 0;
    MachinePtr m_machine;
    std::optional<QString> m_uuId;
};
