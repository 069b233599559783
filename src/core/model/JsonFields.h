#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reading record fields out of cloud and weather replies.
//
// The servers mostly send text, but not always: a number arrives as its decimal text, a boolean
// as "1" or "0", and anything that is no plain value (null, an object, a list) as "", so a
// record never holds something other than text where it expects text.
class JsonFields
{
public:
    // "" for a missing key.
    static QString text(const QJsonObject &object, const QString &key);
    static QString text(const QJsonValue &value);
    // NO for a missing key; true, a non-zero number, or text that reads as yes ("1", "true", "Y").
    static bool flag(const QJsonObject &object, const QString &key);
    static bool flag(const QJsonValue &value);
    // The decimal text of a JSON number, without a fraction when it has none.
    static QString numberText(double number);
};
