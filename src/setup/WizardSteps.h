#pragma once

#include "setup/OneButtonStepViewController.h"
#include "setup/QuestionStepViewController.h"

// The wizard's step screens between the one-key screen and provisioning. Step 2 asks whether the
// purifier is on ("否": the power-cycle loop 2.1 -> 2.2, back to step 2); step 3 asks whether its Wi-Fi
// light flashes fast ("是": provisioning; "否": the reset loop 3.1 -> 3.2 -> 3.3, back to step 3).
// Back on each of them pops one screen.

class Step_2_ViewController : public QuestionStepViewController
{
    Q_OBJECT

public:
    Step_2_ViewController();
    void clickYesBtn(Button *sender = nullptr) override;
    void clickNoBtn(Button *sender = nullptr) override;
};

class Step_3_ViewController : public QuestionStepViewController
{
    Q_OBJECT

public:
    Step_3_ViewController();
    void clickYesBtn(Button *sender = nullptr) override;
    void clickNoBtn(Button *sender = nullptr) override;
};

class Step_2_1_ViewController : public OneButtonStepViewController
{
    Q_OBJECT

public:
    Step_2_1_ViewController();
    void clickNextBtn(Button *sender = nullptr) override;
};

class Step_2_2_ViewController : public OneButtonStepViewController
{
    Q_OBJECT

public:
    Step_2_2_ViewController();
    void clickNextBtn(Button *sender = nullptr) override;
};

class Step_3_1_ViewController : public OneButtonStepViewController
{
    Q_OBJECT

public:
    Step_3_1_ViewController();
    void clickNextBtn(Button *sender = nullptr) override;
};

class Step_3_2_ViewController : public OneButtonStepViewController
{
    Q_OBJECT

public:
    Step_3_2_ViewController();
    void clickNextBtn(Button *sender = nullptr) override;
};

class Step_3_3_ViewController : public OneButtonStepViewController
{
    Q_OBJECT

public:
    Step_3_3_ViewController();
    void clickNextBtn(Button *sender = nullptr) override;
};
