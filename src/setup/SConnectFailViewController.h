#pragma once

#include "setup/ConnectResultViewController.h"

// After the third attempt in a row without any reply, or the tenth bind refusal: adding failed, with
// the support line under the message; "是" offers the call to it and the screen stays.
class SConnectFailViewController : public ConnectResultViewController
{
    Q_OBJECT

public:
    SConnectFailViewController();
    void initView() override;
    void clickYesBtn(Button *sender = nullptr) override;

    Label *label3() const { return m_label3; }

private:
    Label *m_label3 = nullptr;
};
