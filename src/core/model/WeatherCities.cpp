// The city list of the app bundle, read into City records.
#include "core/model/Weather.h"

#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QVariantList>

namespace {

// The leading decimal number of a text, 0 when it has none.
qint32 leadingNumber(const QString &text)
{
    qsizetype end = 0;
    // Stops at the first non-digit or after ten digits: "101a" gives 101. Ten digits above
    // 2147483647 fail toInt and give 0.
    while (
        end < text.size() && end < 10 && text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9'))
        ++end;
    bool ok = false;
    const qint32 n = text.left(end).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

std::optional<QList<CityPtr>> Weather::getCitys(const QString &resourceName)
{
    const auto list
        = PropertyList::read(QStringLiteral(":/plist/") + resourceName + QStringLiteral(".plist"));
    if (!list || list->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList entries = list->toList();
    if (entries.isEmpty())
        return std::nullopt;
    QList<CityPtr> cities;
    for (const QVariant &entry : entries) {
        // Entries that are not text, or have no underscore, are skipped rather than failing the
        // whole list.
        if (entry.typeId() != QMetaType::QString)
            continue;
        // "12_Foo_x" gives code 12 and name "Foo"; parts after the second are ignored.
        const QStringList parts = entry.toString().split(QLatin1Char('_'));
        if (parts.size() < 2)
            continue;
        auto city = std::make_shared<City>();
        city->setCityCode(leadingNumber(parts.at(0)));
        city->setCityName(parts.at(1));
        cities.append(city);
    }
    // Can be an empty list when no entry was usable, which differs from the nullopt of an
    // unreadable or empty property list.
    return cities;
}

CityPtr Weather::exisWeatherCityName(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return nullptr;
    // The property list is read again on each call.
    const auto cities = getCitys(QStringLiteral("weather_city"));
    if (!cities)
        return nullptr;
    for (const CityPtr &city : *cities) {
        // An entry without a name would be found in every text.
        if (city->cityName().isEmpty())
            continue;
        // List order decides when several names occur in the text: with "Foo" listed before
        // "Foobar", a text holding "Foobar" yields "Foo".
        if (text->contains(city->cityName(), Qt::CaseInsensitive)) {
            auto found = std::make_shared<City>();
            found->setCityCode(city->cityCode());
            found->setCityName(city->cityName());
            return found;
        }
    }
    return nullptr;
}
