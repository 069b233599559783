#pragma once

#include "core/link/ListenerRef.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// Result codes of the two TCP links, the first argument of the listener operations.
constexpr int VALUE_MSG_RECEIVER = 1; // text received: {"data": text}
constexpr int VALUE_MSG_CONNECTED = 2;
constexpr int VALUE_MSG_ERROR = 3; // access-point link only
constexpr int VALUE_MSG_CLOSE = 4;
constexpr int VALUE_MSG_SENT = 5; // access-point link only: {"data": the write's tag}

// The listener of the connection manager. Every operation is optional: a listener overrides the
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
    // Relay link, code 1: one text received, absent when its bytes could not be read as text. By
    // default it goes on to onResult as {"data": text} ({} when absent). A listener that reads the
    // texts itself overrides this: the relay's "online" message brings one for every purifier of the
    // app, and this way none of them is wrapped in a map.
    virtual void onRelayText(const std::optional<QString> &text)
    {
        QVariantMap value;
        if (text)
            value.insert(QStringLiteral("data"), *text);
        onResult(VALUE_MSG_RECEIVER, value);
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
