#pragma once

#include "setup/BaseConnectViewController.h"

class Button;
class ImageView;
class Label;

// The phone is on no Wi-Fi network: "是" shows how to choose the home Wi-Fi, "否" brings a new device
// list in with the standard modal animation; back pops one (to the discovery screen).
class NoNetworkViewController : public BaseConnectViewController
{
    Q_OBJECT

public:
    void viewDidLoad() override;
    void initView();
    void clickYesBtn(Button *sender = nullptr);
    void clickNoBtn(Button *sender = nullptr);

    // Never given a picture.
    ImageView *imageView() const { return m_imageView; }
    Label *label1() const { return m_label1; }
    Label *label2() const { return m_label2; }
    Label *label3() const { return m_label3; }
    Button *btnYES() const { return m_btnYES; }
    Button *btnNO() const { return m_btnNO; }

private:
    ImageView *m_imageView = nullptr;
    Label *m_label1 = nullptr;
    Label *m_label2 = nullptr;
    Label *m_label3 = nullptr;
    Button *m_btnYES = nullptr;
    Button *m_btnNO = nullptr;
};
