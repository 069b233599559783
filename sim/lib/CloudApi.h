#pragma once

#include "HttpMessage.h"

#include <QJsonObject>
#include <optional>

class SimCloud;

// The cloud's HTTP service: the paths below "/zever/" and the bare base address, each reply in the
// envelope {"c": code, "m": message, "d": data}. Text values are sent as text, as the cloud does.
class CloudApi
{
public:
    explicit CloudApi(SimCloud *cloud);

    // The reply for a cloud path, or nothing when the path is not the cloud's.
    std::optional<HttpReply> handle(const HttpRequest &request);

    // What the configuration and version paths report.
    QString versionInvisible = QStringLiteral("false");
    QString aqiSource = QStringLiteral("中国环境监测总站");
    QString appVersion = QStringLiteral("1.0.0");
    QString appVersionText = QStringLiteral("修复已知问题");

    static QByteArray envelope(int code, const QString &message, const QJsonObject &data = QJsonObject());

private:
    HttpReply registerApp(const HttpRequest &request);
    HttpReply configuration(const HttpRequest &request);
    HttpReply newestVersion() const;
    HttpReply purifierList(const HttpRequest &request);
    HttpReply bindPurifier(const HttpRequest &request);
    HttpReply unbindPurifier(const HttpRequest &request);
    HttpReply cityAqi(const HttpRequest &request) const;
    HttpReply firmwareInfo(const HttpRequest &request) const;
    HttpReply versionList() const;

    SimCloud *m_cloud;
};
