#pragma once

#include <QByteArray>
#include <QList>

// Property lists written byte by byte, in shapes no writer makes: nested deeper than a reader
// takes, objects shared between containers or holding themselves.
namespace PropertyListBytes {

// `levels` arrays in the XML form, each the only entry of the one before it, `innermost` in the
// last one.
inline QByteArray nestedXml(int levels, const QByteArray &innermost = {})
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">")
        + QByteArray("<array>").repeated(levels) + innermost + QByteArray("</array>").repeated(levels)
        + QByteArray("</plist>\n");
}

// A binary list, its objects added in the order of their indexes; references are four bytes, so
// an object may name any index, one added later or itself.
class Binary
{
public:
    int array(const QList<int> &entries) { return add(counted(0xA0, entries.size()) + references(entries)); }
    int dict(const QList<int> &keys, const QList<int> &values)
    {
        return add(counted(0xD0, keys.size()) + references(keys) + references(values));
    }
    int ascii(const QByteArray &text) { return add(counted(0x50, text.size()) + text); }
    // The index the next object gets.
    int count() const { return int(m_objects.size()); }

    QByteArray bytes(int top = 0) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray &object : m_objects) {
            offsets.append(quint64(out.size()));
            out += object;
        }
        const quint64 table = quint64(out.size());
        for (quint64 offset : offsets)
            out += bigEndian(offset, 4);
        out += QByteArray(6, '\0') + char(4) + char(4); // offset and reference sizes
        out += bigEndian(quint64(m_objects.size()), 8) + bigEndian(quint64(top), 8) + bigEndian(table, 8);
        return out;
    }

private:
    static QByteArray bigEndian(quint64 value, int size)
    {
        QByteArray out(size, '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xFF);
        return out;
    }
    static QByteArray counted(int type, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char(type | int(count)));
        return QByteArray(1, char(type | 0x0F)) + char(0x12) + bigEndian(quint64(count), 4);
    }
    static QByteArray references(const QList<int> &indexes)
    {
        QByteArray out;
        for (int index : indexes)
            out += bigEndian(quint64(index), 4);
        return out;
    }
    int add(const QByteArray &object)
    {
        m_objects.append(object);
        return int(m_objects.size()) - 1;
    }

    QList<QByteArray> m_objects;
};

// `levels` arrays in the binary form, each the only entry of the one before it.
inline QByteArray nestedBinary(int levels)
{
    Binary list;
    for (int i = 0; i + 1 < levels; ++i)
        list.array({i + 1});
    list.array({});
    return list.bytes();
}

// `levels` arrays in the binary form, each naming the next one twice: a few hundred bytes that
// stand for 2^levels values.
inline QByteArray doublingBinary(int levels)
{
    Binary list;
    for (int i = 0; i + 1 < levels; ++i)
        list.array({i + 1, i + 1});
    list.array({});
    return list.bytes();
}

// A binary list whose top array names one empty dictionary `references` times.
inline QByteArray sharedEmptyDictionary(int references)
{
    Binary list;
    list.array(QList<int>(references, 1));
    list.dict({}, {});
    return list.bytes();
}

// A binary list whose top array names one dictionary of one purifier id `references` times.
inline QByteArray sharedOneKeyDictionary(int references)
{
    Binary list;
    list.array(QList<int>(references, 1));
    list.dict({2}, {3});
    list.ascii("machine_id");
    list.ascii("AAAABBBBCCCC1111");
    return list.bytes();
}

} // namespace PropertyListBytes
