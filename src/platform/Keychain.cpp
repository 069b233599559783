#include "platform/Keychain.h"

#include "platform/Log.h"

#include <QLibrary>
#include <libsecret/secret.h>

namespace {

// libsecret and its stack (GIO, GObject, libgcrypt) load at the first keychain call rather than
// with the app: a start-up without a secret service never needs them, and one with it needs them
// only once the launch screen reads the app id.
struct SecretLibrary
{
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_error_free) freeError = nullptr;

    bool isLoaded() const { return store && lookup && clear && freePassword && freeError; }
};

template<typename Function> void resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
}

const SecretLibrary *secretLibrary()
{
    static const SecretLibrary loaded = [] {
        SecretLibrary l;
        QLibrary library(QStringLiteral("secret-1"), 0);
        if (!library.load()) {
            Log::warn(QStringLiteral("keychain: libsecret could not be loaded: ") + library.errorString());
            return l;
        }
        resolve(library, l.store, "secret_password_store_sync");
        resolve(library, l.lookup, "secret_password_lookup_sync");
        resolve(library, l.clear, "secret_password_clear_sync");
        resolve(library, l.freePassword, "secret_password_free");
        // GLib comes with it.
        resolve(library, l.freeError, "g_error_free");
        if (!l.isLoaded())
            Log::warn(QStringLiteral("keychain: libsecret lacks the calls it needs"));
        return l;
    }();
    return loaded.isLoaded() ? &loaded : nullptr;
}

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
const SecretLibrary *reachableService()
{
    return qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ? nullptr : secretLibrary();
}

bool report(const SecretLibrary *secret, GError *error, const char *what)
{
    if (!error)
        return true;
    Log::warn(
        QStringLiteral("keychain %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(error->message)));
    secret->freeError(error);
    return false;
}

} // namespace

bool Keychain::save(const QString &service, const QString &account, const QByteArray &value)
{
    const SecretLibrary *secret = reachableService();
    if (!secret)
        return false;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    // Values are kept as text in the secret service; base64 keeps any byte sequence intact.
    const QByteArray encoded = value.toBase64();
    GError *error = nullptr;
    // The secret service updates an item whose attributes match in place, so an earlier value is
    // never removed before the new one is safely stored.
    const gboolean ok = secret->store(schema(), SECRET_COLLECTION_DEFAULT, s.constData(), encoded.constData(),
        nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    return report(secret, error, "save") && ok;
}

std::optional<QByteArray> Keychain::load(const QString &service, const QString &account)
{
    const SecretLibrary *secret = reachableService();
    if (!secret)
        return std::nullopt;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError *error = nullptr;
    gchar *stored = secret->lookup(
        schema(), nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    if (!report(secret, error, "load") || !stored)
        return std::nullopt;
    const QByteArray encoded(stored);
    secret->freePassword(stored);
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool Keychain::remove(const QString &service, const QString &account)
{
    const SecretLibrary *secret = reachableService();
    if (!secret)
        return false;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError *error = nullptr;
    secret->clear(schema(), nullptr, &error, "service", s.constData(), "account", a.constData(), nullptr);
    return report(secret, error, "remove");
}
