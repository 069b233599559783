#pragma once

#include "setup/DiscoveryPacket.h"

#include <QSet>
#include <QStringList>

// The purifiers a discovery screen has heard, in the order found: their keys and, parallel, their
// 16-character ids. A reply whose key is known already changes nothing.
class DiscoveredMachines
{
public:
    // True when the reply named a purifier not heard before.
    bool add(const DiscoveryPacket::Reply &reply);
    void clear();

    const QStringList &mids() const { return m_mids; }
    const QStringList &mids12() const { return m_mids12; }
    qsizetype count() const { return m_mids.size(); }

    // "当前网络中搜索到的机器: #台" with the number found.
    static QString countText(qsizetype count);

private:
    QStringList m_mids;
    QStringList m_mids12;
    QSet<QString> m_keys;
};
