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

// Where a packet header begins, its purifier id stands at 16-31 and its pass at 28-31.
constexpr qsizetype kPassInHeader = 28;
constexpr qsizetype kPassLength = 4;

// Every "$0" opens a packet header, whatever bytes follow it and however many packets share the text.
void maskHeaderPasses(QString &text)
{
    const QLatin1String mark("$0");
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + mark.size())) {
        const qsizetype pass = at + kPassInHeader;
        if (pass >= text.size())
            break;
        const qsizetype length = qMin(kPassLength, text.size() - pass);
        text.replace(pass, length, QString(length, QLatin1Char('*')));
    }
}

} // namespace

namespace Log {
Q_LOGGING_CATEGORY(platform, "purifier.platform")
Q_LOGGING_CATEGORY(core, "purifier.core")
Q_LOGGING_CATEGORY(screens, "purifier.screens")
Q_LOGGING_CATEGORY(sim, "purifier.sim")
Q_LOGGING_CATEGORY(app, "purifier.app")
} // namespace Log

QString Log::maskId(const QString &id)
{
    if (id.size() <= 12)
        return id;
    return id.left(12) + kHidden;
}

QString Log::mask(const QString &text)
{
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
    maskHeaderPasses(out);
    out.replace(bareId, QStringLiteral("\\1") + kHidden);
    out.replace(jsonPw, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
    out.replace(jsonPwBare, QStringLiteral("\"pw\":\"") + kHidden + QStringLiteral("\""));
    out.replace(queryPw, QStringLiteral("\\1=") + kHidden);
    return out;
}

QString Log::excerpt(const QString &text)
{
    constexpr qsizetype kExcerpt = 4096;
    constexpr qsizetype kIdLength = 16;
    if (text.size() <= kExcerpt)
        return text;
    qsizetype end = kExcerpt;
    for (qsizetype dropped = 0; end > 0 && dropped < kIdLength && text.at(end - 1).isLetterOrNumber();
         ++dropped)
        --end;
    return text.left(end) + QStringLiteral("… (%1 characters)").arg(text.size());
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

void Log::write(const QLoggingCategory &category, const QString &text)
{
    if (!category.isDebugEnabled())
        return;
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
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << line;
}
