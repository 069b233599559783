/*
 * Maps an air-quality index to the texts and face picture of one of six bands, or to a hidden
 * result when the figure is unknown.
 */
#include "control/OutdoorAirBand.h"

namespace {
// The prompt comes as a QString because two bands pass Chinese text, which Latin-1 cannot hold;
// the keys and image names are plain ASCII.
OutdoorAirBand band(const char *rankKey, const QString &prompt, bool promptIsKey, const char *image)
{
    OutdoorAirBand b;
    b.rankKey = QString::fromLatin1(rankKey);
    b.prompt = prompt;
    b.promptIsKey = promptIsKey;
    b.image = QString::fromLatin1(image);
    return b;
}
} // namespace

OutdoorAirBand OutdoorAirBand::forAqi(qint64 aqi)
{
    // This test has to come first: 0 and -11 are both below 50 and would otherwise show as the
    // best band.
    if (aqi == 0 || aqi == -11) {
        OutdoorAirBand b;
        b.hidden = true;
        return b;
    }
    // Negative figures other than the "unknown" mark read as the best band.
    if (aqi <= 50)
        return band("outdoor_air_rank_1", QStringLiteral("outdoor_air_prompt_00"), true, "main_smail_rank_0");
    // Upper limits belong to their band and the tests run upwards: 100 is still rank 2, 101 is
    // rank 3. Rank keys count from 1 but image names from 0.
    if (aqi <= 100)
        return band("outdoor_air_rank_2", QStringLiteral("outdoor_air_prompt_01"), true, "main_smail_rank_1");
    if (aqi <= 150)
        return band("outdoor_air_rank_3", QStringLiteral("敏感人群应减少长时间或高强度的户外活动"), false,
            "main_smail_rank_2");
    if (aqi <= 200)
        return band("outdoor_air_rank_4", QStringLiteral("一般人群应减少长时间或高强度的户外运动"), false,
            "main_smail_rank_3");
    if (aqi <= 300)
        return band("outdoor_air_rank_5", QStringLiteral("outdoor_air_prompt_04"), true, "main_smail_rank_4");
    return band("outdoor_air_rank_6", QStringLiteral("outdoor_air_prompt_05"), true, "main_smail_rank_5");
}
