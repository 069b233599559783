// Linked into every suite labelled "keychain": such a suite writes and removes the app's own
// keychain items ("password", "onekey_password", the app-id item), so run on a person's desktop
// session it would erase their stored Wi-Fi passwords. It runs only inside the private session that
// scripts/with-keyring makes, which names its own bus in PURIFIER_PRIVATE_KEYRING once its keyring
// is up. Elsewhere the suite stops before its first test: skipped (exit code 77, which CTest reports
// as skipped), or failed when PURIFIER_KEYRING_REQUIRED is 1, as scripts/test sets it, so that a
// keychain suite that did not run never passes for one that did.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool insidePrivateKeyring()
{
    const char *privateBus = std::getenv("PURIFIER_PRIVATE_KEYRING");
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return privateBus && bus && *privateBus && std::strcmp(privateBus, bus) == 0;
}

const bool kGuarded = [] {
    if (insidePrivateKeyring())
        return true;
    const char *required = std::getenv("PURIFIER_KEYRING_REQUIRED");
    const bool fail = required && std::strcmp(required, "1") == 0;
    std::fprintf(stderr, "%s: this suite touches keychain items and runs only inside a private keyring "
                         "session: run it through scripts/with-keyring or scripts/test\n",
        fail ? "FAIL" : "SKIP");
    std::_Exit(fail ? 1 : 77);
}();

} // namespace
