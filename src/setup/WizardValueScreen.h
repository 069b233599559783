#pragma once

#include "setup/BaseConnectViewController.h"
#include "setup/WizardFlow.h"

// A set-up screen that holds the wizard's network name and password (the step, retry and failure
// screens) and hands them to the screen it opens or returns to.
class WizardValueScreen : public BaseConnectViewController
{
    Q_OBJECT
    Q_PROPERTY(QString ssid READ ssid WRITE setSsid)
    Q_PROPERTY(QString password READ password WRITE setPassword)

public:
    QString ssid() const { return m_ssid; }
    void setSsid(const QString &ssid) { m_ssid = ssid; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    WizardValues values() const { return {m_ssid, m_password, {}}; }

protected:
    // A new screen, given this screen's network name and password, pushed animated.
    void pushWithValues(ViewController *next);
    // Back to the first screen of the class on the stack, which gets this screen's values first.
    void popToFirstWithValues(const QString &className);

private:
    QString m_ssid;
    QString m_password;
};
