#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

// Asks the cloud for the newest app version.
class ServerVersionInfoService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<ServerVersionInfoService> &, const QString &)>;
    static std::shared_ptr<ServerVersionInfoService> create(OnSuccess onSuccess, ErrorBlock onError);

    // Unset until a reply with a "now" object arrived.
    const SystemVersionInfoPtr &versionInfo() const { return m_versionInfo; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    ServerVersionInfoService() = default;
    SystemVersionInfoPtr m_versionInfo;
};
