/*
 * Turns a filter's remaining life into what the screen draws for it. The constructor picks one of
 * three bands and stores the picture, prompt and colour for it, so the accessors only hand back
 * stored values. The name table supplies what differs between filters; the prompt pictures and
 * colours are shared by all of them.
 */
#include "control/FilterInfoBand.h"

FilterInfoNames FilterInfoNames::of(FilterInfoKind kind)
{
    switch (kind) {
    case FilterInfoKind::CTO:
        return {QStringLiteral("strainer_cto"), QStringLiteral("strainer_cto_2"),
            QStringLiteral("strainer_cto_3"), QStringLiteral("stranier_cto_warn_prompt"),
            QStringLiteral("stranier_cto_error_prompt")};
    case FilterInfoKind::HEPA:
        return {QStringLiteral("strainer_hepa"), QStringLiteral("strainer_hepa_2"),
            QStringLiteral("strainer_hepa_3"), QStringLiteral("stranier_hepa_warn_prompt"),
            QStringLiteral("stranier_hepa_error_prompt")};
    // PRE leaves the switch for the return below, so the function returns names on every path.
    case FilterInfoKind::PRE:
        break;
    }
    return {QStringLiteral("strainer_pre"), QStringLiteral("strainer_pre_2"),
        QStringLiteral("strainer_pre_3"), QStringLiteral("stranier_pre_warn_prompt"),
        QStringLiteral("stranier_pre_error_prompt")};
}

FilterInfoBand::FilterInfoBand(FilterInfoKind kind, qint64 life)
    : m_life(life)
{
    const FilterInfoNames names = FilterInfoNames::of(kind);
    if (life < 1) {
        m_picture = names.spentImage;
        m_promptImage = QStringLiteral("strainer_prompt_2");
        m_promptKey = names.errorKey;
        m_colour = QColor(222, 37, 38);
    } else if (life <= LOW_LIMIT) {
        // A life of 10 lands here, 11 does not.
        m_picture = names.lowImage;
        m_promptImage = QStringLiteral("strainer_prompt_1");
        m_promptKey = names.warnKey;
        m_colour = QColor(237, 143, 37);
    } else {
        // Both prompt fields stay empty, which promptShown() reports as hidden.
        m_picture = names.normalImage;
        m_colour = QColor(114, 113, 113);
    }
}

QString FilterInfoBand::valueText() const
{
    return QString::number(qMax<qint64>(m_life, 0)) + u'%';
}
