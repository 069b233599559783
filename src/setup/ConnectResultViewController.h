#pragma once

#include "setup/WizardValueScreen.h"

class Button;
class ImageView;
class Label;

// The end of a provisioning attempt that failed (the retry and failure screens): the failure picture,
// the message under it, a question over the "否" / "是" buttons. "否" goes home to a new device list,
// back returns to the first step-3 screen of the stack; "是" is the member's.
class ConnectResultViewController : public WizardValueScreen
{
    Q_OBJECT
    Q_PROPERTY(bool isConnect READ isConnect WRITE setIsConnect)

public:
    bool isConnect() const { return m_isConnect; }
    void setIsConnect(bool isConnect) { m_isConnect = isConnect; }

    void viewDidLoad() override;
    virtual void initView();
    virtual void clickYesBtn(Button *sender = nullptr) = 0;
    void clickNoBtn(Button *sender = nullptr);
    void backClick() override;

    ImageView *imageView() const { return m_imageView; }
    Label *label1() const { return m_label1; }
    Label *label2() const { return m_label2; }
    Button *btnYES() const { return m_btnYES; }
    Button *btnNO() const { return m_btnNO; }

protected:
    ConnectResultViewController(QString message, QString question);

private:
    QString m_message;
    QString m_question;
    bool m_isConnect = false;
    ImageView *m_imageView = nullptr;
    Label *m_label1 = nullptr;
    Label *m_label2 = nullptr;
    Button *m_btnYES = nullptr;
    Button *m_btnNO = nullptr;
};
