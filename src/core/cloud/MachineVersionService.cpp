#include "core/cloud/MachineVersionService.h"

#include "core/model/MachineVersionBean.h"

#include <QJsonArray>

std::shared_ptr<MachineVersionService> MachineVersionService::create(
    const QString &machineUUID, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<MachineVersionService> s(new MachineVersionService);
    const QString url = appendGetParams(cloudBaseUrl() + QStringLiteral("/zever/user/getApparatusInfo.do?"),
        {{QStringLiteral("a"), machineUUID}});
    s->setUp(s.get(), url, typed<MachineVersionService>(std::move(onSuccess)), std::move(onError));
    return s;
}

// The purifier id is part of the address already.
std::optional<RequestParams> MachineVersionService::buildRequestParams()
{
    return std::nullopt;
}

void MachineVersionService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    const auto d = data(jsonObject);
    if (!d)
        return;
    // The cloud spells the key so. It is read as a list of records, the last one winning; the
    // cloud answers this path with one record, as the control screen's own request reads it,
    // and that record counts as a list of one.
    const QJsonValue records = d->value(QStringLiteral("deivce"));
    if (records.isObject()) {
        m_versionInfo = MachineVersionBean::machineVersionInfoWithDictionay(records);
        return;
    }
    if (!records.isArray())
        return;
    for (const QJsonValue &element : records.toArray())
        m_versionInfo = MachineVersionBean::machineVersionInfoWithDictionay(element);
}
