/*
 * Answers lookups by name from the resources under ":/", the strings table and a few fixed values.
 * Picture names are first reduced to a base name, so that the spellings of one picture share a
 * file and a cache entry.
 */
#include "platform/Bundle.h"

#include "platform/Log.h"
#include "platform/StringsTable.h"

#include <QFile>
#include <QHash>

namespace {

QString baseName(QString name)
{
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        name.chop(4);
    for (const char *suffix : {"@2x", "@3x"}) {
        if (name.endsWith(QLatin1String(suffix)))
            name.chop(3);
    }
    return name;
}

QString imagePath(const QString &base)
{
    return QStringLiteral(":/images/") + base + QStringLiteral(".svg");
}

} // namespace

Image Bundle::imageNamed(const QString &name)
{
    static QHash<QString, Image> cache;
    const QString base = baseName(name);
    if (base.isEmpty())
        return Image();
    if (auto it = cache.find(base); it != cache.end())
        return *it;
    const QString path = imagePath(base);
    Image image;
    if (QFile::exists(path))
        image = Image::fromSvgFile(path, base);
    if (image.isNull())
        Log::warn(QStringLiteral("bundle: no image named ") + name);
    // Null images are cached too, so a missing picture is looked up and logged once per base name.
    cache.insert(base, image);
    return image;
}

bool Bundle::hasImage(const QString &name)
{
    // Looks for the file alone, so asking neither loads the picture nor logs its absence.
    const QString base = baseName(name);
    return !base.isEmpty() && QFile::exists(imagePath(base));
}

QString Bundle::localizedString(const QString &key, const QString &fallback)
{
    return StringsTable::bundle().value(key, fallback);
}

QString Bundle::imageKey(const QString &key)
{
    return localizedString(key, key);
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    const QString path = QStringLiteral(":/") + type + QLatin1Char('/') + name + QLatin1Char('.') + type;
    return QFile::exists(path) ? path : QString();
}

QVariant Bundle::infoValue(const QString &key)
{
    // Both version keys give the same string; a key not listed here gives an invalid QVariant.
    if (key == QLatin1String("CFBundleShortVersionString") || key == QLatin1String("CFBundleVersion"))
        return QStringLiteral(PURIFIER_VERSION);
    if (key == QLatin1String("CFBundleName"))
        return QStringLiteral("purifier");
    return QVariant();
}

QString L(const QString &key)
{
    return Bundle::localizedString(key);
}
