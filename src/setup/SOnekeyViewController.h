#pragma once

#include "core/model/ModelTypes.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/TextField.h"
#include "setup/BaseConnectViewController.h"

#include <QPointer>

class MachineBinder;

// Step 1 of 3 of the one-key Wi-Fi set-up: the name of the Wi-Fi network the phone is on and its
// password, prefilled with the one last typed here (a keychain item). "是" stores the password and
// goes on to step 2 with the name and password; "否" opens the no-network prompt. A password that
// equals the test purifier id of the settings (onekey/testMachineId, empty unless set) binds that
// purifier at once instead.
class SOnekeyViewController : public BaseConnectViewController, public TextFieldDelegate
{
    Q_OBJECT

public:
    explicit SOnekeyViewController(QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void touchesBegan(const QPointF &point) override;
    bool textFieldShouldChangeCharacters(
        TextField *field, int location, int length, const QString &replacement) override;
    void textFieldDidBeginEditing(TextField *field) override;
    void keyboardWillChangeFrame(const QRectF &endFrame, double duration);

    void clickYesBtn();
    void clickNoBtn();

    void bindMachine();
    void bindSuccess(const MachinePtr &machine);

    QString deafultMachineId() const { return m_deafultMachineId; }
    View *critiqueView() const { return m_critiqueView; }
    Button *btnYES() const { return m_btnYES; }
    Button *btnNO() const { return m_btnNO; }
    TextField *fieldPass() const { return m_fieldPass; }
    Label *label(int number) const;
    MachineBinder *binder() const { return m_binder; }

    static constexpr double kEditingSeconds = 0.2;
    static constexpr const char *kPasswordPlaceholder = "请输入Wi-Fi网络密码";

private:
    void initView();
    void goOnToStep2(const QString &password);

    QString m_deafultMachineId;
    QPointer<View> m_critiqueView;
    QPointer<Button> m_btnYES;
    QPointer<Button> m_btnNO;
    QPointer<TextField> m_fieldPass;
    QList<QPointer<Label>> m_labels;
    MachineBinder *m_binder;
};
