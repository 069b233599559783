/*
 * Builds each QFont from an ordered list of families, a pixel size and a weight. The public
 * functions choose the list and the weight, and make() applies the same rounding and smoothing to
 * all of them.
 */
#include "platform/Font.h"

#include <QStringList>
#include <cmath>

namespace {

QFont make(const QStringList &families, qreal size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    // Qt wants a whole pixel size above zero: 13.5 becomes 14, while 0.3 rounds to 0 and is raised
    // to 1.
    font.setPixelSize(qMax(1, int(std::lround(size))));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QStringList sansFamilies()
{
    // The CJK face draws some signs that Liberation lacks as blanks ("℃"); DejaVu, which has no CJK,
    // takes those first.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("WenQuanYi Micro Hei")};
}

} // namespace

QFont Font::systemFont(qreal size)
{
    return make(sansFamilies(), size, QFont::Normal);
}

QFont Font::boldSystemFont(qreal size)
{
    return make(sansFamilies(), size, QFont::Bold);
}

QFont Font::named(const QString &name, qreal size)
{
    QFont::Weight weight = QFont::Normal;
    // Only the part after the first hyphen counts: "Helvetica-Bold" gives "bold", and plain
    // "Helvetica" gives an empty face and stays Normal.
    const QString face = name.section(QLatin1Char('-'), 1).toLower();
    if (face.contains(QLatin1String("bold")))
        weight = QFont::Bold;
    else if (face.contains(QLatin1String("light")) || face.contains(QLatin1String("thin")))
        weight = QFont::Light;
    else if (face.contains(QLatin1String("medium")))
        weight = QFont::DemiBold;
    QStringList families = sansFamilies();
    // The sans families stay behind the monospaced one, for characters it lacks.
    if (name.startsWith(QLatin1String("AmericanTypewriter")) || name.startsWith(QLatin1String("Courier")))
        families.prepend(QStringLiteral("Liberation Mono"));
    return make(families, size, weight);
}
