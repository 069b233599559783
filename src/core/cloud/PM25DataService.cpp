/*
 * Asks the cloud for a city's air quality and reduces the reply to a small map of texts. create()
 * keeps the city before setUp, and parseResponseResult falls back on it when the reply names none.
 */
#include "core/cloud/PM25DataService.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonDocument>

std::shared_ptr<PM25DataService> PM25DataService::create(
    const QString &city, OnSuccess onSuccess, ErrorBlock onError)
{
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<PM25DataService> s(new PM25DataService);
    s->m_city = city;
    const QString url = appendGetParams(
        cloudBaseUrl() + QStringLiteral("/zever/user/getCityAqi.do?"), {{QStringLiteral("city"), city}});
    s->setUp(s.get(), url, typed<PM25DataService>(std::move(onSuccess)), std::move(onError));
    return s;
}

// The city is part of the address already.
std::optional<RequestParams> PM25DataService::buildRequestParams()
{
    return std::nullopt;
}

void PM25DataService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    Log::write(
        QStringLiteral("deserializedDictionary=%1")
            .arg(Log::excerpt(QString::fromUtf8(QJsonDocument(jsonObject).toJson(QJsonDocument::Compact)))));
    QMap<QString, QString> resp;
    // The presence of "m" decides, not its content: the requested city stands in only when the key
    // is absent.
    resp.insert(QStringLiteral("city"),
        jsonObject.contains(QStringLiteral("m")) ? JsonFields::text(jsonObject, QStringLiteral("m"))
                                                 : m_city);
    if (const auto d = data(jsonObject)) {
        for (const QString &key : {QStringLiteral("aqi"), QStringLiteral("source")})
            if (d->contains(key))
                resp.insert(key, JsonFields::text(*d, key));
    }
    // Set even when data() gave nothing, so a map holding just "city" means a reply came without
    // readings.
    m_respData = resp;
}
