/*
 * Builds the title, message and optional flag of the two version alerts from version texts alone.
 * An up-to-date result gets FDAlertView's kUpTitle as its title, and otherwise the title stays
 * empty.
 */
#include "control/VersionAlertText.h"

#include "core/model/MachineVersionBean.h"
#include "core/ui/FDAlertView.h"

namespace {

QString message(const QString &first, const QString &second)
{
    // Both texts go into one arg() call, so a "%2" inside the first would not be replaced by the
    // second.
    return QStringLiteral("%1\n\n%2\n").arg(first, second);
}

} // namespace

VersionAlertText::Alert VersionAlertText::appVersion(
    const QString &current, const std::optional<QString> &newest)
{
    const QString lineB = QStringLiteral("\n软件当前版本:%1").arg(current);
    if (!newest)
        return {QString(), message(QStringLiteral("最新版本获取失败"), lineB), std::nullopt};
    const QString lineA = QStringLiteral("发现最新版本:%1").arg(*newest);
    // Plain text equality: "1.0" and "1.0.0" differ and give true.
    if (*newest == current)
        return {QString::fromLatin1(FDAlertView::kUpTitle), message(lineA, lineB), false};
    return {QString(), message(lineA, lineB), true};
}

VersionAlertText::Alert VersionAlertText::machineVersion(const MachineVersionBeanPtr &version)
{
    // Without a version object all four parts stay empty, and the size test below makes it a
    // notice.
    const QString lastIc = version ? version->lastIcVer() : QString();
    const QString lastWifi = version ? version->lastWifiVer() : QString();
    const QString ic = version ? version->icVer() : QString();
    const QString wifi = version ? version->wifiVer() : QString();
    // Two empty parts leave just ".", one character, so the test below asks for a size and not for
    // emptiness.
    const QString newest = QStringLiteral("%1.%2").arg(lastIc, lastWifi);
    const QString current = QStringLiteral("%1.%2").arg(ic, wifi);
    // Nothing to update to: the cloud says so, no versions are known, or the chip reports none.
    const bool notice = (version && version->upType().toInt() == 0)
        || (newest.size() <= 2 && current.size() <= 2) || ic == QLatin1String("0000");
    return {notice ? QString::fromLatin1(FDAlertView::kUpTitle) : QString(),
        message(QStringLiteral("\n固件程序最新版本:%1").arg(newest),
            QStringLiteral("\n固件程序当前版本:%1").arg(current)),
        std::nullopt};
}
