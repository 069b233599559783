#pragma once

class CustomAlertView;

// Told which button of a simple custom alert was pressed: 0 cancel, 1 the other button.
class CustomAlertViewDelegate
{
public:
    virtual ~CustomAlertViewDelegate() = default;
    virtual void CustomalertView(CustomAlertView *alert, int buttonclickedAtindex)
    {
        (void)alert;
        (void)buttonclickedAtindex;
    }
};
