/*
 * Fetches a purifier's record from the cloud and sorts the answer into three outcomes: clear the
 * version, leave it, or apply the record. start() builds the address, sends the GET and passes the
 * result through read() before the handler sees it, so callers deal with a Reply and not with raw
 * JSON.
 */
#include "control/MachineVersionRequest.h"

#include "core/cloud/HttpInterface.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QJsonDocument>
#include <QUrl>

namespace {
constexpr double kTimeoutSeconds = 10.0;

// Text that is empty or spells out "null" counts as unknown, just like a value that is no string.
std::optional<QString> knownPlace(const QJsonValue &loca)
{
    if (!loca.isString())
        return std::nullopt;
    const QString text = loca.toString();
    if (text.isEmpty() || text == QStringLiteral("null"))
        return std::nullopt;
    return text;
}
} // namespace

QString MachineVersionRequest::address(const QString &machineUUID)
{
    // Encoding keeps characters such as "&" or "=" in the id from being read as part of the query.
    return HttpInterface::cloudBaseUrl() + QStringLiteral("/zever/user/getApparatusInfo.do?")
        + QStringLiteral("a=") + QString::fromLatin1(QUrl::toPercentEncoding(machineUUID));
}

MachineVersionRequest::Reply MachineVersionRequest::read(const HttpClient::Result &result)
{
    // A new reply starts as ClearVersion, so each early return that sets no kind means that.
    Reply reply;
    if (!result.finished)
        return reply;
    // A body that fails to parse gives a null document, which the object test below turns away.
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    if (!document.isObject())
        return reply;
    const QJsonObject object = document.object();
    Log::write(QStringLiteral("机器版本信息")
        + Log::excerpt(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));

    // A "d" or "deivce" of the wrong kind (null, a list) is read as missing, never looked into.
    const QJsonValue data = object.value(QStringLiteral("d"));
    if (!data.isObject()) {
        reply.kind = Reply::Kind::NoChange;
        return reply;
    }
    const QJsonValue deivce = data.toObject().value(QStringLiteral("deivce"));
    if (!deivce.isObject())
        return reply;
    reply.kind = Reply::Kind::Apply;
    reply.deivce = deivce.toObject();
    reply.loca = knownPlace(reply.deivce.value(QStringLiteral("loca")));
    return reply;
}

void MachineVersionRequest::start(
    const QString &machineUUID, QObject *context, std::function<void(const Reply &)> handler)
{
    const QString url = address(machineUUID);
    Log::write(QStringLiteral("机器固件版本请求地址==") + url);
    Log::write(QStringLiteral("adress") + url);
    // The handler moves into the callback, so it outlives this call.
    HttpClient::get(QUrl(url), {}, TimeSource::seconds(kTimeoutSeconds), context,
        [handler = std::move(handler)](const HttpClient::Result &result) { handler(read(result)); });
}
