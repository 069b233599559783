#pragma once

#include <QString>

// Relay texts as a purifier and the server send them, for the timer and filter screens' tests.
namespace TimerPackets {

inline const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString kMachineId = QStringLiteral("AB12CD34EF56PASS");

// A status record ("$0MA" ... "A" "101") with the given filter lives and timer, 124 characters plus
// the line feed; `length` cuts it short (before the line feed) to try records without status fields.
inline QString statusRecord(const QString &machineId, const QString &timerClose,
    const QString &pre = u"100"_qs, const QString &hepa = u"100"_qs, const QString &cto = u"100"_qs,
    int length = 124)
{
    QString text = u"$0MA0000T000A101"_qs + machineId + kAppId;
    // power on, smart mode, wind 2, air rank 1, no lock; air value, humidity, temperature, PM2.5, TVOC,
    // brightness
    text += u"1220100p0"_qs + u"045"_qs + u"50"_qs + u"000"_qs + u"0023"_qs + u"000"_qs + u"012"_qs
        + u"00000"_qs + u"0008"_qs + u"0012"_qs + u"00000"_qs;
    text += pre + u'0' + hepa + u'0' + cto + timerClose;
    return text.left(length) + u'\n';
}

// A packet in the header's code field only ("S" "000" offline and the like).
inline QString statePacket(const QString &family, const QString &code, const QString &machineId)
{
    return u"$0SA0000T000"_qs + family + code + machineId + QString(32, u'0') + u'\n';
}

} // namespace TimerPackets
