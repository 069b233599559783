#pragma once

#include "core/link/ListenerRef.h"

#include <QVariantMap>

// The listener of the UDP manager: code 1 with {"data": the datagram as text}. Optional.
class SocketUdpResultDelegate
{
public:
    virtual ~SocketUdpResultDelegate() = default;

    virtual void onUdpResult(int type, const QVariantMap &value)
    {
        Q_UNUSED(type);
        Q_UNUSED(value);
    }

    const ListenerLife &listenerLife() const { return m_listenerLife; }

private:
    ListenerLife m_listenerLife;
};
