#include "platform/Log.h"

#include "platform/LogWriter.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

struct State
{
    QMutex mutex;
    QStringList secrets;
    Log::Sink sink;
};

State &state()
{
    static State s;
    return s;
}

// Hands the line to the sink that tests set; false when none is set.
bool sunk(const QString &line)
{
    Log::Sink sink;
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        sink = s.sink;
    }
    if (!sink)
        return false;
    sink(line);
    return true;
}

const QString kHidden = QStringLiteral("****");

// Where a packet header begins, its purifier id stands at 16-31 and its pass at 28-31.
constexpr qsizetype kPassInHeader = 28;
constexpr qsizetype kPassLength = 4;

// Where the needle first stands in the text from `from` on, or -1. Qt's own search of a string
// prepares a table for every call, which cost more than the rest of a log line; these texts are
// short and their needles rare.
qsizetype find(QStringView text, QStringView needle, qsizetype from = 0)
{
    if (needle.isEmpty())
        return -1;
    const char16_t first = needle.front().unicode();
    for (qsizetype at = from; at + needle.size() <= text.size(); ++at) {
        if (text[at].unicode() == first && text.sliced(at, needle.size()) == needle)
            return at;
    }
    return -1;
}

// What a line holds that some masking needs: most lines hold none of it, and one pass tells.
struct Marks
{
    bool header = false; // "$0"
    bool jsonPw = false; // "pw" in quotes
    bool queryPw = false; // pw= or ak=
};

Marks marksOf(QStringView text)
{
    struct Needle
    {
        QStringView text;
        bool Marks::*mark;
    };
    static constexpr Needle needles[] {{u"$0", &Marks::header}, {u"\"pw\"", &Marks::jsonPw},
        {u"pw=", &Marks::queryPw}, {u"ak=", &Marks::queryPw}};
    Marks marks;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c != u'$' && c != u'"' && c != u'p' && c != u'a')
            continue;
        for (const Needle &needle : needles) {
            if (needle.text.front() == c && text.sliced(at).startsWith(needle.text))
                marks.*needle.mark = true;
        }
    }
    return marks;
}

// Every "$0" opens a packet header, whatever bytes follow it and however many packets share the text.
void maskHeaderPasses(QString &text)
{
    constexpr QStringView mark(u"$0");
    for (qsizetype at = find(text, mark); at >= 0; at = find(text, mark, at + mark.size())) {
        const qsizetype pass = at + kPassInHeader;
        if (pass >= text.size())
            break;
        const qsizetype length = qMin(kPassLength, text.size() - pass);
        for (qsizetype i = pass; i < pass + length; ++i)
            text[i] = QLatin1Char('*');
    }
}

bool isIdCharacter(QChar c)
{
    const char16_t u = c.unicode();
    const char16_t lower = u | 0x20;
    return (u >= u'0' && u <= u'9') || (lower >= u'a' && lower <= u'z');
}

// A purifier id on its own: a run of exactly 16 ASCII letters and digits, at least one a digit (so
// that words such as "getApparatusInfo" stay readable). One pass over the text: the log writes a
// line per received record, and a pattern search with look-arounds cost more than the rest of it.
void maskBareIds(QString &text)
{
    constexpr qsizetype kIdLength = 16;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        if (!isIdCharacter(text.at(at))) {
            ++at;
            continue;
        }
        qsizetype end = at;
        bool digit = false;
        for (; end < size && isIdCharacter(text.at(end)); ++end)
            digit = digit || text.at(end).unicode() <= u'9';
        if (end - at == kIdLength && digit) {
            for (qsizetype i = end - kPassLength; i < end; ++i)
                text[i] = QLatin1Char('*');
        }
        at = end;
    }
}

// A character that a reader of the log would not see as itself: the C0 and C1 controls and DEL (a
// NUL, a terminal's escape sequence, a line break or a tab from a datagram or a cloud field), the line
// and paragraph separators, and the bidirectional controls and marks (the marks are invisible and
// reorder what a viewer shows of the rest of the line as the controls do). Printable text of any
// script stays as it is.
bool isControl(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return false;
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || c == 0x2028
        || c == 0x2029 || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// One entry, one line of plain text: control characters inside a message (a packet's line feed, a
// list of packets, bytes of a hostile peer) written as escapes, so that no part of an entry stands on
// a line of its own and nothing in it acts on the terminal or the viewer that shows the log.
QString escaped(QString text)
{
    const auto first
        = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); });
    if (first == text.cend())
        return text;
    QString out = text.left(first - text.cbegin());
    for (auto it = first; it != text.cend(); ++it) {
        const char16_t c = it->unicode();
        if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c < 0x100 && isControl(c))
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (isControl(c))
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += *it;
    }
    return out;
}

} // namespace

namespace Log {
Q_LOGGING_CATEGORY(platform, "purifier.platform")
Q_LOGGING_CATEGORY(core, "purifier.core")
Q_LOGGING_CATEGORY(screens, "purifier.screens")
Q_LOGGING_CATEGORY(sim, "purifier.sim")
Q_LOGGING_CATEGORY(app, "purifier.app")
Q_LOGGING_CATEGORY(platformRecords, "purifier.platform.records", QtInfoMsg)
Q_LOGGING_CATEGORY(coreRecords, "purifier.core.records", QtInfoMsg)
Q_LOGGING_CATEGORY(screensRecords, "purifier.screens.records", QtInfoMsg)
Q_LOGGING_CATEGORY(simRecords, "purifier.sim.records", QtInfoMsg)
Q_LOGGING_CATEGORY(appRecords, "purifier.app.records", QtInfoMsg)
} // namespace Log

QString Log::maskId(const QString &id)
{
    if (id.size() <= 12)
        return id;
    return id.left(12) + kHidden;
}

QString Log::mask(const QString &text)
{
    static const QRegularExpression jsonPw(QStringLiteral(R"("pw"\s*:\s*"(?:[^"\\]|\\.)*")"));
    static const QRegularExpression jsonPwBare(QStringLiteral(R"("pw"\s*:\s*(?!")[^,}\s]+)"));
    static const QRegularExpression queryPw(QStringLiteral(R"((?<![0-9A-Za-z_])(pw|ak)=[^&\s"]*)"));

    QString out = text;
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        for (const QString &secret : std::as_const(s.secrets)) {
            if (find(out, secret) >= 0)
                out.replace(secret, kHidden);
        }
    }
    // Masking only ever writes stars, so what it needs cannot appear on the way.
    const Marks marks = marksOf(out);
    if (marks.header)
        maskHeaderPasses(out);
    maskBareIds(out);
    if (marks.jsonPw) {
        out.replace(jsonPw, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
        out.replace(jsonPwBare, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
    }
    if (marks.queryPw)
        out.replace(queryPw, QStringLiteral("\\1=") + kHidden);
    return out;
}

namespace {

constexpr qsizetype kExcerptIdLength = 16;

// The first `length` characters of `text` (which holds more) without an id cut in part, and the
// whole text's length.
QString cutExcerpt(const QString &text, qsizetype length, qsizetype whole)
{
    qsizetype end = length;
    for (qsizetype dropped = 0; end > 0 && dropped < kExcerptIdLength && text.at(end - 1).isLetterOrNumber();
         ++dropped)
        --end;
    return text.left(end) + QStringLiteral("… (%1 characters)").arg(whole);
}

} // namespace

QString Log::excerpt(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return cutExcerpt(text, length, text.size());
}

QString Log::excerptUtf8(QByteArrayView text, qsizetype length)
{
    // A character is at most four bytes: the excerpt, and the id it may stop short of, lie in the
    // head; a character cut at the head's end lies past them.
    const qsizetype head = (length + kExcerptIdLength + 1) * 4;
    if (text.size() <= head)
        return excerpt(QString::fromUtf8(text), length);
    // Its length as text: a character a byte that starts one, two for one past the basic plane.
    qsizetype whole = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        whole += ((byte & 0xC0) != 0x80 ? 1 : 0) + (byte >= 0xF0 ? 1 : 0);
    }
    return cutExcerpt(QString::fromUtf8(text.first(head)), length, whole);
}

void Log::addSecret(const QString &secret)
{
    if (secret.size() < 4)
        return; // too short to mask without wrecking ordinary text
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.secrets.contains(secret))
        s.secrets.append(secret);
}

void Log::setSink(Sink sink)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = std::move(sink);
}

void Log::warn(const QLoggingCategory &category, const QString &text)
{
    if (!category.isWarningEnabled())
        return;
    const QString line = escaped(mask(text));
    if (sunk(line))
        return;
    // Qt's handler writes at once: the lines still waiting in the writer go first, so that the file
    // keeps the order in which they were written.
    LogWriter::standardError().flush();
    qCWarning(category).noquote() << line;
}

void Log::write(const QLoggingCategory &category, const QString &text)
{
    if (!category.isDebugEnabled())
        return;
    // Masked first: a line break is where a purifier id begins or ends.
    const QString line = escaped(mask(text));
    if (sunk(line))
        return;
    // The line as Qt's own handler prints it with its default pattern; one that asks for another
    // pattern gets Qt's handler, at its cost.
    static const bool qtPattern = qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN");
    if (qtPattern) {
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << line;
        return;
    }
    QByteArray bytes(category.categoryName());
    bytes.append(": ").append(line.toUtf8()).append('\n');
    LogWriter::standardError().append(bytes);
}
