/*
 * Finds objects in a binary property list by way of its trailer. open() reads the sizes, the
 * object count and the table's place, and rejects values that do not fit; objectAt(), length() and
 * reference() then rely on those fields and check each position they are given. All multi-byte
 * numbers pass through readBigEndian().
 */
#include "platform/BinaryPropertyListTable.h"

namespace {

constexpr qsizetype kHeader = 8; // "bplist00"
constexpr qsizetype kTrailer = 32;

} // namespace

std::optional<quint64> BinaryPropertyListTable::readBigEndian(const QByteArray &data, qsizetype at, int size)
{
    // Subtracting on the right keeps a huge `at` from overflowing a sum; when `size` exceeds the
    // data the right side is negative and the read is refused.
    if (at < 0 || size < 1 || size > 8 || at > data.size() - size)
        return std::nullopt;
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(data.at(at + i));
    return value;
}

std::optional<BinaryPropertyListTable> BinaryPropertyListTable::open(const QByteArray &data)
{
    if (data.size() < kHeader + kTrailer)
        return std::nullopt;
    BinaryPropertyListTable table(data);
    table.m_trailer = data.size() - kTrailer;
    table.m_offsetSize = static_cast<quint8>(data.at(table.m_trailer + 6));
    table.m_referenceSize = static_cast<quint8>(data.at(table.m_trailer + 7));
    const auto count = readBigEndian(data, table.m_trailer + 8, 8);
    const auto top = readBigEndian(data, table.m_trailer + 16, 8);
    const auto offsets = readBigEndian(data, table.m_trailer + 24, 8);
    // The size checks come first so that the division never meets a zero. Dividing also avoids an
    // overflow in count times size: with the trailer at 68, the table at 60 and 1-byte offsets, at
    // most 8 objects pass.
    if (table.m_offsetSize < 1 || table.m_offsetSize > 8 || table.m_referenceSize < 1
        || table.m_referenceSize > 8 || !count || !top || !offsets || *offsets >= quint64(table.m_trailer)
        || *count > quint64(table.m_trailer - qsizetype(*offsets)) / quint64(table.m_offsetSize))
        return std::nullopt;
    table.m_count = *count;
    table.m_top = *top;
    table.m_table = *offsets;
    return table;
}

std::optional<qsizetype> BinaryPropertyListTable::objectAt(quint64 index) const
{
    if (index >= m_count)
        return std::nullopt;
    const auto offset
        = readBigEndian(m_data, qsizetype(m_table + index * quint64(m_offsetSize)), m_offsetSize);
    if (!offset || *offset >= quint64(m_trailer))
        return std::nullopt;
    return qsizetype(*offset);
}

// A marker 0x53 gives 3 and contents at marker + 1. The bytes 0x5F 0x10 0x14 give 20 and contents
// at marker + 3: the low nibble of 0x10 means a 1-byte integer, and 0x14 is its value. Integers
// over 8 bytes are refused. The count is not compared with the bytes that follow it.
std::optional<std::pair<quint64, qsizetype>> BinaryPropertyListTable::length(qsizetype marker) const
{
    if (marker < 0 || marker >= m_trailer)
        return std::nullopt;
    const int nibble = static_cast<quint8>(m_data.at(marker)) & 0x0F;
    if (nibble != 0xF)
        return std::pair<quint64, qsizetype>(quint64(nibble), marker + 1);
    const auto intMarker = readBigEndian(m_data, marker + 1, 1);
    if (!intMarker || (*intMarker & 0xF0) != 0x10 || (*intMarker & 0x0F) > 3)
        return std::nullopt;
    const int size = 1 << (*intMarker & 0x0F);
    if (marker + 2 + size > m_trailer)
        return std::nullopt;
    const auto length = readBigEndian(m_data, marker + 2, size);
    if (!length)
        return std::nullopt;
    return std::pair<quint64, qsizetype>(*length, marker + 2 + size);
}

std::optional<quint64> BinaryPropertyListTable::reference(qsizetype at) const
{
    if (at < 0 || at > m_trailer - m_referenceSize)
        return std::nullopt;
    return readBigEndian(m_data, at, m_referenceSize);
}
