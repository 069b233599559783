/*
 * Passes connects, sends and state queries on to the connection manager that didFinishLaunching()
 * creates. Until it exists, connects do nothing, queries answer false, and sends log a warning and
 * return false.
 */
#include "core/app/AppDelegate.h"

#include "core/link/SocketManager.h"
#include "platform/Log.h"

namespace {
bool managerMissing(const SocketManager *manager)
{
    if (!manager)
        Log::warn(QStringLiteral("socketManager is nil"));
    return !manager;
}
} // namespace

void AppDelegate::connectSocket(double timeoutSeconds)
{
    // All three conditions apply to the relay alone; the machine link below needs just the
    // manager. With the gate closed or the app id empty, the call ends silently and is not
    // repeated later.
    if (m_socketManager && m_canConnectSocket && !m_appId.isEmpty())
        m_socketManager->connectSocket(timeoutSeconds);
}

void AppDelegate::connectMachineSocket(double timeoutSeconds)
{
    if (m_socketManager)
        m_socketManager->connectMachineSocket(timeoutSeconds);
}

bool AppDelegate::sendString(const QString &text)
{
    // The && stops at a missing manager, so the null pointer is never used.
    return !managerMissing(m_socketManager) && m_socketManager->sendString(text);
}

bool AppDelegate::sendMachineString(const QString &text, int tag)
{
    return !managerMissing(m_socketManager) && m_socketManager->sendMachineString(text, tag);
}

bool AppDelegate::sendData(const QByteArray &bytes)
{
    return !managerMissing(m_socketManager) && m_socketManager->sendData(bytes);
}

bool AppDelegate::sendMachineData(const QByteArray &bytes)
{
    Log::write(QStringLiteral("sendMachineData"));
    return !managerMissing(m_socketManager) && m_socketManager->sendMachineData(bytes);
}

bool AppDelegate::isConnected() const
{
    return m_socketManager && m_socketManager->isConnected();
}

bool AppDelegate::isMachineConnected() const
{
    return m_socketManager && m_socketManager->isMachineConnected();
}
