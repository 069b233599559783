#include "platform/Keychain.h"

#include "platform/Log.h"

#include <libsecret/secret.h>

namespace {

const SecretSchema *schema()
{
    static const SecretSchema s = {"purifier.GenericPassword", SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Without a session bus, GLib would try to launch one of its own; the keychain then simply is not there.
bool serviceReachable()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

bool report(GError *error, const char *what)
{
    if (!error)
        return true;
    Log::write(
        QStringLiteral("keychain %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(error->message)));
    g_error_free(error);
    return false;
}

} // namespace

bool Keychain::save(const QString &service, const QString &account, const QByteArray &value)
{
    if (!serviceReachable())
        return false;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    // Values are kept as text in the secret service; base64 keeps any byte sequence intact.
    const QByteArray secret = value.toBase64();
    GError *error = nullptr;
    // The secret service updates an item whose attributes match in place, so an earlier value is
    // never removed before the new one is safely stored.
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, s.constData(),
        secret.constData(), nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    return report(error, "save") && ok;
}

std::optional<QByteArray> Keychain::load(const QString &service, const QString &account)
{
    if (!serviceReachable())
        return std::nullopt;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError *error = nullptr;
    gchar *secret = secret_password_lookup_sync(
        schema(), nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    if (!report(error, "load") || !secret)
        return std::nullopt;
    const QByteArray encoded(secret);
    secret_password_free(secret);
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool Keychain::remove(const QString &service, const QString &account)
{
    if (!serviceReachable())
        return false;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError *error = nullptr;
    secret_password_clear_sync(
        schema(), nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    return report(error, "remove");
}
