#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Generic-password items in the desktop's secret service, looked up by service and account.
//
// Synchronous. Without a reachable, unlocked secret service every call reports failure; there
// is no fallback store of any kind, so a secret never lands in a plain file.
class Keychain
{
public:
    // Stores the value, replacing an item with the same service and account in one step.
    static bool save(const QString &service, const QString &account, const QByteArray &value);
    // The stored value, or nothing when there is no item or no secret service.
    static std::optional<QByteArray> load(const QString &service, const QString &account);
    // True when no such item is left afterwards.
    static bool remove(const QString &service, const QString &account);
};
