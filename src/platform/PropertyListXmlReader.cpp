#include "platform/PropertyListXmlReader.h"

#include "platform/PropertyListXmlSyntax.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

using PropertyListXmlSyntax::holdsNulReference;
using PropertyListXmlSyntax::isSpace;

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

// Writes `c` at `out` in UTF-8 (at most 4 bytes, no more than the shortest reference to it).
char *writeUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The character a reference names ("amp", "#38", "#x26": what lies between '&' and ';'); none
// for an unknown entity, U+0000, a surrogate or a number past Unicode.
std::optional<char32_t> referenced(QByteArrayView name)
{
    const auto is
        = [&](const char *text) { return std::memcmp(name.data(), text, size_t(name.size())) == 0; };
    switch (name.size()) {
    case 2:
        if (is("lt"))
            return U'<';
        if (is("gt"))
            return U'>';
        break;
    case 3:
        if (is("amp"))
            return U'&';
        break;
    case 4:
        if (is("quot"))
            return U'"';
        if (is("apos"))
            return U'\'';
        break;
    default:
        break;
    }
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), code, hex ? 16 : 10);
    if (error != std::errc() || end != digits.end() || code == 0 || code > 0x10FFFF
        || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

// A decimal or "0x" hexadecimal integer with an optional sign. Unsigned values past qint64 keep
// their bits, as writers of unsigned integers wrote them. A decimal with a leading zero is
// refused: readers differ on whether it is octal.
std::optional<qint64> integerOf(QByteArrayView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty() || text.front() == '+' || text.front() == '-'
        || (base == 10 && text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    quint64 magnitude = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), magnitude, base);
    if (error != std::errc() || end != text.end())
        return std::nullopt;
    if (!negative)
        return qint64(magnitude);
    if (magnitude > quint64(1) << 63)
        return std::nullopt;
    return qint64(0 - magnitude);
}

std::optional<double> realOf(QByteArrayView text)
{
    text = trimmed(text);
    if (!text.isEmpty() && text.front() == '+')
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end())
        return std::nullopt;
    return value;
}

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2001-01-01T00:00:00Z", in UTC; fractions of a second ("00.5Z") are dropped, as lists keep
// whole seconds.
std::optional<QDateTime> dateOf(QByteArrayView text)
{
    text = trimmed(text);
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':' || text.back() != 'Z'
        || (text.size() > 20
            && (text[19] != '.' || text.size() == 21 || !allDigits(text.sliced(20).chopped(1)))))
        return std::nullopt;
    const auto field = [&](qsizetype at, qsizetype length) {
        const QByteArrayView digits = text.sliced(at, length);
        return allDigits(digits) ? digits.toInt() : -1;
    };
    const QDate date(field(0, 4), field(5, 2), field(8, 2));
    const QTime time(field(11, 2), field(14, 2), field(17, 2));
    if (field(0, 4) < 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

std::optional<QByteArray> dataOf(QByteArrayView text)
{
    QByteArray base64;
    base64.reserve(text.size());
    for (char c : text) {
        if (!isSpace(c))
            base64 += c;
    }
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

enum class Element { Plist, Dict, Array, Key, String, Integer, Real, True, False, Data, Date };

std::optional<Element> elementNamed(QByteArrayView name)
{
    const auto is
        = [&](const char *text) { return std::memcmp(name.data(), text, size_t(name.size())) == 0; };
    switch (name.size()) {
    case 3:
        return is("key") ? std::optional(Element::Key) : std::nullopt;
    case 4:
        return is("dict") ? std::optional(Element::Dict)
            : is("true")  ? std::optional(Element::True)
            : is("real")  ? std::optional(Element::Real)
            : is("data")  ? std::optional(Element::Data)
            : is("date")  ? std::optional(Element::Date)
                          : std::nullopt;
    case 5:
        return is("array") ? std::optional(Element::Array)
            : is("false")  ? std::optional(Element::False)
            : is("plist")  ? std::optional(Element::Plist)
                           : std::nullopt;
    case 6:
        return is("string") ? std::optional(Element::String) : std::nullopt;
    case 7:
        return is("integer") ? std::optional(Element::Integer) : std::nullopt;
    default:
        return std::nullopt;
    }
}

class Reader
{
public:
    Reader(QByteArrayView data, int maxDepth, const PropertyListBounds::Limits &limits)
        : m_data(data)
        , m_maxDepth(maxDepth)
        , m_limits(limits)
    { }

    std::optional<QVariant> run()
    {
        if (m_data.isEmpty() || m_data.size() > m_limits.maxBytes
            || std::memchr(m_data.data(), 0, size_t(m_data.size())))
            return std::nullopt;
        while (m_at < m_data.size() && isSpace(m_data[m_at]))
            ++m_at;
        if (m_at == m_data.size() || m_data[m_at] != '<')
            return std::nullopt;
        m_stack.reserve(size_t(m_maxDepth) + 1);
        m_keys.reserve(kKeysKept);
        while (skipSpace()) {
            if (!markup())
                return std::nullopt;
        }
        // Trailing text other than whitespace was refused by skipSpace.
        if (m_failed || m_inPlist || !m_haveRoot || !m_stack.empty() || !endText())
            return std::nullopt;
        return std::move(m_root);
    }

private:
    // The last few texts read under one key: lists repeat a few texts under a key (the room icon
    // of each entry, its city), and each repeat shares the text read before rather than holding
    // its own. Short texts only, so that looking costs a few comparisons of few bytes; and a key
    // whose texts are seldom repeated (an id) is no longer looked at once that shows.
    struct Recent
    {
        static constexpr int kTexts = 8;
        static constexpr qsizetype kMaxBytes = 128;
        static constexpr int kTrial = 64; // texts read before the repeats are counted
        std::array<QByteArray, kTexts> bytes; // as they stand in the list, references replaced
        std::array<QString, kTexts> texts;
        int used = 0;
        int next = 0; // the slot the next text not found takes
        int read = 0;
        int repeats = 0;
        // Worth looking in while at least one text in eight is a repeat.
        bool looked() const { return read < kTrial || repeats * 8 >= read; }
    };

    struct Container
    {
        bool dict = false;
        bool hasKey = false;
        qsizetype keys = 0;
        QString key;
        Recent *recent = nullptr; // the texts last read under that key, when it is one kept
        QVariantList list;
        QVariantMap map;
    };

    QByteArrayView rest() const { return m_data.sliced(m_at); }

    // Skips whitespace, counted as text the way the bounds count it; false at the end of the
    // bytes, or (failing) at text that is neither whitespace nor markup.
    bool skipSpace()
    {
        const qsizetype from = m_at;
        while (m_at < m_data.size() && isSpace(m_data[m_at]))
            ++m_at;
        m_textLength += quint64(m_at - from);
        if (m_at == m_data.size())
            return false;
        if (m_data[m_at] != '<')
            return fail();
        return true;
    }

    bool fail()
    {
        m_failed = true;
        return false;
    }

    // The text since the last tag ends (comments and CDATA sections do not end it): its
    // references cost its length each.
    bool endText()
    {
        m_work += m_references * m_textLength;
        m_textBytes += m_textLength;
        m_references = m_textLength = 0;
        return m_work <= m_limits.maxReferenceWork && m_textBytes <= m_limits.maxTextBytes;
    }

    // A comment at m_at ("<!--"), skipped.
    bool skipComment()
    {
        const qsizetype end = m_data.indexOf("-->", m_at + 4);
        if (end < 0 || holdsNulReference(m_data.sliced(m_at, end - m_at)))
            return fail();
        m_at = end + 3;
        return true;
    }

    // Where the tag opening at m_at ends (its '>').
    qsizetype tagEnd() const { return PropertyListXmlSyntax::tagEnd(m_data, m_at); }

    QByteArrayView nameAt(qsizetype from) const
    {
        qsizetype end = from;
        while (end < m_data.size() && !isSpace(m_data[end]) && m_data[end] != '/' && m_data[end] != '>')
            ++end;
        return m_data.sliced(from, end - from);
    }

    // An end tag "</name>" at m_at, consumed.
    bool endTag(QByteArrayView name)
    {
        if (m_at + 1 >= m_data.size() || m_data[m_at] != '<' || m_data[m_at + 1] != '/')
            return fail();
        const QByteArrayView found = nameAt(m_at + 2);
        qsizetype at = m_at + 2 + found.size();
        while (at < m_data.size() && isSpace(m_data[at]))
            ++at;
        if (found != name || at == m_data.size() || m_data[at] != '>')
            return fail();
        m_at = at + 1;
        return true;
    }

    // The markup at m_at ('<'): a comment, declaration, processing instruction, or a tag.
    bool markup()
    {
        const QByteArrayView here = rest();
        const char second = here.size() > 1 ? here[1] : '\0';
        if (second == '!' && here.startsWith("<!--"))
            return skipComment();
        if (!endText())
            return fail();
        if (second == '?' || (second == '!' && here.startsWith("<!DOCTYPE"))) {
            // Before the value only, as a declaration or DOCTYPE stands; a processing
            // instruction anywhere markup may stand.
            const qsizetype end = tagEnd();
            if (end < 0 || (second == '!' && (m_haveRoot || m_inPlist || m_plistDone))
                || (second == '?' && m_data[end - 1] != '?')
                || holdsNulReference(m_data.sliced(m_at, end - m_at)))
                return fail();
            m_at = end + 1;
            return true;
        }
        if (second == '/')
            return closeContainer();
        return openElement();
    }

    bool closeContainer()
    {
        const QByteArrayView name = nameAt(m_at + 2);
        if (name == "plist") {
            if (!m_inPlist || !m_stack.empty() || !m_haveRoot || !endTag(name))
                return fail();
            m_inPlist = false;
            m_plistDone = true;
            return true;
        }
        if (m_stack.empty())
            return fail();
        Container &top = m_stack.back();
        if (!endTag(top.dict ? "dict" : "array") || top.hasKey)
            return fail();
        QVariant value = top.dict ? QVariant(std::move(top.map)) : QVariant(std::move(top.list));
        m_stack.pop_back();
        return deliver(std::move(value));
    }

    // A value complete: the root, or the next entry of the container open.
    bool deliver(QVariant value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            m_haveRoot = true;
            return true;
        }
        Container &top = m_stack.back();
        if (!top.dict) {
            top.list.append(std::move(value));
            return true;
        }
        // Lists are written with their keys in order: each goes in at the end without looking for
        // its place (a key out of order still finds it, and a key twice keeps its later value).
        top.map.insert(top.map.cend(), top.key, std::move(value));
        top.hasKey = false;
        return true;
    }

    bool openElement()
    {
        const QByteArrayView name = nameAt(m_at + 1);
        const auto element = elementNamed(name);
        const qsizetype end = tagEnd();
        if (!element || end < 0 || holdsNulReference(m_data.sliced(m_at, end - m_at)))
            return fail();
        const bool selfClosing = m_data[end - 1] == '/';
        m_at = end + 1;
        if (*element == Element::Plist) {
            if (m_inPlist || m_plistDone || m_haveRoot || selfClosing)
                return fail();
            m_inPlist = true;
            return true;
        }
        // One value a list: none after it, nor after its <plist> element.
        if (m_plistDone || (m_haveRoot && m_stack.empty()))
            return fail();
        if (qsizetype(m_stack.size()) > m_maxDepth || ++m_values > m_limits.maxValues)
            return fail();
        Container *top = m_stack.empty() ? nullptr : &m_stack.back();
        if (*element == Element::Key) {
            if (!top || !top->dict || top->hasKey || ++top->keys > m_limits.maxKeys)
                return fail();
        } else if (top && top->dict && !top->hasKey) {
            return fail();
        }
        switch (*element) {
        case Element::Dict:
        case Element::Array:
            if (++m_containers > m_limits.maxContainers)
                return fail();
            if (selfClosing)
                return deliver(
                    *element == Element::Dict ? QVariant(QVariantMap()) : QVariant(QVariantList()));
            m_stack.emplace_back();
            m_stack.back().dict = *element == Element::Dict;
            return true;
        case Element::True:
        case Element::False:
            if (!selfClosing && !(skipSpace() && endText() && endTag(name)))
                return fail();
            return deliver(QVariant(*element == Element::True));
        default:
            break;
        }
        QByteArrayView text;
        if (!selfClosing && !readText(name, text))
            return fail();
        switch (*element) {
        case Element::Key:
            top->recent = keyOf(text, top->key);
            top->hasKey = true;
            return true;
        case Element::String:
            return deliver(
                QVariant(top && top->dict ? textUnder(*top->recent, text) : QString::fromUtf8(text)));
        case Element::Integer:
            if (const auto n = integerOf(text))
                return deliver(QVariant(*n));
            return fail();
        case Element::Real:
            if (const auto r = realOf(text))
                return deliver(QVariant(*r));
            return fail();
        case Element::Date:
            if (const auto d = dateOf(text))
                return deliver(QVariant(*d));
            return fail();
        case Element::Data:
            if (const auto d = dataOf(text))
                return deliver(QVariant(*d));
            return fail();
        default:
            return fail();
        }
    }

    // The text of element `name` from m_at through its end tag, references replaced: a view of
    // the bytes when it holds none (the common case), else of m_text.
    bool readText(QByteArrayView name, QByteArrayView &text)
    {
        bool copied = false;
        m_textUsed = 0;
        for (;;) {
            const qsizetype lt = m_data.indexOf('<', m_at);
            if (lt < 0)
                return false;
            const QByteArrayView segment = m_data.sliced(m_at, lt - m_at);
            m_textLength += quint64(segment.size());
            m_at = lt;
            const QByteArrayView here = rest();
            const bool plain = !segment.contains('&');
            const bool endTagHere = here.size() > 1 && here[1] == '/';
            if (!copied && plain && endTagHere) {
                text = segment;
                return endText() && endTag(name);
            }
            copied = true;
            if (plain)
                appendText(segment);
            else if (!decode(segment))
                return false;
            if (endTagHere) {
                text = QByteArrayView(m_text.constData(), m_textUsed);
                return endText() && endTag(name);
            }
            if (here.startsWith("<!--")) {
                if (!skipComment())
                    return false;
            } else if (here.startsWith("<![CDATA[")) {
                const qsizetype end = m_data.indexOf("]]>", m_at + 9);
                if (end < 0)
                    return false;
                const QByteArrayView cdata = m_data.sliced(m_at + 9, end - m_at - 9);
                if (holdsNulReference(cdata))
                    return false;
                appendText(cdata);
                m_textLength += quint64(cdata.size());
                m_at = end + 3;
            } else {
                return false; // an element in a text
            }
            if (!withinSoFar())
                return false;
        }
    }

    // Whether the text so far leaves its work and bytes within bounds: both only grow as the
    // text goes on, so a text past them is refused before it has been read to its end.
    bool withinSoFar() const
    {
        return m_work + m_references * m_textLength <= m_limits.maxReferenceWork
            && m_textBytes + m_textLength <= m_limits.maxTextBytes;
    }

    // Room for `more` bytes after the m_textUsed of m_text.
    char *textRoom(qsizetype more)
    {
        if (m_text.size() < m_textUsed + more)
            m_text.resize(std::max(m_textUsed + more, 2 * m_text.size()));
        return m_text.data() + m_textUsed;
    }

    void appendText(QByteArrayView bytes)
    {
        if (!bytes.isEmpty())
            std::memcpy(textRoom(bytes.size()), bytes.data(), size_t(bytes.size()));
        m_textUsed += bytes.size();
    }

    // Appends `segment` to m_text with its references replaced; no longer than the segment.
    bool decode(QByteArrayView segment)
    {
        char *const start = textRoom(segment.size());
        char *out = start;
        const char *in = segment.data();
        const char *const end = in + segment.size();
        while (in < end) {
            if (*in != '&') {
                *out++ = *in++;
                continue;
            }
            ++m_references;
            // No reference this reader takes is longer than "&#x10FFFF;".
            constexpr qsizetype kLongestReference = 12;
            const char *const last = in + std::min<qsizetype>(end - in, kLongestReference);
            const char *semicolon = in + 1;
            while (semicolon < last && *semicolon != ';')
                ++semicolon;
            if (semicolon == last || !withinSoFar())
                return false;
            const auto c = referenced(QByteArrayView(in + 1, semicolon - in - 1));
            if (!c)
                return false;
            out = writeUtf8(out, *c);
            in = semicolon + 1;
        }
        m_textUsed += out - start;
        return true;
    }

    // The lists a reader reads hold the same few keys in every dictionary: each is kept once, with
    // the texts last read under it. A key past those kept shares its texts with the other such keys.
    Recent *keyOf(QByteArrayView text, QString &key)
    {
        for (Kept &kept : m_keys) {
            if (kept.bytes == text) {
                key = kept.key;
                return &kept.recent;
            }
        }
        key = QString::fromUtf8(text);
        if (m_keys.size() == kKeysKept)
            return &m_otherKeys;
        m_keys.push_back(Kept {text.toByteArray(), key, {}});
        return &m_keys.back().recent;
    }

    // The text of these bytes, shared with the same text read last under the key when there is one.
    static QString textUnder(Recent &recent, QByteArrayView bytes)
    {
        if (bytes.size() > Recent::kMaxBytes || !recent.looked())
            return QString::fromUtf8(bytes);
        ++recent.read;
        for (int i = 0; i < recent.used; ++i) {
            if (recent.bytes[size_t(i)] == bytes) {
                ++recent.repeats;
                return recent.texts[size_t(i)];
            }
        }
        const auto slot = size_t(recent.next);
        recent.next = (recent.next + 1) % Recent::kTexts;
        recent.used = std::max(recent.used, int(slot) + 1);
        // The slot's bytes are overwritten where they stand: once the slots are warm, a text not
        // found costs no allocation beyond its own.
        recent.bytes[slot].resize(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(recent.bytes[slot].data(), bytes.data(), size_t(bytes.size()));
        recent.texts[slot] = QString::fromUtf8(bytes);
        return recent.texts[slot];
    }

    const QByteArrayView m_data;
    const int m_maxDepth;
    const PropertyListBounds::Limits &m_limits;
    qsizetype m_at = 0;
    bool m_failed = false;
    bool m_inPlist = false;
    bool m_plistDone = false;
    bool m_haveRoot = false;
    QVariant m_root;
    std::vector<Container> m_stack;
    QByteArray m_text;
    qsizetype m_textUsed = 0;
    struct Kept
    {
        QByteArray bytes;
        QString key;
        Recent recent;
    };
    // Never moved once read (a dictionary open points at its key's texts): room for all is made first.
    static constexpr size_t kKeysKept = 32;
    std::vector<Kept> m_keys;
    Recent m_otherKeys;
    quint64 m_values = 0;
    quint64 m_containers = 0;
    quint64 m_references = 0;
    quint64 m_textLength = 0;
    quint64 m_work = 0;
    quint64 m_textBytes = 0;
};

} // namespace

std::optional<QVariant> PropertyListXmlReader::read(
    QByteArrayView data, int maxDepth, const PropertyListBounds::Limits &limits)
{
    return Reader(data, maxDepth, limits).run();
}
