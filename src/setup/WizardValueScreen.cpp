/*
 * Hands the wizard's values to the target screen through WizardFlow as part of each move.
 */
#include "setup/WizardValueScreen.h"

#include "platform/NavigationController.h"

void WizardValueScreen::pushWithValues(ViewController *next)
{
    WizardFlow::setValues(next, values());
    // Takes over `next`: without a navigation controller to push it onto, it is deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(next, true);
    else
        delete next;
}

void WizardValueScreen::popToFirstWithValues(const QString &className)
{
    WizardFlow::popToFirst(this, className, values());
}
