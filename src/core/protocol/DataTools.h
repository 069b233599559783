#pragma once

#include <QMap>
#include <QString>

// Field name to position text ("12", or "13~15" for first and last, inclusive) for SocketData.
using FieldMap = QMap<QString, QString>;

class DataTools
{
public:
    // The 64-character header's fields.
    static FieldMap newMap();
    // Adds the Wi-Fi account payload for a name and password of n characters together;
    // returns the packet's length without its line feed.
    static int buildAccount(FieldMap &map, int n);
    // n in two digits at least ("0" before a single digit): the account's length fields.
    static QString formatNumber(quint64 n);
};
