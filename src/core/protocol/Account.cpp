/*
 * Extends the serializer with the four payload fields of an Account, so that a packet built from
 * one fills both header and payload through the same lookup.
 */
#include "core/protocol/Account.h"

SocketData *Account::getThis()
{
    return this;
}

const SocketData::GetterTable &Account::getters() const
{
    // Only ever consulted through an Account, so the downcast is always sound.
    static const GetterTable table = [] {
        // Works on a copy, so the base table keeps serving plain SocketData objects; the names
        // added must equal the keys DataTools::buildAccount puts in the map.
        GetterTable t = baseGetters();
        const auto of
            = [](const SocketData &d) -> const Account & { return static_cast<const Account &>(d); };
        t.insert(QStringLiteral("userLength"), [of](const SocketData &d) { return of(d).userLength; });
        t.insert(QStringLiteral("passLength"), [of](const SocketData &d) { return of(d).passLength; });
        t.insert(QStringLiteral("reserved"), [of](const SocketData &d) { return of(d).reserved; });
        t.insert(QStringLiteral("account"), [of](const SocketData &d) { return of(d).account; });
        return t;
    }();
    return table;
}
