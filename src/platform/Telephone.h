#pragma once

#include <QString>

// The phone's call offer: "telprompt://" and "tel:" addresses ask the person whether to call the
// number. A desktop has no dialler, so the offer is written to the log and kept as the last offered
// address, where a person (or a test) sees which number the app would have called.
class Telephone
{
public:
    static bool handles(const QString &address);
    static void offerCall(const QString &address);
    // Empty until a call was offered.
    static QString lastOfferedCall();
    static void forgetOfferedCall();
};
