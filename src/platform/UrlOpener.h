#pragma once

#include <QString>

// Opens addresses the way the phone hands them to other apps: what the desktop can open (web pages)
// is opened, telephone numbers go to the desktop's stand-in for the call offer (Telephone.h), the
// rest is logged.
class UrlOpener
{
public:
    // True when the address was handed to the desktop.
    static bool openURL(const QString &address);
    static bool canOpenURL(const QString &address);
};
