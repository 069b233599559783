/*
 * Walks the bytes once with a cursor, sorting texts by the name of their array, and returns
 * nullopt at the first thing outside the narrow shape, so a caller never gets a half-read message.
 */
#include "core/link/RelayJsonReader.h"

#include "core/model/JsonCursor.h"

namespace {

// More entries than a relay message has: such an object is left to the general reader.
constexpr int kMaxEntries = 8;

} // namespace

std::optional<RelayJsonReader::Message> RelayJsonReader::read(const QByteArray &bytes)
{
    JsonCursor in(bytes);
    if (!in.take('{'))
        return std::nullopt;
    Message message;
    QStringList names;
    QStringList online;
    QStringList data;
    if (!in.take('}')) {
        do {
            std::optional<QString> name = in.text(JsonCursor::Letters::Ascii);
            // A repeated name would merge two arrays into one list, so it ends the read, as does a
            // ninth name.
            if (!name || names.contains(*name) || names.size() == kMaxEntries || !in.take(':')
                || !in.take('['))
                return std::nullopt;
            // Arrays under other names are still checked text by text; the null target only drops
            // their texts.
            QStringList *into = *name == QLatin1StringView("online") ? &online
                : *name == QLatin1StringView("data")                 ? &data
                                                                     : nullptr;
            names.append(std::move(*name));
            if (!in.take(']')) {
                do {
                    std::optional<QString> packet = in.text(JsonCursor::Letters::Ascii);
                    if (!packet)
                        return std::nullopt;
                    if (into)
                        into->append(std::move(*packet));
                } while (in.take(','));
                if (!in.take(']'))
                    return std::nullopt;
            }
        } while (in.take(','));
        if (!in.take('}'))
            return std::nullopt;
        // True even for {"online":[]}, which has an entry but no packets; {} leaves it false.
        message.hasEntries = true;
    }
    in.skipSpace();
    if (!in.atEnd())
        return std::nullopt;
    // {"data":["b"],"online":["a"]} gives a, b, whatever order the names came in.
    message.packets = std::move(online);
    message.packets += data;
    return message;
}
