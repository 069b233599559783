#include "platform/Log.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

namespace {

struct State
{
    QMutex mutex;
    QStringList secrets;
    Log::Sink sink;
};

State &state()
{
    static State s;
    return s;
}

const QString kHidden = QStringLiteral("****");

} // namespace

QString Log::maskId(const QString &id)
{
    if (id.size() <= 12)
        return id;
    return id.left(12) + kHidden;
}

QString Log::mask(const QString &text)
{
    // A packet header: 16 characters of framing, then the purifier id (12 + 4 pass).
    static const QRegularExpression packet(
        QStringLiteral(R"((\$0[A-Z0-9][A-Z0-9][0-9A-Za-z]{12})([0-9A-Za-z]{12})[0-9A-Za-z]{4})"));
    // A purifier id on its own: exactly 16 letters and digits, at least one a digit
    // (so that words such as "getApparatusInfo" stay readable).
    static const QRegularExpression bareId(QStringLiteral(
        R"((?<![0-9A-Za-z])(?=[A-Za-z]*[0-9])([0-9A-Za-z]{12})[0-9A-Za-z]{4}(?![0-9A-Za-z]))"));
    static const QRegularExpression jsonPw(QStringLiteral(R"("pw"\s*:\s*"(?:[^"\\]|\\.)*")"));
    static const QRegularExpression jsonPwBare(QStringLiteral(R"("pw"\s*:\s*(?!")[^,}\s]+)"));
    static const QRegularExpression queryPw(QStringLiteral(R"((?<![0-9A-Za-z_])(pw|ak)=[^&\s"]*)"));

    QString out = text;
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        for (const QString &secret : std::as_const(s.secrets))
            out.replace(secret, kHidden);
    }
    out.replace(packet, QStringLiteral("\\1\\2") + kHidden);
    out.replace(bareId, QStringLiteral("\\1") + kHidden);
    out.replace(jsonPw, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
    out.replace(jsonPwBare, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
    out.replace(queryPw, QStringLiteral("\\1=") + kHidden);
    return out;
}

void Log::addSecret(const QString &secret)
{
    if (secret.size() < 4)
        return; // too short to mask without wrecking ordinary text
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.secrets.contains(secret))
        s.secrets.append(secret);
}

void Log::setSink(Sink sink)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = std::move(sink);
}

void Log::write(const QString &text)
{
    const QString line = mask(text);
    Sink sink;
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        sink = s.sink;
    }
    if (sink)
        sink(line);
    else
        qDebug().noquote() << line;
}
