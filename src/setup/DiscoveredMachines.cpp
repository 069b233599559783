/*
 * Collects discovery replies without duplicates: the key set decides whether a reply is new, and
 * both lists grow and empty together, so one index fits both.
 */
#include "setup/DiscoveredMachines.h"

bool DiscoveredMachines::add(const DiscoveryPacket::Reply &reply)
{
    if (m_keys.contains(reply.key))
        return false;
    m_keys.insert(reply.key);
    m_mids.append(reply.machineId);
    m_mids12.append(reply.key);
    return true;
}

void DiscoveredMachines::clear()
{
    m_mids.clear();
    m_mids12.clear();
    m_keys.clear();
}

QString DiscoveredMachines::countText(qsizetype count)
{
    return QStringLiteral("当前网络中搜索到的机器: #台").replace(QLatin1Char('#'), QString::number(count));
}
