#pragma once

#include "core/cloud/HttpInterface.h"

#include <QMap>

// A city's outdoor air quality from the cloud.
class PM25DataService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<PM25DataService> &, const QString &)>;
    static std::shared_ptr<PM25DataService> create(
        const QString &city, OnSuccess onSuccess, ErrorBlock onError);

    const QString &city() const { return m_city; }
    // "city" always, "aqi" and "source" only when the reply has them; unset before the reply.
    const std::optional<QMap<QString, QString>> &respData() const { return m_respData; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    PM25DataService() = default;
    QString m_city;
    std::optional<QMap<QString, QString>> m_respData;
};
