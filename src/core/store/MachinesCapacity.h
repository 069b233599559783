#pragma once

#include "platform/HttpClient.h"
#include "platform/PropertyListBounds.h"

#include <QtGlobal>

// The largest purifier list the app holds, and from it what the list's reader takes: every list
// within the capacity is written and read back whole, and a list past it is never written (the
// old file stays), so the app never writes a file it refuses at the next launch.
//
// The list holds what the cloud's list reply names, at most as many purifiers as the reply's
// size bound holds of its shortest records, with room for the purifiers the list keeps after the
// cloud stopped naming them and those bound since; each with a name of at most what the rename
// field takes. Benchmarks and tools that size lists read them from here.
namespace MachinesCapacity {

// The list reply's size bound that the file is sized for (the reply bound's default; a larger
// setting lets the cloud name more purifiers than the file holds, and those lists stay unwritten).
constexpr qint64 kListReplyBytes = HttpClient::kDefaultMaxReplyBytes;
// The shortest record of the cloud's list that the app keeps as a purifier
// ({"uc":"<12 letters and digits>"}) with the comma after it.
constexpr qsizetype kShortestListRecord = sizeof(R"({"uc":"ABCDEF123456"},)") - 1;

// How many purifiers a list reply of `replyBytes` names at most.
constexpr qint64 purifiersInReply(qint64 replyBytes)
{
    return (replyBytes > 0 ? replyBytes : 0) / kShortestListRecord + 1;
}

// 47,662: what one reply of kListReplyBytes names at most.
constexpr qsizetype kListedPurifiers = qsizetype(purifiersInReply(kListReplyBytes));
// 53,619: an eighth more, for purifiers kept after the cloud no longer names them and for
// those bound since the last reply. Rows are built per purifier: the list's first rows come
// within half a second of a small list's at this count.
constexpr qsizetype kMaxPurifiers = kListedPurifiers + kListedPurifiers / 8;
// The most characters the rename field takes (UTF-16 units, as the field counts them).
constexpr int kMaxNameLength = 32;

// The XML of one entry without its texts but its icon's: the dictionary, its four keys and
// their tags, the longest icon name (27 characters), with room.
constexpr qsizetype kEntryXmlBytes = 256;
// The most bytes one character of a text takes in the XML form: "&" is written "&amp;".
constexpr qsizetype kXmlBytesPerCharacter = 5;
// The cloud's texts (ids and locations) are at most the reply's bytes, each in XML at most
// kXmlBytesPerCharacter bytes.
constexpr qsizetype kCloudTextXmlBytes = qsizetype(kListReplyBytes) * kXmlBytesPerCharacter;
// 27,548,384 (26.3 MiB): every entry at the longest name, and the cloud's texts.
constexpr qsizetype kMaxBytes
    = kMaxPurifiers * (kEntryXmlBytes + kMaxNameLength * kXmlBytesPerCharacter) + kCloudTextXmlBytes;

// A text's references cost the XML reader its references times its length. A name costs at
// most kMaxNameLength references times its longest XML; the cloud's texts, sized for up to
// 2,048 references each however many the reply holds, their XML bytes times 2,048 (a single
// location may hold about 46,000). About 1.1 * 2^33: 0.13 s of the library's time.
constexpr quint64 kCloudTextReferences = 2048;
constexpr quint64 kMaxReferenceWork
    = quint64(kMaxPurifiers) * kMaxNameLength * (kMaxNameLength * kXmlBytesPerCharacter)
    + quint64(kCloudTextXmlBytes) * kCloudTextReferences;

// An entry builds nine values: its dictionary, four keys and four texts.
constexpr quint64 kValuesPerEntry = 9;
// The list is one array of one dictionary a purifier; an entry holds four keys, and room is
// left for a damaged entry's unknown ones (such an entry is kept, and the file kept aside
// before a rewrite drops them).
constexpr PropertyListBounds::Limits kLimits {kMaxBytes, 16, kMaxReferenceWork,
    quint64(kMaxPurifiers) * kValuesPerEntry + 1, quint64(kMaxPurifiers) + 1, quint64(kMaxBytes)};

} // namespace MachinesCapacity
