/*
 * Turns a QVariant tree into property-list XML by running the same rendering code twice. The
 * renderer is a template over its output: the first pass gives it a counter, the second a raw
 * buffer of exactly the counted size. Both passes must put the same characters for the same value,
 * so nothing in the renderer may depend on which output it has. A value that cannot be written
 * makes the first pass fail, before a buffer is allocated.
 */
#include "platform/PropertyListXmlWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Counts what a write puts, so that the buffer is sized once.
class Measure
{
public:
    void put(char) { ++m_size; }
    void put(std::string_view text) { m_size += qsizetype(text.size()); }
    qsizetype size() const { return m_size; }

private:
    qsizetype m_size = 0;
};

// Puts into a buffer that Measure sized.
class Fill
{
public:
    // Takes memory the caller owns and keeps alive. The buffer's end is not known here: puts stay
    // inside it because the measuring pass counted the very same ones.
    explicit Fill(char *at)
        : m_at(at)
    { }
    void put(char c) { *m_at++ = c; }
    void put(std::string_view text)
    {
        std::memcpy(m_at, text.data(), text.size());
        m_at += text.size();
    }
    const char *at() const { return m_at; }

private:
    char *m_at;
};

constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                   "<plist version=\"1.0\">\n"sv;
constexpr std::string_view kTail = "</plist>\n"sv;

// One walk over a value. It needs of `Out` only the two put overloads, for a character and for a
// run of them, and holds it by reference, so the output must outlive the walk.
template<typename Out> class Render
{
public:
    Render(Out &out, int maxDepth)
        : m_out(out)
        , m_maxDepth(maxDepth)
    { }

    // Calls itself for items and dictionary values, one level deeper. False ends the whole walk at
    // once and leaves what was already put, without closing tags, so the output of a failed walk
    // must be dropped.
    bool value(const QVariant &value, int depth)
    {
        // The root is at depth 0: with a limit of 1, a list inside the root list may stand (depth
        // 1), but not an item of that inner list (depth 2). This also bounds the recursion.
        if (depth > m_maxDepth)
            return false;
        switch (value.typeId()) {
        case QMetaType::Bool:
            line(depth, value.toBool() ? "<true/>"sv : "<false/>"sv);
            return true;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            // A 32-bit unsigned value fits a signed 64-bit one, so these three types share a path.
            return number(depth, value.toLongLong());
        case QMetaType::ULongLong:
            // Kept apart from the signed types, so that a value past 9223372036854775807 is
            // printed as it is and not as a negative number.
            return number(depth, value.toULongLong());
        case QMetaType::Double:
            return real(depth, value.toDouble());
        case QMetaType::QString:
            element(depth, "string"sv, value.toString());
            return true;
        case QMetaType::QByteArray:
            data(depth, value.toByteArray());
            return true;
        case QMetaType::QDateTime:
            return date(depth, value.toDateTime());
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            // A string list becomes a list of variants here, so its items go through the QString
            // case above.
            const QVariantList list = value.toList();
            if (list.isEmpty()) {
                line(depth, "<array/>"sv);
                return true;
            }
            line(depth, "<array>"sv);
            for (const QVariant &item : list) {
                // `this->` is needed because the parameter `value` hides the method of that name.
                if (!this->value(item, depth + 1))
                    return false;
            }
            line(depth, "</array>"sv);
            return true;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            if (map.isEmpty()) {
                line(depth, "<dict/>"sv);
                return true;
            }
            line(depth, "<dict>"sv);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                // A key stands at the same level as its value, directly before it; a reader pairs
                // the two by that order alone.
                element(depth + 1, "key"sv, it.key());
                if (!this->value(it.value(), depth + 1))
                    return false;
            }
            line(depth, "</dict>"sv);
            return true;
        }
        default:
            return false;
        }
    }

private:
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            m_out.put('\t');
    }

    void line(int depth, std::string_view markup)
    {
        indent(depth);
        m_out.put(markup);
        m_out.put('\n');
    }

    void open(int depth, std::string_view tag)
    {
        indent(depth);
        m_out.put('<');
        m_out.put(tag);
        m_out.put('>');
    }

    void close(std::string_view tag)
    {
        m_out.put("</"sv);
        m_out.put(tag);
        m_out.put(">\n"sv);
    }

    void element(int depth, std::string_view tag, QStringView content)
    {
        open(depth, tag);
        text(content);
        close(tag);
    }

    template<typename Integer> bool number(int depth, Integer n)
    {
        // Enough for the longest 64-bit forms, which take 20 characters: "-9223372036854775808"
        // and "18446744073709551615".
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        open(depth, "integer"sv);
        m_out.put(std::string_view(digits, size_t(end - digits)));
        close("integer"sv);
        return true;
    }

    bool real(int depth, double d)
    {
        // The longest shortest form of a double has 24 characters, as in
        // "-2.2250738585072014e-308". `form` may point into this array, so the array must live
        // until the put below.
        char digits[32];
        std::string_view form;
        if (std::isnan(d)) {
            form = "nan"sv;
        } else if (std::isinf(d)) {
            form = d > 0 ? "+infinity"sv : "-infinity"sv;
        } else {
            // The shortest digits that read back as this very double, its sign kept (-0 too).
            const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
            form = std::string_view(digits, size_t(end - digits));
        }
        open(depth, "real"sv);
        m_out.put(form);
        close("real"sv);
        return true;
    }

    bool date(int depth, const QDateTime &time)
    {
        if (!time.isValid())
            return false;
        // The second the time falls in, before 1970 as after it.
        const qint64 ms = time.toMSecsSinceEpoch();
        // Division truncates towards zero, so a negative remainder needs one second less: -1 ms
        // gives 0 - 1 = -1, which is 23:59:59 on the last day of 1969, while -1000 ms has no
        // remainder and stays at -1.
        const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
        const QDate day = utc.date();
        const QTime clock = utc.time();
        // Checked on the UTC date, which can fall in another year than the local one, and before
        // the tag is opened. It also keeps the year within the four digits written below.
        if (day.year() < 1 || day.year() > 9999)
            return false;
        open(depth, "date"sv);
        digits(day.year(), 4);
        m_out.put('-');
        digits(day.month(), 2);
        m_out.put('-');
        digits(day.day(), 2);
        m_out.put('T');
        digits(clock.hour(), 2);
        m_out.put(':');
        digits(clock.minute(), 2);
        m_out.put(':');
        digits(clock.second(), 2);
        m_out.put('Z');
        close("date"sv);
        return true;
    }

    // Writes `n` with leading zeros, filled from the right: 7 at width 2 gives "07". The width may
    // be at most 4, the size of the array, and higher digits that do not fit are dropped.
    void digits(int n, int width)
    {
        char out[4];
        for (int i = width - 1; i >= 0; --i, n /= 10)
            out[i] = char('0' + n % 10);
        m_out.put(std::string_view(out, size_t(width)));
    }

    void data(int depth, const QByteArray &bytes)
    {
        open(depth, "data"sv);
        // Encoded anew in each pass; the measuring pass needs only the length.
        const QByteArray base64 = bytes.toBase64();
        m_out.put(std::string_view(base64.constData(), size_t(base64.size())));
        close("data"sv);
    }

    // UTF-8 of the text, escaped; it ends at a U+0000, which no XML holds.
    void text(QStringView content)
    {
        const char16_t *units = content.utf16();
        const qsizetype size = content.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit < 0x80) {
                switch (unit) {
                case 0:
                    // Ends the content only: element() still puts the closing tag, so the markup
                    // stays whole.
                    return;
                case '&':
                    m_out.put("&amp;"sv);
                    break;
                case '<':
                    m_out.put("&lt;"sv);
                    break;
                case '>':
                    m_out.put("&gt;"sv);
                    break;
                case '\r':
                    m_out.put("&#13;"sv);
                    break;
                default:
                    m_out.put(char(unit));
                }
            } else if (unit < 0x800) {
                // Two bytes, the upper 5 bits and the lower 6: U+00E9 becomes C3 A9.
                m_out.put(char(0xC0 | unit >> 6));
                m_out.put(char(0x80 | (unit & 0x3F)));
            } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                // The increment takes the low surrogate too, so the loop does not meet it again as
                // an unpaired one. Four bytes result: D83D DE00 is U+1F600 and becomes F0 9F 98
                // 80.
                const char32_t code = QChar::surrogateToUcs4(unit, units[++i]);
                m_out.put(char(0xF0 | code >> 18));
                m_out.put(char(0x80 | (code >> 12 & 0x3F)));
                m_out.put(char(0x80 | (code >> 6 & 0x3F)));
                m_out.put(char(0x80 | (code & 0x3F)));
            } else if (QChar::isSurrogate(unit)) {
                // As Qt's own UTF-8 encoder writes it.
                m_out.put('?');
            } else {
                // Three bytes, split 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
                m_out.put(char(0xE0 | unit >> 12));
                m_out.put(char(0x80 | (unit >> 6 & 0x3F)));
                m_out.put(char(0x80 | (unit & 0x3F)));
            }
        }
    }

    Out &m_out;
    const int m_maxDepth;
};

template<typename Out> bool render(Out &out, const QVariant &value, int maxDepth)
{
    out.put(kHead);
    if (!Render<Out>(out, maxDepth).value(value, 0))
        return false;
    out.put(kTail);
    return true;
}

} // namespace

QByteArray PropertyListXmlWriter::write(const QVariant &value, int maxDepth)
{
    Measure measure;
    if (!render(measure, value, maxDepth))
        return {};
    // Left uninitialized because the second pass overwrites every byte of it.
    QByteArray text(measure.size(), Qt::Uninitialized);
    Fill fill(text.data());
    // The result needs no check: the same value and limit have just passed in the first pass.
    render(fill, value, maxDepth);
    Q_ASSERT(fill.at() == text.constData() + text.size());
    return text;
}
