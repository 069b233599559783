#pragma once

#include "FuzzSupport.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// Received relay bytes as the link hands them to the screens: one byte, one character.
inline QString relayText(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
