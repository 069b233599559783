#pragma once

#include "core/link/ListenerRef.h"
#include "core/link/SocketUdpResultDelegate.h"

#include <QObject>

class UdpSocket;

// A shared listener on the set-up UDP port: it can broadcast one byte to the local network and
// hands every datagram it receives, as text, to one listener (code 1, {"data": text}; a datagram
// that is not UTF-8 comes without "data").
class UDPManager : public QObject
{
    Q_OBJECT

public:
    // The one shared instance, made on first use; the argument is not used.
    static UDPManager *shared(QObject *unused = nullptr);

    // Binds the port with broadcast on and starts receiving; when either fails the socket is
    // dropped and nothing is reported. The argument is not used.
    void connectUdpSocket(double unused = 5.0);
    void sendBroadcast();
    // Gives the port up; the next connectUdpSocket() binds it again.
    void closeUdpSocket();

    SocketUdpResultDelegate *socketUdpDelegate() const { return m_socketUdpDelegate.get(); }
    void setSocketUdpDelegate(SocketUdpResultDelegate *listener);

    bool isBound() const { return m_udpSocket != nullptr; }

private:
    UDPManager() = default;
    void onDatagram(const QByteArray &data);
    void onClosed();

    ListenerRef<SocketUdpResultDelegate> m_socketUdpDelegate;
    UdpSocket *m_udpSocket = nullptr;
};
