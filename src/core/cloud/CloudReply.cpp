/*
 * Turns a reply body into a verdict in steps: read() has object() parse the JSON, resultCode()
 * pull out "c", and isSuccessCode() sort it into success or failure. When either of the first two
 * yields nothing, the outcome stays Unreadable and the code -1.
 */
#include "core/cloud/CloudReply.h"

#include "core/model/JsonFields.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace {

std::optional<int> integerOf(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    // Converting an out-of-range double to int is undefined, so the range is tested first, after
    // truncation: 11.9 passes as 11.
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(t);
}

} // namespace

std::optional<QJsonObject> CloudReply::object(const QByteArray &body)
{
    // A body that is not UTF-8 is not text at all, whatever a JSON reader makes of it. It is
    // checked and read where it lies: a long list's body is never copied as text.
    if (!QByteArrayView(body).isValidUtf8())
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<int> CloudReply::resultCode(const QJsonObject &envelope)
{
    const QJsonValue c = envelope.value(QStringLiteral("c"));
    // A "c" of null is not a missing one: it reaches the last return and makes the reply
    // Unreadable.
    if (c.isUndefined())
        return 0;
    if (c.isDouble())
        return integerOf(c.toDouble());
    if (c.isString()) {
        const QString s = c.toString().trimmed();
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (ok) {
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(n);
        }
        // Text such as "11.0" or "1e0" fails as an integer and is read here, giving 11 and 1.
        const double d = s.toDouble(&ok);
        return ok ? integerOf(d) : std::nullopt;
    }
    return std::nullopt;
}

CloudReply::Verdict CloudReply::read(const QByteArray &body)
{
    Verdict v;
    const auto envelope = object(body);
    if (!envelope)
        return v;
    v.parsed = true;
    v.envelope = *envelope;
    const auto code = resultCode(*envelope);
    // parsed is already true here, so HttpInterface can log the body even though the request fails
    // with -1.
    if (!code)
        return v;
    v.code = *code;
    if (isSuccessCode(*code)) {
        v.outcome = Outcome::Success;
        return v;
    }
    v.outcome = Outcome::Failure;
    const QJsonValue m = envelope->value(QStringLiteral("m"));
    if (!m.isUndefined())
        v.message = JsonFields::text(m);
    return v;
}
