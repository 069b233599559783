/*
 * Turns named fields into a fixed-width text. buildPacket walks the map, parseRange decodes each
 * position text, and valueFor finds the value through the virtual getter table, which lets a
 * subclass add fields without changing the loop. Map, length and field values must be set before
 * buildPacket runs; the result stays in buildString.
 */
#include "core/protocol/SocketData.h"

#include "platform/Log.h"

namespace {

// Both ends are inclusive; -1 marks a position text that could not be read.
struct Range
{
    int first = -1;
    int last = -1;
};

// "13~15" gives 13 and 15, while "12" gives 12 for both ends and so a width of one.
Range parseRange(const QString &positions)
{
    const qsizetype tilde = positions.indexOf(u'~');
    bool ok = false;
    Range range;
    if (tilde < 0) {
        range.first = positions.toInt(&ok);
        range.last = range.first;
    } else {
        range.first = positions.left(tilde).toInt(&ok);
        bool okLast = false;
        range.last = positions.mid(tilde + 1).toInt(&okLast);
        ok = ok && okLast;
    }
    // A failed toInt leaves 0, which would pass for a real position, so a half-readable range is
    // dropped whole.
    if (!ok)
        return Range {};
    return range;
}

} // namespace

// The remaining fields start absent; in the packet both an absent value and "0" come out as zeros.
SocketData::SocketData()
    : dataSource(QStringLiteral("0"))
    , dataPurpose(QStringLiteral("0"))
    , dataType(QStringLiteral("0"))
    , controlCMDType(QStringLiteral("0"))
{ }

SocketData::SocketData(const FieldMap &map)
    : SocketData()
{
    this->map = map;
}

SocketData::SocketData(const FieldMap &map, int len)
    : SocketData(map)
{
    length = len;
}

void SocketData::buildPacket()
{
    // Each call starts from a fresh canvas, so nothing of an earlier build remains.
    QString canvas = createRetention(length);
    // QMap iterates in key order, not by position; where two ranges overlap, the key that sorts
    // later wins.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const Range range = parseRange(it.value());
        const int width = range.last - range.first + 1;
        if (range.first < 0 || width <= 0)
            continue; // an empty field (an empty Wi-Fi account) or an unreadable position
        if (range.last >= canvas.size()) {
            // Writing past the canvas would change the packet's length; the map is wrong, not the value.
            Log::warn(QStringLiteral("field %1 at %2 lies outside %3 characters")
                          .arg(it.key(), it.value(), QString::number(canvas.size())));
            continue;
        }
        const std::optional<QString> value = valueFor(it.key());
        // Cutting and then padding on the right makes the text exactly as wide as its range, so
        // the replacement never changes the canvas length. In "13~15", "1" becomes "100" and
        // "12345" becomes "123"; an absent value becomes "000".
        QString text = value.value_or(QString()).left(width);
        text = createRetention(text, width);
        canvas.replace(range.first, width, text);
    }
    // The line feed comes on top of the length: a 64-character header gives 65 characters.
    buildString = canvas + u'\n';
}

void SocketData::parsePacket(const QString &packet)
{
    // Received packets are read by BaseData and CommandData; this serializer only writes.
    Q_UNUSED(packet);
}

QString SocketData::createRetention(int n)
{
    return QString(qMax(0, n), u'0');
}

QString SocketData::createRetention(const QString &text, int n)
{
    // A longer text is returned uncut, so a caller needing an exact width must shorten it first.
    if (text.size() >= n)
        return text;
    return text + QString(n - text.size(), u'0');
}

QString SocketData::getFirstUp(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("");
    return text->left(1).toUpper() + text->mid(1);
}

SocketData *SocketData::getThis()
{
    return this;
}

const SocketData::GetterTable &SocketData::getters() const
{
    return baseGetters();
}

const SocketData::GetterTable &SocketData::baseGetters()
{
    // Built on the first call and shared from then on. Each getter takes the object as an
    // argument, so the table holds no reference to an instance.
    static const GetterTable table {
        {QStringLiteral("retention_1"), [](const SocketData &d) { return d.retention_1; }},
        {QStringLiteral("retention_2"), [](const SocketData &d) { return d.retention_2; }},
        {QStringLiteral("dataSource"), [](const SocketData &d) { return d.dataSource; }},
        {QStringLiteral("dataPurpose"), [](const SocketData &d) { return d.dataPurpose; }},
        {QStringLiteral("dataSerial"), [](const SocketData &d) { return d.dataSerial; }},
        {QStringLiteral("dataType"), [](const SocketData &d) { return d.dataType; }},
        {QStringLiteral("controlCMDType"), [](const SocketData &d) { return d.controlCMDType; }},
        {QStringLiteral("controlCMD"), [](const SocketData &d) { return d.controlCMD; }},
        {QStringLiteral("apparatusType"), [](const SocketData &d) { return d.apparatusType; }},
        {QStringLiteral("apparatusSerial"), [](const SocketData &d) { return d.apparatusSerial; }},
        {QStringLiteral("uuid"), [](const SocketData &d) { return d.uuid; }},
    };
    return table;
}

std::optional<QString> SocketData::valueFor(const QString &key) const
{
    // The virtual call selects the table: an Account also finds its payload names here, a plain
    // SocketData only the header's.
    const GetterTable &table = getters();
    auto it = table.constFind(key);
    if (it == table.cend())
        it = table.constFind(QStringLiteral("get") + getFirstUp(key));
    if (it == table.cend())
        return std::nullopt;
    return (*it)(*this);
}
