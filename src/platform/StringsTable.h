#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The bundle's strings table: every ":/strings/*.strings" file merged into one. A file holds lines
// `"key" = "text";` with `\"`, `\\` and `\n` escapes and `//` or `/* */` comments.
class StringsTable
{
public:
    // Parses one file's text into the table; a key defined again keeps the first definition and is
    // reported in `duplicates`. Malformed lines are reported in `errors` (line numbers from 1).
    void parse(const QString &text, const QString &origin = QString());

    bool contains(const QString &key) const { return m_values.contains(key); }
    QString value(const QString &key, const QString &fallback = QString()) const;
    int size() const { return int(m_values.size()); }
    QStringList duplicates() const { return m_duplicates; }
    QStringList errors() const { return m_errors; }

    // The table of the bundle, read once.
    static const StringsTable &bundle();

private:
    QHash<QString, QString> m_values;
    QStringList m_duplicates;
    QStringList m_errors;
};
