// A keychain item's value is read back from the secret service, where any program of the session
// may have written it: whatever the bytes, decoding never aborts, a decoded value archives back to
// itself, and the app id and passwords are taken only from values of the right kind.
#include "FuzzSupport.h"

#include "core/store/CHKeychain.h"
#include "launch/AppIdKeychainItem.h"

#include <QVariantMap>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString failure;
    const QVariant value = CHKeychain::unarchive(bytes, &failure);
    expect(value.isValid() == failure.isEmpty());

    const QString appId = AppIdKeychainItem::appId(value);
    if (!appId.isEmpty()) {
        expect(value.typeId() == QMetaType::QVariantMap);
        expect(value.toMap().value(AppIdKeychainItem::entryKey()).toString() == appId);
    }
    if (!value.isValid())
        return 0;
    const QVariant again = CHKeychain::unarchive(CHKeychain::archive(value), &failure);
    expect(again.isValid());
    expect(CHKeychain::archive(again) == CHKeychain::archive(value));
    expect(AppIdKeychainItem::appId(again) == appId);
    return 0;
}
