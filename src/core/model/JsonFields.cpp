#include "core/model/JsonFields.h"

#include <QLocale>
#include <cmath>

QString JsonFields::numberText(double number)
{
    // Whole numbers up to 2^53 are exact in a double; print them without a fraction or exponent.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) <= 9007199254740992.0)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString JsonFields::text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QStringLiteral("");
    }
}

QString JsonFields::text(const QJsonObject &object, const QString &key)
{
    return text(object.value(key));
}

bool JsonFields::flag(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String: {
        // Text reads as yes when it starts with Y or T, or with a non-zero digit after an
        // optional sign and leading zeros.
        const QString s = value.toString().trimmed();
        qsizetype i = 0;
        if (i < s.size() && QStringLiteral("YyTt").contains(s.at(i)))
            return true;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        while (i < s.size() && s.at(i) == QLatin1Char('0'))
            ++i;
        return i < s.size() && s.at(i) >= QLatin1Char('1') && s.at(i) <= QLatin1Char('9');
    }
    default:
        return false;
    }
}

bool JsonFields::flag(const QJsonObject &object, const QString &key)
{
    return flag(object.value(key));
}
