#pragma once

#include "setup/WizardValueScreen.h"

class Button;
class ImageView;
class Label;

// A step of one of the wizard's side loops (unplug, wait and plug in, long-press the Wi-Fi key): a
// header, a picture under it, and an instruction over the one key at the right. The wait a text asks
// for is the person's: the key works at once. Each member says its texts and where its key leads.
class OneButtonStepViewController : public WizardValueScreen
{
    Q_OBJECT

public:
    struct Content
    {
        QString header;
        QString picture;
        QString instruction;
        QString key;
    };

    void viewDidLoad() override;
    void initView();
    virtual void clickNextBtn(Button *sender = nullptr) = 0;

    ImageView *imageView() const { return m_imageView; }
    Label *label1() const { return m_label1; }
    Label *label2() const { return m_label2; }
    Button *btnNext() const { return m_btnNext; }

protected:
    explicit OneButtonStepViewController(Content content);

private:
    Content m_content;
    ImageView *m_imageView = nullptr;
    Label *m_label1 = nullptr;
    Label *m_label2 = nullptr;
    Button *m_btnNext = nullptr;
};
