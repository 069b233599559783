#pragma once

#include "platform/Image.h"

#include <QString>
#include <QVariant>

// The app bundle: pictures, the strings table, files by name and the Info entries.
class Bundle
{
public:
    // The picture of that name: "x", "x.png" and "x@2x.png" all find ":/images/x.svg". A null image
    // when there is none (and a log line, so a missing picture is noticed).
    static Image imageNamed(const QString &name);
    static bool hasImage(const QString &name);

    // The strings table's text for the key, `fallback` when the table lacks it.
    static QString localizedString(const QString &key, const QString &fallback = QString());
    // The picture name the strings table gives for an image key; the key itself when it lacks it.
    static QString imageKey(const QString &key);

    // ":/<type>/<name>.<type>" when the bundle holds that file ("weather_city", "plist"); else empty.
    static QString pathForResource(const QString &name, const QString &type);

    // Info entries: "CFBundleShortVersionString" (the app version), "CFBundleVersion", "CFBundleName".
    static QVariant infoValue(const QString &key);
};

// The strings table's text for the key, "" when it lacks it.
QString L(const QString &key);
