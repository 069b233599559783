#pragma once

#include "setup/WizardValueScreen.h"

class Button;
class ImageView;
class Label;

// A question step of the Wi-Fi set-up wizard (step 2: is the purifier on? step 3: is its Wi-Fi light
// flashing fast?): a header, a title and a picture stacked down from the top, an instruction and the
// question stacked up from the "否" / "是" buttons. Each member says its texts and what its keys do.
class QuestionStepViewController : public WizardValueScreen
{
    Q_OBJECT

public:
    struct Content
    {
        QString header;
        QString title;
        QString picture;
        QString instruction;
        QString question;
    };

    void viewDidLoad() override;
    void initView();
    virtual void clickYesBtn(Button *sender = nullptr) = 0;
    virtual void clickNoBtn(Button *sender = nullptr) = 0;

    ImageView *imageView() const { return m_imageView; }
    Label *label1() const { return m_label1; }
    Label *label2() const { return m_label2; }
    Label *label3() const { return m_label3; }
    Label *label4() const { return m_label4; }
    Button *btnYES() const { return m_btnYES; }
    Button *btnNO() const { return m_btnNO; }

protected:
    explicit QuestionStepViewController(Content content);

private:
    Content m_content;
    ImageView *m_imageView = nullptr;
    Label *m_label1 = nullptr;
    Label *m_label2 = nullptr;
    Label *m_label3 = nullptr;
    Label *m_label4 = nullptr;
    Button *m_btnYES = nullptr;
    Button *m_btnNO = nullptr;
};
