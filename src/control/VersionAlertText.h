#pragma once

#include "core/model/ModelTypes.h"

#include <QString>
#include <optional>

// The texts of the menu's two version alerts. A title "upTitle" makes the alert card a notice whose
// "更新" cannot be pressed.
class VersionAlertText
{
public:
    struct Alert
    {
        QString title;
        QString message;
        // Whether "更新" leads to the store page; absent when the alert leaves that as it was.
        std::optional<bool> isUpdata;
    };

    // The app's version against the store's newest (absent: it could not be had).
    static Alert appVersion(const QString &current, const std::optional<QString> &newest);
    // The purifier's firmware, newest and current, from its firmware record (none: nothing known).
    static Alert machineVersion(const MachineVersionBeanPtr &version);
};
