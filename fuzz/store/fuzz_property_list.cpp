// Property-list files are outside input (a damaged or planted "machines.plist"): whatever the bytes,
// reading them never aborts, and what is read can be written back and read again unchanged. The
// writer takes no value nested deeper than the reader's bound, so a list that passed the reader's
// bounds check but was built deeper than it fails the write below.
#include "platform/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QVariant> value = PropertyList::fromData(bytes);
    if (!value)
        return 0;
    // The XML form is read without the bounds check that writes rely on: the reader counts what it
    // builds as the check does, so what it reads, the check takes.
    if (!bytes.startsWith("bplist00") && !PropertyList::takes(bytes, PropertyListBounds::kBundle))
        std::abort();
    const QByteArray xml = PropertyList::toXml(*value);
    if (xml.isEmpty())
        std::abort(); // a value read that cannot be written: a rewrite would lose the whole file
    const std::optional<QVariant> again = PropertyList::fromData(xml);
    if (!again)
        std::abort();
    // Reals and dates may round in the XML form; the round trip must at least be stable.
    if (PropertyList::toXml(*again) != xml)
        std::abort();
    return 0;
}
