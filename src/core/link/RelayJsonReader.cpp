#include "core/link/RelayJsonReader.h"

#include <QString>

namespace {

// More entries than a relay message has: such an object is left to the general reader.
constexpr int kMaxEntries = 8;

class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    { }

    bool atEnd() const { return m_at == m_end; }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\r' || *m_at == '\n'))
            ++m_at;
    }

    // Takes the character (after white space) when it is the next one.
    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // A text in quotes (after white space), none when it is not one this reader reads. Its bytes are
    // looked over once for its end and its escapes, then turned into the text in one go.
    std::optional<QString> text()
    {
        if (!take('"'))
            return std::nullopt;
        const char *const from = m_at;
        qsizetype escapes = 0;
        for (;;) {
            if (m_at == m_end)
                return std::nullopt;
            const char c = *m_at;
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return std::nullopt;
            if (c == '\\') {
                if (m_end - m_at < 2 || !shortEscape(m_at[1]))
                    return std::nullopt;
                ++escapes;
                m_at += 2;
                continue;
            }
            ++m_at;
        }
        const char *const to = m_at++;
        if (escapes == 0)
            return QString::fromLatin1(from, to - from);
        QString out(to - from - escapes, Qt::Uninitialized);
        char16_t *into = reinterpret_cast<char16_t *>(out.data());
        for (const char *at = from; at != to; ++at)
            *into++ = char16_t(*at == '\\' ? *shortEscape(*++at) : *at);
        return out;
    }

private:
    static std::optional<char> shortEscape(char c)
    {
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return c;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return std::nullopt;
        }
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

std::optional<RelayJsonReader::Message> RelayJsonReader::read(const QByteArray &bytes)
{
    Cursor in(bytes);
    if (!in.take('{'))
        return std::nullopt;
    Message message;
    QStringList names;
    QStringList online;
    QStringList data;
    if (!in.take('}')) {
        do {
            std::optional<QString> name = in.text();
            if (!name || names.contains(*name) || names.size() == kMaxEntries || !in.take(':')
                || !in.take('['))
                return std::nullopt;
            QStringList *into = *name == QLatin1StringView("online") ? &online
                : *name == QLatin1StringView("data")                 ? &data
                                                                     : nullptr;
            names.append(std::move(*name));
            if (!in.take(']')) {
                do {
                    std::optional<QString> packet = in.text();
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
        message.hasEntries = true;
    }
    in.skipSpace();
    if (!in.atEnd())
        return std::nullopt;
    message.packets = std::move(online);
    message.packets += data;
    return message;
}
