#pragma once

#include "setup/ConnectResultViewController.h"

// After a provisioning attempt without any reply: adding failed, try once more? "是" starts a new
// pass of the wizard at a new one-key screen over this one.
class SConnectRetryViewController : public ConnectResultViewController
{
    Q_OBJECT

public:
    SConnectRetryViewController();
    void clickYesBtn(Button *sender = nullptr) override;
};
