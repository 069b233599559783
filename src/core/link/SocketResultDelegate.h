#pragma once

#include "core/link/ListenerRef.h"

#include <QVariantMap>

// Result codes of the two TCP links, the first argument of the listener operations.
constexpr int VALUE_MSG_RECEIVER = 1; // text received: {"data": text}
constexpr int VALUE_MSG_CONNECTED = 2;
constexpr int VALUE_MSG_ERROR = 3; // access-point link only
constexpr int VALUE_MSG_CLOSE = 4;
constexpr int VALUE_MSG_SENT = 5; // access-point link only: {"data": the write's tag}

// The listener of the connection manager. Both operations are optional: a listener overrides the
// ones it needs and the others do nothing.
class SocketResultDelegate
{
public:
    virtual ~SocketResultDelegate() = default;

    // Relay link.
    virtual void onResult(int type, const QVariantMap &value)
    {
        Q_UNUSED(type);
        Q_UNUSED(value);
    }
    // Access-point link.
    virtual void onMachineResult(int type, const QVariantMap &value)
    {
        Q_UNUSED(type);
        Q_UNUSED(value);
    }

    const ListenerLife &listenerLife() const { return m_listenerLife; }

private:
    ListenerLife m_listenerLife;
};
