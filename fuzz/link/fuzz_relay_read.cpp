// What the relay sends is outside input. Cut into reads anyhow, it must come out of the joiner with
// no byte lost or invented, every message must be walked without harm, and the non-lossy ASCII
// reading must give back exactly the text that was written.
#include "link/JoinedReads.h"

#include "core/link/RelayJsonReader.h"
#include "core/link/RelayMessage.h"
#include "platform/TextEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

namespace {

// The writer's side, done apart from the reader: 7-bit characters as they are, a backslash doubled,
// everything else as "\uXXXX".
QByteArray writeNonLossy(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += "\\\\";
        else if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

void checkMessage(const QByteArray &message)
{
    const std::optional<QString> text = TextEncoding::decodeNonLossyAscii(message);
    const bool sevenBit
        = std::all_of(message.cbegin(), message.cend(), [](char c) { return uchar(c) < 0x80; });
    expect(text.has_value() == sevenBit);
    const QList<std::optional<QString>> texts = RelayMessage::texts(message, text);
    const QJsonDocument json = QJsonDocument::fromJson(message);
    // The one-pass reader reads only what the general reader reads alike.
    if (const std::optional<RelayJsonReader::Message> flat = RelayJsonReader::read(message)) {
        expect(json.isObject());
        expect(flat->hasEntries == !json.object().isEmpty());
        expect(flat->packets == RelayMessage::parseJsonData(json.object()));
    }
    if (json.isObject() && !json.object().isEmpty()) {
        for (const std::optional<QString> &each : texts)
            expect(each.has_value());
    } else {
        expect(texts.size() == 1 && texts.first() == text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks how the rest is cut into reads.
    const unsigned seed = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    joinReads(stream, seed, 97, checkMessage);
    // A bound that short inputs reach, so that objects past it are met too.
    joinReads(stream, seed, 97, checkMessage, 200);

    // The same bytes as UTF-16 text, written non-lossily and read back.
    QString text;
    for (qsizetype i = 0; i + 1 < stream.size(); i += 2)
        text.append(QChar(char16_t(uchar(stream.at(i)) | uchar(stream.at(i + 1)) << 8)));
    const std::optional<QString> back = TextEncoding::decodeNonLossyAscii(writeNonLossy(text));
    expect(back.has_value() && *back == text);
    return 0;
}
