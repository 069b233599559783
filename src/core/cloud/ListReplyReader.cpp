#include "core/cloud/ListReplyReader.h"

#include "core/cloud/CloudReply.h"
#include "core/model/JsonCursor.h"
#include "core/model/JsonFields.h"

#include <QJsonValue>
#include <QLatin1StringView>
#include <array>

namespace {

using Letters = JsonCursor::Letters;

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// A value of one of the plain kinds as the record's reader has it (a number as its decimal text,
// true as "1", null as ""); none for any other kind. `isText` says whether it was a text.
std::optional<QString> plainValue(JsonCursor &in, bool *isText = nullptr)
{
    if (isText)
        *isText = false;
    switch (in.peek()) {
    case '"':
        if (isText)
            *isText = true;
        return in.text(Letters::Unicode);
    case 't':
        return in.takeWord("true") ? std::optional(JsonFields::text(QJsonValue(true))) : std::nullopt;
    case 'f':
        return in.takeWord("false") ? std::optional(JsonFields::text(QJsonValue(false))) : std::nullopt;
    case 'n':
        return in.takeWord("null") ? std::optional(JsonFields::text(QJsonValue(QJsonValue::Null)))
                                   : std::nullopt;
    default:
        if (const std::optional<qint64> n = in.integer())
            return JsonFields::text(QJsonValue(*n));
        return std::nullopt;
    }
}

// Each field's text as the record before held it: the list repeats its models, places and
// firmware versions from record to record, and a repeated text is shared rather than made again.
struct Repeat
{
    QByteArrayView bytes;
    QString text;
};
using Repeats = std::array<std::optional<Repeat>, Machine::CloudFieldCount>;

std::optional<QString> fieldValue(JsonCursor &in, Machine::CloudField field, Repeats &repeats, bool *isText)
{
    if (in.peek() != '"')
        return plainValue(in, isText);
    *isText = true;
    // A text without escapes is its bytes, decoded (as the cursor's text() decodes them).
    const JsonCursor before = in;
    if (const std::optional<QByteArrayView> bytes = in.plainText()) {
        std::optional<Repeat> &repeat = repeats[field];
        if (!repeat || repeat->bytes != *bytes)
            repeat = Repeat {*bytes, QString::fromUtf8(*bytes)};
        return repeat->text;
    }
    in = before;
    return in.text(Letters::Unicode);
}

// The members of an object whose brace is taken, each handed to `member` with its name (which
// reads the value); false when one is not read or the object does not close.
template<class Member> bool readMembers(JsonCursor &in, Member &&member)
{
    if (in.take('}'))
        return true;
    do {
        const std::optional<QByteArrayView> name = in.plainText();
        // The general reader drops a byte order mark that opens a name ("\uFEFFuc" is "uc").
        if (!name || name->startsWith(kByteOrderMark) || !in.take(':') || !member(QLatin1StringView(*name)))
            return false;
    } while (in.take(','));
    return in.take('}');
}

bool readRecord(JsonCursor &in, Repeats &repeats, const ListReplyReader::Record &record)
{
    if (!in.take('{'))
        return false;
    Machine::CloudFields fields = Machine::emptyCloudFields();
    bool idIsText = false;
    unsigned seen = 0;
    const bool read = readMembers(in, [&](QLatin1StringView name) {
        const Machine::CloudField field = Machine::cloudField(name);
        if (field == Machine::CloudFieldCount)
            return plainValue(in).has_value();
        // A field given twice is the general reader's to settle.
        const unsigned bit = 1u << field;
        if (seen & bit)
            return false;
        seen |= bit;
        bool isText = false;
        std::optional<QString> value = fieldValue(in, field, repeats, &isText);
        if (field == Machine::Uc)
            idIsText = isText;
        if (!value)
            return false;
        fields[field] = std::move(*value);
        return true;
    });
    if (!read)
        return false;
    record(std::move(fields), idIsText);
    return true;
}

bool readList(JsonCursor &in, const ListReplyReader::Record &record)
{
    if (!in.take('['))
        return false;
    if (in.take(']'))
        return true;
    Repeats repeats;
    do {
        if (!readRecord(in, repeats, record))
            return false;
    } while (in.take(','));
    return in.take(']');
}

bool readData(JsonCursor &in, const ListReplyReader::Record &record)
{
    if (!in.take('{'))
        return false;
    bool list = false;
    return readMembers(in, [&](QLatin1StringView name) {
        if (name != QLatin1StringView("list"))
            return plainValue(in).has_value();
        if (list)
            return false;
        list = true;
        return readList(in, record);
    }) && list;
}

} // namespace

bool ListReplyReader::read(const QByteArray &body, const Record &record)
{
    // A body that is not UTF-8 is unreadable whatever it holds: the general reader says so.
    if (!QByteArrayView(body).isValidUtf8())
        return false;
    JsonCursor in(body);
    if (!in.take('{'))
        return false;
    std::optional<qint64> code;
    bool data = false;
    const bool read = readMembers(in, [&](QLatin1StringView name) {
        if (name == QLatin1StringView("c")) {
            if (code)
                return false;
            code = in.integer();
            return code.has_value();
        }
        if (name == QLatin1StringView("d")) {
            if (data)
                return false;
            data = true;
            return readData(in, record);
        }
        return plainValue(in).has_value();
    });
    in.skipSpace();
    // A missing "c" counts as 0; a code past an int's range is none at all.
    const qint64 c = code.value_or(0);
    return read && in.atEnd() && data && c >= 0 && c <= 11 && CloudReply::isSuccessCode(int(c));
}
