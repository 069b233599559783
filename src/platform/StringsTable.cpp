/*
 * Scans quoted key and text pairs into a hash with a small hand-written parser. The helpers share
 * one cursor, `pos`, and leave it just past what they consumed, so parse() can chain them: key,
 * equals sign, text, semicolon, with blanks and comments allowed in between. An entry that breaks
 * this chain is noted and scanning goes on at the next line. bundle() feeds the resource files
 * through parse() on first use and logs what parse() only collected.
 */
#include "platform/StringsTable.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>

namespace {

// Reads a quoted text at `pos` (on the opening quote); returns false when it does not end.
bool readQuoted(const QString &text, qsizetype &pos, QString &out)
{
    // The caller has already checked that `pos` is on a quote. On success `pos` is just past the
    // closing quote; on failure it has run to the end of the text.
    out.clear();
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        // An escape takes two characters, so an escaped quote does not end the text; one other
        // than n or t yields the character itself. A backslash that is the very last character is
        // copied as it is, and the read then fails.
        if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
            const QChar e = text.at(pos + 1);
            if (e == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (e == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else
                out += e;
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    return false;
}

void skipSpaceAndComments(const QString &text, qsizetype &pos)
{
    while (pos < text.size()) {
        if (text.at(pos).isSpace()) {
            ++pos;
        } else if (text.mid(pos, 2) == QLatin1String("//")) {
            while (pos < text.size() && text.at(pos) != QLatin1Char('\n'))
                ++pos;
        } else if (text.mid(pos, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), pos + 2);
            pos = end < 0 ? text.size() : end + 2;
        } else {
            return;
        }
    }
}

int lineAt(const QString &text, qsizetype pos)
{
    return int(QStringView(text).left(pos).count(QLatin1Char('\n'))) + 1;
}

} // namespace

void StringsTable::parse(const QString &text, const QString &origin)
{
    qsizetype pos = 0;
    while (true) {
        skipSpaceAndComments(text, pos);
        if (pos >= text.size())
            return;
        // Kept for the failure branch, which needs the entry's first line wherever the scan broke
        // off.
        const qsizetype start = pos;
        QString key;
        QString value;
        bool ok = text.at(pos) == QLatin1Char('"') && readQuoted(text, pos, key);
        if (ok) {
            skipSpaceAndComments(text, pos);
            ok = pos < text.size() && text.at(pos) == QLatin1Char('=');
            ++pos;
        }
        if (ok) {
            skipSpaceAndComments(text, pos);
            ok = pos < text.size() && text.at(pos) == QLatin1Char('"') && readQuoted(text, pos, value);
        }
        if (ok) {
            skipSpaceAndComments(text, pos);
            ok = pos < text.size() && text.at(pos) == QLatin1Char(';');
            ++pos;
        }
        if (!ok) {
            m_errors.append(QStringLiteral("%1:%2").arg(origin).arg(lineAt(text, start)));
            // Resume after the bad line.
            const qsizetype next = text.indexOf(QLatin1Char('\n'), start);
            // The search for the line's end began at `start`, not at `pos`: an unclosed quote runs
            // to the end of the text, yet only its first line is given up.
            if (next < 0)
                return;
            pos = next + 1;
            continue;
        }
        if (m_values.contains(key))
            m_duplicates.append(key);
        else
            m_values.insert(key, value);
    }
}

QString StringsTable::value(const QString &key, const QString &fallback) const
{
    // A key present with an empty text returns that empty text, not the fallback.
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : *it;
}

const StringsTable &StringsTable::bundle()
{
    static const StringsTable table = [] {
        StringsTable t;
        QDir dir(QStringLiteral(":/strings"));
        // Sorting by name fixes which file wins a key defined in two: the first in order.
        const QStringList files = dir.entryList({QStringLiteral("*.strings")}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                t.parse(QString::fromUtf8(file.readAll()), name);
        }
        for (const QString &error : t.errors())
            Log::warn(QStringLiteral("strings table: unreadable entry at ") + error);
        for (const QString &key : t.duplicates())
            Log::warn(QStringLiteral("strings table: key defined twice: ") + key);
        return t;
    }();
    return table;
}
