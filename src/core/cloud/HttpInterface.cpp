#include "core/cloud/HttpInterface.h"

#include "core/cloud/CloudReply.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <utility>

namespace {

constexpr double kTimeoutSeconds = 10.0;

const QString kUrlFault = QStringLiteral("url有误");
const QString kNoConnection = QStringLiteral("链接服务器失败,请检查网络是否正常");
const QString kUnreadable = QStringLiteral("返回数据错误");
const QString kCloudSuccess = QStringLiteral("返回成功");
const QString kExternalSuccess = QStringLiteral("请求成功");

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString encodedValue(const std::optional<QString> &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.value_or(QString())));
}

} // namespace

HttpInterface::~HttpInterface() = default;

QString HttpInterface::cloudBaseUrl()
{
    return QStringLiteral("http://") + Settings::string(QStringLiteral("cloud/server")) + QStringLiteral(":")
        + QString::number(Settings::integer(QStringLiteral("cloud/httpPort"), 8080));
}

void HttpInterface::setUp(HttpInterfaceDelegate *self, const QString &url, SuccessBlock onSuccess,
    ErrorBlock onError, bool external)
{
    m_delegate = self;
    m_url = url;
    m_isExternalInterface = external;
    m_onSuccess = std::move(onSuccess);
    m_onError = std::move(onError);
}

std::optional<QJsonObject> HttpInterface::data(const QJsonObject &envelope)
{
    const QJsonValue d = envelope.value(QStringLiteral("d"));
    if (!d.isObject())
        return std::nullopt;
    return d.toObject();
}

QString HttpInterface::appendGetParams(const QString &url, const RequestParams &params)
{
    QString out = url;
    bool first = true;
    for (const auto &[name, value] : params) {
        if (!value)
            continue;
        if (!first)
            out += QLatin1Char('&');
        first = false;
        out += encodedValue(name) + QLatin1Char('=') + encodedValue(value);
    }
    return out;
}

void HttpInterface::start(QObject *context)
{
    if (m_started) {
        Log::warn(QStringLiteral("Http请求 already started => %1").arg(m_url.value_or(QString())));
        return;
    }
    m_started = true;
    if (!m_url || m_url->isEmpty()) {
        fail(-1, kUrlFault);
        return;
    }
    run(context);
}

void HttpInterface::run(QObject *context)
{
    const QString model = MainScreen::model();
    std::optional<RequestParams> params;
    if (m_delegate)
        params = m_delegate->buildRequestParams();

    HttpClient::Headers headers {{QByteArrayLiteral("User-Agent"), model.toUtf8()}};
    // The request in flight is what keeps the service: its owner's end (or the application's) ends
    // it, and then the blocks go too, so that one holding its own service cannot keep it for ever.
    auto pending = std::make_shared<Pending>(shared_from_this());
    auto handler = [pending](HttpClient::Result r) {
        const std::shared_ptr<HttpInterface> self = std::exchange(pending->service, nullptr);
        if (self)
            self->onReply(r.finished, std::move(r.body), r.error, r.tooLarge);
    };
    const int timeout = TimeSource::seconds(kTimeoutSeconds);

    QByteArray form;
    if (m_isPostRequestMethod) {
        for (const auto &[name, value] : params.value_or(RequestParams {})) {
            if (!value)
                continue;
            Log::write(QStringLiteral("*************** %1%2").arg(name, *value));
            if (!form.isEmpty())
                form += '&';
            form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(*value);
        }
    } else if (params && !params->isEmpty()) {
        m_url = appendGetParams(*m_url, *params);
    }
    Log::write(QStringLiteral(" %1 => Http请求 => %2").arg(onMainThread() ? 1 : 0).arg(*m_url));

    // The address already carries its encoded query; it is taken as it stands.
    const QUrl address = QUrl::fromEncoded(m_url->toUtf8(), QUrl::StrictMode);
    Log::write(QStringLiteral("User-Agent ==> %1").arg(model));

    if (m_sessionId && !m_sessionId->isEmpty()) {
        m_sessionId = QStringLiteral("JSESSIONID=") + *m_sessionId;
        headers = {{QByteArrayLiteral("Cookie"), m_sessionId->toUtf8()}};
    }

    if (m_isPostRequestMethod)
        HttpClient::postForm(address, headers, form, timeout, context, std::move(handler));
    else
        HttpClient::get(address, headers, timeout, context, std::move(handler));
}

void HttpInterface::onReply(bool finished, QByteArray body, const QString &error, bool tooLarge)
{
    if (tooLarge) {
        // Over the size cap: an answer came, but not one the app will read.
        fail(-1, kUnreadable);
        return;
    }
    if (!finished) {
        Log::warn(QStringLiteral("请求失败===>%1").arg(error));
        fail(-1, kNoConnection);
        return;
    }
    if (m_isExternalInterface)
        parseExternal(body);
    else
        parseInternal(std::move(body));
}

void HttpInterface::parseInternal(QByteArray body)
{
    // A service that reads its success straight from the bytes has no document made: the same
    // lines, in the same order, as when it builds from one.
    if (m_delegate && m_delegate->takeSuccessBytes(body)) {
        logReply(body, true);
        body = QByteArray();
        m_delegate->logTakenBytes();
        succeed(kCloudSuccess);
        return;
    }
    CloudReply::Verdict verdict = CloudReply::read(body);
    // What the delegate reads of the body is kept (shared, not copied); the rest goes before the
    // delegate builds from the document.
    const QByteArray text
        = verdict.outcome == CloudReply::Outcome::Success ? responseBytes(body) : QByteArray();
    logReply(body, verdict.parsed);
    body = QByteArray();
    switch (verdict.outcome) {
    case CloudReply::Outcome::Unreadable:
        fail(-1, kUnreadable);
        return;
    case CloudReply::Outcome::Failure:
        Log::warn(QStringLiteral("result ==> %1").arg(verdict.message.value_or(QStringLiteral("(null)"))));
        fail(verdict.code, verdict.message);
        return;
    case CloudReply::Outcome::Success:
        if (m_delegate)
            m_delegate->takeResponseResult(text, std::move(verdict.envelope));
        // The service has kept what it needs: the reply's document (several times the size of
        // what was built from it, for a long list) goes before the blocks run.
        verdict = {};
        succeed(kCloudSuccess);
        return;
    }
}

void HttpInterface::logReply(const QByteArray &body, bool parsed)
{
    // The reply as it came, its head alone made text, and only for a line that is kept: a long
    // list is not written out again.
    if (!parsed)
        Log::warn(QStringLiteral(" jsonObject ===> (null) || error ====> %1").arg(kUnreadable));
    else if (Log::keeps())
        Log::write(QStringLiteral(" jsonObject ===> %1 || error ====> (null)").arg(Log::excerptUtf8(body)));
}

QByteArray HttpInterface::responseBytes(const QByteArray &body) const
{
    return m_delegate && m_delegate->readsResponseText() ? body : QByteArray();
}

void HttpInterface::parseExternal(const QByteArray &body)
{
    auto object = CloudReply::object(body);
    if (!object) {
        fail(-1, kUnreadable);
        return;
    }
    if (m_delegate)
        m_delegate->parseResponseResult(body, *object);
    object.reset();
    succeed(kExternalSuccess);
}

HttpInterface::Pending::~Pending()
{
    if (service)
        service->dropBlocks();
}

void HttpInterface::dropBlocks()
{
    m_onSuccess = nullptr;
    m_onError = nullptr;
}

// Each block runs at most once; both are let go afterwards, so a block that holds on to its own
// service does not keep it alive for ever.
void HttpInterface::succeed(const QString &message)
{
    SuccessBlock block = std::move(m_onSuccess);
    dropBlocks();
    if (block)
        block(this, message);
}

void HttpInterface::fail(int code, const std::optional<QString> &message)
{
    ErrorBlock block = std::move(m_onError);
    dropBlocks();
    if (block)
        block(code, message);
}
