#pragma once

#include <QByteArray>
#include <QList>

// The relay's "online" message as it names an app's purifiers, written here apart from the app's and
// the simulation's code: for each purifier a server status packet (a 64-character header and its line
// break, written "\n"), in one JSON array, compact. 3,000 purifiers take 207,012 bytes, 1,000 69,012.
namespace OnlineMessage {

inline QByteArray packet(int purifier)
{
    return "$0SA0000S000S111ZV" + QByteArray::number(purifier).rightJustified(10, '0') + "PASS"
        + "0123456789ABCDEF0123456789ABCDEF\n";
}

// The packet as a JSON text, in quotes.
inline QByteArray quoted(int purifier)
{
    return '"' + packet(purifier).replace("\n", "\\n") + '"';
}

inline QByteArray of(int purifiers)
{
    QByteArray out = R"({"online":[)";
    for (int n = 0; n < purifiers; ++n)
        out += (n ? "," : "") + quoted(n);
    return out + "]}";
}

// A purifier's answer as the relay forwards it.
inline QByteArray answer(int purifier)
{
    return R"({"data":[)" + quoted(purifier) + "]}";
}

// The message cut at those offsets (ascending), each cut starting a read.
inline QList<QByteArray> cut(const QByteArray &message, const QList<qsizetype> &at)
{
    QList<QByteArray> reads;
    qsizetype from = 0;
    for (const qsizetype to : at) {
        reads.append(message.mid(from, to - from));
        from = to;
    }
    reads.append(message.mid(from));
    return reads;
}

inline QList<qsizetype> every(qsizetype step, qsizetype size)
{
    QList<qsizetype> at;
    for (qsizetype n = step; n < size; n += step)
        at.append(n);
    return at;
}

// Cuts just before each packet's text, after its opening quote: every read but the first opens
// with "$0", as a bare packet does.
inline QList<qsizetype> beforeEachPacket(const QByteArray &message)
{
    QList<qsizetype> at;
    for (qsizetype n = message.indexOf("$0", 12); n > 0; n = message.indexOf("$0", n + 1))
        at.append(n);
    return at;
}

} // namespace OnlineMessage
