#pragma once

#include "core/cloud/HttpInterface.h"

// Reads the app's configuration from the cloud into the app delegate: whether the update
// notice may be shown, and where the outdoor air-quality figure comes from.
class AppConfigurationService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<AppConfigurationService> &, const QString &)>;
    static std::shared_ptr<AppConfigurationService> create(OnSuccess onSuccess, ErrorBlock onError);

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    AppConfigurationService() = default;
};
