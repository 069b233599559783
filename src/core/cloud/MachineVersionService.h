#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

// A purifier's firmware versions and update offer; the newest record also becomes the app
// delegate's machineVersion.
class MachineVersionService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<MachineVersionService> &, const QString &)>;
    static std::shared_ptr<MachineVersionService> create(
        const QString &machineUUID, OnSuccess onSuccess, ErrorBlock onError);

    // The last record of the reply's "deivce" list, or its one record; unset when there is none.
    const MachineVersionBeanPtr &versionInfo() const { return m_versionInfo; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    MachineVersionService() = default;
    MachineVersionBeanPtr m_versionInfo;
};
