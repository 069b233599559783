#pragma once

#include <QList>
#include <QSet>

// Values in the order they were added, each at most once: adding and asking are constant time, so a
// cloud of thousands of purifiers is set up in time proportional to them. Removing one keeps the
// order of the rest.
template<class T> class SimOrderedSet
{
public:
    // False when the value is there already (it keeps its place).
    bool append(const T &value)
    {
        if (m_members.contains(value))
            return false;
        m_members.insert(value);
        m_order.append(value);
        return true;
    }
    bool remove(const T &value)
    {
        if (!m_members.remove(value))
            return false;
        m_order.removeOne(value);
        return true;
    }
    bool contains(const T &value) const { return m_members.contains(value); }
    // In the order added.
    const QList<T> &values() const { return m_order; }

private:
    QList<T> m_order;
    QSet<T> m_members;
};
