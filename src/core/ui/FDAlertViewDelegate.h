#pragma once

class FDAlertView;

// Told which button of an alert card was pressed: the position of the first equal title in the
// card's button titles.
class FDAlertViewDelegate
{
public:
    virtual ~FDAlertViewDelegate() = default;
    virtual void alertView(FDAlertView *alertView, int clickedButtonAtIndex)
    {
        (void)alertView;
        (void)clickedButtonAtIndex;
    }
};
