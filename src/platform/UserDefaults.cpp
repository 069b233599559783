#include "platform/UserDefaults.h"

#include "platform/AppDataLocation.h"
#include "platform/AtomicFile.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/WriteRetry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <algorithm>
#include <optional>

namespace {

QMutex g_mutex;
QString g_path;
// Every value, as the file held it when first asked for and changed since: reads never wait for
// the file, which the disk writer's thread may be rewriting (QSettings holds a file's lock while
// it flushes it).
std::optional<QMap<QString, QVariant>> g_values;
// What the file holds, or will hold once the writes handed over have run: the values as read from
// it, then as last handed over. Nothing when that is not known (the file did not read, a write of
// it failed): the next flush then writes what memory holds.
std::optional<QMap<QString, QVariant>> g_filed;
// Changed since the values were last handed to the disk writer, or handed over and not written.
bool g_changed = false;
bool g_flushQueued = false;
// The values' writes handed over: the answer of an earlier one, which a later one took the place
// of or followed, says nothing of what is on disk now.
quint64 g_writes = 0;

QString pathLocked()
{
    return g_path.isEmpty()
        ? AppDataLocation::folder(QStringLiteral("Preferences")) + QStringLiteral("/userdefaults.ini")
        : g_path;
}

QMap<QString, QVariant> &valuesLocked()
{
    if (!g_values) {
        g_values.emplace();
        const QString path = pathLocked();
        g_filed.emplace();
        if (QFile::exists(path)) {
            QSettings settings(path, QSettings::IniFormat);
            for (const QString &key : settings.allKeys())
                g_values->insert(key, settings.value(key));
            if (settings.status() == QSettings::NoError)
                g_filed = *g_values;
            else
                g_filed.reset();
        }
    }
    return *g_values;
}

// What the INI form gives back: numbers and truth values as their text, a one-text list as the
// text, an empty list as nothing, a list of values as a list of texts.
bool readsBackAs(const QVariant &read, const QVariant &meant)
{
    return read == meant
        || (read.toString() == meant.toString() && read.toStringList() == meant.toStringList());
}

// Whether the file at `path` holds exactly `values`; read under a name QSettings has not seen, so
// that what it reads is what is on the disk, not what it remembers having written.
bool holds(const QString &path, const QMap<QString, QVariant> &values)
{
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || settings.allKeys().size() != values.size())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!settings.contains(it.key()) || !readsBackAs(settings.value(it.key()), it.value()))
            return false;
    }
    return true;
}

// The text QSettings writes for a value as it stands, without quotes, escapes or a type: a text,
// number or truth value of letters, digits and a few marks (spaces only inside). Nothing for any
// other value.
std::optional<QString> plainText(const QVariant &value)
{
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return std::nullopt;
    }
    static const QString kMarks = QStringLiteral("-_.:+/");
    const bool plain = std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.isLetterOrNumber() || c == u' ' || kMarks.contains(c); });
    if (!plain || text.startsWith(u' ') || text.endsWith(u' '))
        return std::nullopt;
    return text;
}

bool isPlainKey(const QString &key)
{
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.');
    });
}

// Whether the file holds `filed` as it would hold `values`: the same keys, each value the same or
// written as the same text (a number set again where the file gave back its text).
bool sameInFile(const QMap<QString, QVariant> &filed, const QMap<QString, QVariant> &values)
{
    if (filed.size() != values.size())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto was = filed.constFind(it.key());
        if (was == filed.cend())
            return false;
        if (*was == it.value())
            continue;
        const std::optional<QString> text = plainText(it.value());
        if (!text || plainText(*was) != text)
            return false;
    }
    return true;
}

// The file's bytes when every key (letters, digits and "_-.") and value is one QSettings writes as
// it stands: its INI form is then the [General] section of "key=value" lines, which needs no scratch file
// (QSettings syncs its own files twice, its lock and its text, and a slow disk pays for each). Nothing
// otherwise.
std::optional<QByteArray> plainIniBytes(const QMap<QString, QVariant> &values)
{
    QByteArray bytes("[General]\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const std::optional<QString> text = plainText(it.value());
        if (!text || !isPlainKey(it.key()))
            return std::nullopt;
        bytes += it.key().toLatin1() + '=' + text->toUtf8() + '\n';
    }
    return bytes;
}

// The file's bytes for `values`, in QSettings' own INI form, made in a scratch folder beside the
// file (QSettings can write nowhere else, and keeps its lock and temporary files beside the file it
// writes): what a kill leaves of them goes with the folder at the next launch. Empty when they
// could not be made.
QByteArray iniBytes(const QString &path, const QMap<QString, QVariant> &values)
{
    if (const std::optional<QByteArray> plain = plainIniBytes(values))
        return *plain;
    const AtomicFile::Scratch scratch(path);
    if (scratch.folder().isEmpty())
        return {};
    const QString scratchPath = scratch.folder() + QLatin1Char('/') + QFileInfo(path).fileName();
    QSettings settings(scratchPath, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    QFile file(scratchPath);
    if (settings.status() != QSettings::NoError || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// On the disk writer's thread: one rewrite of the file with every value. QSettings' own atomic
// write cannot be trusted with the file (on a full disk it reports success and leaves it empty),
// so its bytes are written by AtomicFile, and the new file takes the old one's place only when it
// reads back as the values meant.
bool writeValues(const QString &path, const QMap<QString, QVariant> &values)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = values.isEmpty() ? QByteArray() : iniBytes(path, values);
    const bool written = (values.isEmpty() || !bytes.isEmpty())
        && AtomicFile::write(path, bytes, [&values](const QString &temporary) {
               if (holds(temporary, values))
                   return true;
               Log::warn(QStringLiteral("user defaults: the new file does not read back as written"));
               return false;
           });
    if (!written)
        Log::warn(QStringLiteral("user defaults could not be written to %1").arg(path));
    return written;
}

void flush();

// On the main thread, once the write of that number has failed: what memory holds stays changed,
// and is handed over again a little later (and at the application's end), until it lands.
void writeFailed(const QString &path, quint64 write)
{
    {
        QMutexLocker lock(&g_mutex);
        if (write != g_writes || path != pathLocked())
            return;
        g_changed = true;
        g_filed.reset();
    }
    WriteRetry::schedule(path, flush);
}

// Hands what is pending to the disk writer.
void flush()
{
    QMutexLocker lock(&g_mutex);
    g_flushQueued = false;
    if (!g_changed)
        return;
    const QString path = pathLocked();
    g_changed = false;
    // The whole file, as it will hold: each write replaces the file with every value, so a later
    // write may take the place of one still waiting.
    const QMap<QString, QVariant> values = valuesLocked();
    // Values set again as they were: the file holds them already, or will once the write under way
    // has run (which, failing, hands them over again).
    if (g_filed && sameInFile(*g_filed, values))
        return;
    g_filed = values;
    const quint64 write = ++g_writes;
    lock.unlock();
    WriteRetry::cancel(path);
    DiskWriter::writeFile(
        path, [path, values] { return writeValues(path, values); }, nullptr,
        [path, write](bool written) {
            if (!written)
                writeFailed(path, write);
        });
}

void change(const QString &key, const std::optional<QVariant> &value)
{
    QMutexLocker lock(&g_mutex);
    if (value)
        valuesLocked().insert(key, *value);
    else
        valuesLocked().remove(key);
    g_changed = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        lock.unlock();
        flush();
        return;
    }
    static const bool atExit = [] {
        qAddPostRoutine(flush);
        return true;
    }();
    Q_UNUSED(atExit)
    if (!g_flushQueued) {
        g_flushQueued = true;
        QMetaObject::invokeMethod(app, &flush, Qt::QueuedConnection);
    }
}

} // namespace

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    change(key, value);
}

void UserDefaults::remove(const QString &key)
{
    change(key, std::nullopt);
}

void UserDefaults::synchronize()
{
    flush();
}

QVariant UserDefaults::value(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    return valuesLocked().value(key);
}

QString UserDefaults::filePath()
{
    QMutexLocker lock(&g_mutex);
    return pathLocked();
}

void UserDefaults::setFilePath(const QString &path)
{
    // What was written for the old file goes to it, and is there before the new file answers.
    flush();
    DiskWriter::drain();
    QMutexLocker lock(&g_mutex);
    WriteRetry::cancel(pathLocked());
    g_path = path;
    g_values.reset();
    g_filed.reset();
    g_changed = false;
}
