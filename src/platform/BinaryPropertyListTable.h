#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <utility>

// The object table of a binary property list, read from its 32-byte trailer: where each object
// starts, how long a counted object is and what a reference names. Every answer is checked
// against the bytes, so a damaged file gives nothing rather than a read past its objects.
class BinaryPropertyListTable
{
public:
    // Nothing when the bytes have no trailer whose offset table lies inside them.
    static std::optional<BinaryPropertyListTable> open(const QByteArray &data);

    quint64 count() const { return m_count; }
    quint64 top() const { return m_top; }
    int referenceSize() const { return m_referenceSize; }
    // Where the objects end: nothing of an object may lie at or after it.
    qsizetype objectsEnd() const { return m_trailer; }

    // Where object `index` starts: its marker byte.
    std::optional<qsizetype> objectAt(quint64 index) const;
    // The object type in the high nibble of the marker at `marker`, a place `objectAt` gave.
    int type(qsizetype marker) const { return static_cast<quint8>(m_data.at(marker)) >> 4; }
    // The count in the marker at `marker` (its low nibble, or the integer that follows it when
    // that is 0xF) and where the object's contents start.
    std::optional<std::pair<quint64, qsizetype>> length(qsizetype marker) const;
    // The object index of the reference at `at`.
    std::optional<quint64> reference(qsizetype at) const;

private:
    // Big-endian unsigned integer of `size` bytes at `at`; nothing when it runs past the end.
    static std::optional<quint64> readBigEndian(const QByteArray &data, qsizetype at, int size);

    explicit BinaryPropertyListTable(const QByteArray &data)
        : m_data(data)
    { }

    QByteArray m_data; // shared with the caller's, not copied
    qsizetype m_trailer = 0;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_table = 0;
};
