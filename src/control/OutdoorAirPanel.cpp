/*
 * Fills the outdoor half of the control screen: the city bubble, the air-quality rank with its
 * face and prompt, and the source of the figure. takeOutlets must run first, then initRandLocView,
 * which adds the bubble to an outlet; the update methods use these views without checking them.
 * The city kept here is also what the screen compares air-quality replies with.
 */
#include "control/OutdoorAirPanel.h"

#include "control/OutdoorAirBand.h"
#include "core/app/AppTools.h"
#include "core/ui/UILabelStringFrame.h"
#include "platform/Bundle.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"

namespace {
constexpr qreal kBubbleX = 244;
constexpr qreal kBubbleY = 5;
constexpr qreal kBubbleHeight = 15;
// The pin's right edge is at 9; the text starts one point later and ends 7 points before the edge.
constexpr qreal kBubblePadding = 16;
// Measuring limits: a place name wraps beyond 290 points, while the great height leaves room for
// all its lines.
constexpr qreal kBubbleMeasureWidth = 290;
constexpr qreal kBubbleMeasureHeight = 5000;
constexpr qreal kPromptWidth = 200;
constexpr qreal kPromptMeasureHeight = 5000;
constexpr qreal kPromptFontSize = 14;
} // namespace

void OutdoorAirPanel::takeOutlets(View *root)
{
    // Views are found by name, so these strings must match the names in the interface file. The
    // QPointer members turn null by themselves when a view is destroyed.
    m_airRankView = outlet<View>(root, "airRankView");
    m_outdoorLabel = outlet<Label>(root, "outdoorLabel");
    m_outdoorAirRankLabel = outlet<Label>(root, "outdoorAirRankLabel");
    m_outdoorAirRankPromptLabel = outlet<Label>(root, "outdoorAirRankPromptLabel");
    m_outdoorAirRankPromptValueLabel = outlet<Label>(root, "outdoorAirRankPromptValueLabel");
    m_outdoorAirRankImageView = outlet<ImageView>(root, "outdoorAirRankImageView");
    m_aqiFromeLabel = outlet<Label>(root, "aqiFromeLabel");
    m_warm_promptLable = outlet<Label>(root, "warm_promptLable");
}

void OutdoorAirPanel::initRandLocView()
{
    const Image background = Bundle::imageNamed(QStringLiteral("main_loc_bg"));
    m_airRankLocView = new ImageView();
    // The bubble has no size until updateLocView has a text to measure.
    m_airRankLocView->setFrame(QRectF());
    m_airRankLocView->setContentMode(ImageView::ContentMode::ScaleToFill);
    // The caps end at the middle of the picture, so only the centre stretches and the rounded ends
    // keep their shape. Halves are cut to whole points: a picture 21 by 15 gets caps of 10 and 7.
    m_airRankLocView->setImage(
        background.stretchable(int(background.size().width() / 2), int(background.size().height() / 2)));

    m_airRankLocIcon = new ImageView(Bundle::imageNamed(QStringLiteral("main_loc_icon")));
    m_airRankLocIcon->setFrame(QRectF(4, 0, 5, 15));
    m_airRankLocView->addSubview(m_airRankLocIcon);

    m_airRankLocLabel = new Label(QRectF(10, 1.5, 50, 12));
    m_airRankLocLabel->setFont(Font::named(QStringLiteral("Helvetica"), MainScreen::isTallScreen() ? 10 : 8));
    m_airRankLocLabel->setNumberOfLines(0);
    m_airRankLocLabel->setTextColor(Qt::white);
    m_airRankLocView->addSubview(m_airRankLocLabel);

    auto *line = new ImageView(Bundle::imageNamed(QStringLiteral("main_air_rank_line")));
    line->setFrame(QRectF(145, 11, 1, 82));
    // The line goes in before the bubble, so the bubble lies on top where they meet. It runs from
    // y 11 to y 93.
    m_airRankView->addSubview(line);
    m_airRankView->addSubview(m_airRankLocView);
}

void OutdoorAirPanel::updateLocView(const QString &location)
{
    // Callers may pass the place with or without its ending; the shortened form is both shown and
    // kept as the current city.
    m_machineCity = AppTools::isLastContainShi(location);
    m_airRankLocLabel->setText(m_machineCity);
    // The text must be set before measuring, since the label itself is measured.
    const QSizeF size
        = boundingRectWithSize(m_airRankLocLabel, QSizeF(kBubbleMeasureWidth, kBubbleMeasureHeight));
    // The bubble keeps its height of 15 and is shifted by half the difference to the text height.
    // Text 12 high and 20 wide gives y 6.5 and width 36; text 15 high gives y 5.
    m_airRankLocView->setFrame(QRectF(kBubbleX, kBubbleY + (kBubbleHeight - size.height()) / 2,
        size.width() + kBubblePadding, kBubbleHeight));
}

// An index of 120, for example, falls in the third band: the rank text comes from the strings
// table, the prompt is shown as it stands and the label's height is fitted to it, and the face is
// main_smail_rank_2.
void OutdoorAirPanel::setOutdoorAirStatus(qint64 aqi)
{
    const OutdoorAirBand band = OutdoorAirBand::forAqi(aqi);
    if (band.hidden) {
        // An unknown figure hides the outdoor reading for the rest of the screen's life; later
        // figures only change what the hidden views hold.
        m_outdoorAirRankLabel->setHidden(true);
        m_outdoorAirRankPromptValueLabel->setHidden(true);
        m_outdoorAirRankImageView->setHidden(true);
        m_outdoorAirRankImageView->setImage(Image());
        m_aqiFromeLabel->setHidden(true);
        m_warm_promptLable->setHidden(true);
        return;
    }
    m_outdoorAirRankLabel->setText(L(band.rankKey));
    if (band.promptIsKey) {
        m_outdoorAirRankPromptValueLabel->setText(L(band.prompt));
    } else {
        // This prompt is already display text, so it is not looked up in the strings table.
        m_outdoorAirRankPromptValueLabel->setText(band.prompt);
        setLableviewFrame(m_outdoorAirRankPromptValueLabel, band.prompt);
    }
    m_outdoorAirRankImageView->setImage(Bundle::imageNamed(band.image));
}

void OutdoorAirPanel::setAqiSource(const QString &source)
{
    m_aqiFromeLabel->setText(source);
}

void OutdoorAirPanel::setLableviewFrame(Label *label, const QString &text)
{
    // The height is worked out for a width of 200 points and the 14-point system font, so it suits
    // a label set up that way. A label with another width or font needs other constants.
    const QSizeF size = Label::measure(text, Font::systemFont(kPromptFontSize),
        QSizeF(kPromptWidth, kPromptMeasureHeight), Label::LineBreak::WordWrap);
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreak::WordWrap);
    const QRectF frame = label->frame();
    // Only the height changes; the position and width from the interface file stay.
    label->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), size.height())));
}
