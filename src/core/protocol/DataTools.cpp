/*
 * Supplies the layouts that SocketData::buildPacket follows, as a map from field name to position
 * text. The keys have to match the names in the getter tables, or the field is written as zeros.
 */
#include "core/protocol/DataTools.h"

FieldMap DataTools::newMap()
{
    return FieldMap {
        {QStringLiteral("retention_1"), QStringLiteral("0~1")},
        {QStringLiteral("dataSource"), QStringLiteral("2")},
        {QStringLiteral("dataPurpose"), QStringLiteral("3")},
        {QStringLiteral("dataSerial"), QStringLiteral("4~7")},
        {QStringLiteral("dataType"), QStringLiteral("8")},
        {QStringLiteral("retention_2"), QStringLiteral("9~11")},
        {QStringLiteral("controlCMDType"), QStringLiteral("12")},
        {QStringLiteral("controlCMD"), QStringLiteral("13~15")},
        {QStringLiteral("apparatusType"), QStringLiteral("16~23")},
        {QStringLiteral("apparatusSerial"), QStringLiteral("24~31")},
        {QStringLiteral("uuid"), QStringLiteral("32~63")},
    };
}

QString DataTools::formatNumber(quint64 n)
{
    // Pads 7 to "07" but leaves 100 at three digits, so callers with a two-digit field must limit
    // n themselves.
    if (n <= 9)
        return u'0' + QString::number(n);
    return QString::number(n);
}

int DataTools::buildAccount(FieldMap &map, int n)
{
    map.insert(QStringLiteral("userLength"), QStringLiteral("64~65"));
    map.insert(QStringLiteral("passLength"), QStringLiteral("66~67"));
    map.insert(QStringLiteral("reserved"), QStringLiteral("68~71"));
    // For n = 12 this is "72~83" and the length 84. For n = 0 it is "72~71", an empty range that
    // buildPacket skips.
    map.insert(QStringLiteral("account"), QStringLiteral("72~") + QString::number(71 + n));
    return 72 + n;
}
