#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The three filters of a purifier and how each is drawn from the life left in it.
enum class FilterInfoKind {
    CTO,
    HEPA,
    PRE,
};

// The pictures and prompts of one filter. The strings-table keys spell "stranier", the images "strainer".
struct FilterInfoNames
{
    QString normalImage;
    QString lowImage;
    QString spentImage;
    QString warnKey;
    QString errorKey;

    static FilterInfoNames of(FilterInfoKind kind);
};

// One filter's drawing for a life v (percent): spent below 1, low from 1 to 10, normal above.
class FilterInfoBand
{
public:
    static constexpr qint64 LOW_LIMIT = 10;

    FilterInfoBand(FilterInfoKind kind, qint64 life);

    QString picture() const { return m_picture; }
    // The prompt's image and the strings-table key of its text; both absent when the prompt is
    // hidden, and the prompt label then keeps whatever text it had.
    std::optional<QString> promptImage() const { return m_promptImage; }
    std::optional<QString> promptKey() const { return m_promptKey; }
    bool promptShown() const { return m_promptImage.has_value(); }
    // The colour of the filter's name, value and prompt labels.
    QColor colour() const { return m_colour; }
    // The life as the value label shows it. A purifier that reports a negative life ("-05") has
    // nothing left: that shows as 0%, not as a wrapped-around huge number.
    QString valueText() const;

private:
    qint64 m_life;
    QString m_picture;
    std::optional<QString> m_promptImage;
    std::optional<QString> m_promptKey;
    QColor m_colour;
};
