#pragma once

#include <QList>

// Moves one element of a list: nothing happens when `from` is no index of the list, when `to` is past
// the end (to > count) or when from == to; otherwise the element is taken out and put back at `to`, or
// appended when `to` is now beyond the last index.
template<class T> void moveObjectFromIndex(QList<T> &list, qsizetype from, qsizetype to)
{
    const qsizetype n = list.size();
    if (from < 0 || from >= n || to < 0 || to > n || from == to)
        return;
    T item = list.takeAt(from);
    if (to >= list.size())
        list.append(item);
    else
        list.insert(to, item);
}
