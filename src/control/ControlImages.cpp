/*
 * Maps control-screen states to picture names, by joining stems and suffixes or by looking in a
 * small table. The functions keep no changing state and load no picture; they only return names.
 * Key, power and strainer names end in ".png", while wind and rank names carry no extension, so a
 * caller must accept both forms.
 */
#include "control/ControlImages.h"

namespace {
QString keyBase(ControlImages::Key key)
{
    switch (key) {
    case ControlImages::Key::Smart:
        return QStringLiteral("main_smart");
    case ControlImages::Key::Sleep:
        return QStringLiteral("main_sleep");
    case ControlImages::Key::Timer:
        return QStringLiteral("main_timer");
    case ControlImages::Key::Lock:
        return QStringLiteral("main_lock");
    case ControlImages::Key::DarkScreen:
        return QStringLiteral("main_dark_screen");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new key is added without a stem.
    return QString();
}
} // namespace

ControlImages::Pair ControlImages::key(Key key, bool on)
{
    // The state suffix goes before the press suffix: Sleep switched on gives main_sleep_on.png and
    // main_sleep_on_press.png, switched off main_sleep.png and main_sleep_press.png.
    const QString base = keyBase(key) + (on ? QStringLiteral("_on") : QString());
    return {base + QStringLiteral(".png"), base + QStringLiteral("_press.png")};
}

QString ControlImages::power(bool on)
{
    return on ? QStringLiteral("main_power_on.png") : QStringLiteral("main_power_off.png");
}

std::optional<ControlImages::Pair> ControlImages::wind(qint64 level)
{
    if (level < 0 || level > 5)
        return std::nullopt;
    const QString base = QStringLiteral("main_air_fun_") + QString::number(level);
    return Pair {base, base + QStringLiteral("_press")};
}

ControlImages::Pair ControlImages::strainer(int smallestLife)
{
    if (smallestLife < 1)
        return {QStringLiteral("main_strainer_3.png"), QStringLiteral("main_strainer_3_press.png")};
    // Means 1 to 10, since anything below 1 has already returned. 11 and above get the plain
    // picture.
    if (smallestLife <= 10)
        return {QStringLiteral("main_strainer_2.png"), QStringLiteral("main_strainer_2_press.png")};
    return {QStringLiteral("main_strainer.png"), QStringLiteral("main_strainer_press.png")};
}

ControlImages::Rank ControlImages::indoorRank(const QString &airQuality)
{
    // Rank 5 skips the fifth face: the worst indoor rank shares the worst outdoor face.
    static const Rank ranks[] = {
        {QStringLiteral("air_rank_1"), QStringLiteral("main_smail_rank_0"),
            QStringLiteral("main_air_rank_line0")},
        {QStringLiteral("air_rank_2"), QStringLiteral("main_smail_rank_1"),
            QStringLiteral("main_air_rank_line1")},
        {QStringLiteral("air_rank_3"), QStringLiteral("main_smail_rank_2"),
            QStringLiteral("main_air_rank_line2")},
        {QStringLiteral("air_rank_4"), QStringLiteral("main_smail_rank_3"),
            QStringLiteral("main_air_rank_line3")},
        {QStringLiteral("air_rank_5"), QStringLiteral("main_smail_rank_5"),
            QStringLiteral("main_air_rank_line4")},
    };
    // Compared as text, so only the bare digit matches: "3" picks ranks[2], while "03" or an empty
    // text falls through to the first row.
    for (int rank = 1; rank <= 5; ++rank) {
        if (airQuality == QString::number(rank))
            return ranks[rank - 1];
    }
    return ranks[0];
}
