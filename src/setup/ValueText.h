#pragma once

#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// A link event's value as one line of compact JSON, for the set-up pages' log lines: what the
// purifier sent in it is outside input, cut to its excerpt.
inline QString valueText(const QVariantMap &value)
{
    return Log::excerpt(
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(value)).toJson(QJsonDocument::Compact)));
}
