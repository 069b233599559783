#pragma once

#include "core/model/Machine.h"

#include <QByteArray>
#include <functional>

// The cloud's list reply in one pass, its records read straight from the bytes: the general JSON
// reader builds a document of the whole list (several times the size of the reply) before the
// first purifier is built, which is most of what a long list costs at launch.
//
// It reads only the plain shape of a successful reply: an object whose "c" is a success code
// written as a whole number (or absent), whose "d" is an object whose "list" is an array of
// records, each an object of texts, whole numbers, true, false or null. Any other value (a
// fraction, a nested object or array, a record that is no object), a name with an escape or
// opening with a byte order mark, a field's name given twice, a body that is not UTF-8, any code
// but a success, or anything the general reader would refuse makes it give the whole reply up, and
// the general reader decides (fuzz_list_read holds the two readings side by side). What it reads is what the
// general reader and Machine::machineWithDictionay would make of it.
class ListReplyReader
{
public:
    // Handed each record in reply order: its fields as the cloud's record reader has them, and
    // whether its "uc" was a text.
    using Record = std::function<void(Machine::CloudFields &&fields, bool idIsText)>;

    // Whether the body is such a reply; each record is handed on as it is read, so a caller drops
    // what it was handed when the answer is false.
    static bool read(const QByteArray &body, const Record &record);
};
