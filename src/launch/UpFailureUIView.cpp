/*
 * Builds the upgrade failure panel in code: a dim view over the whole panel and a card whose
 * height follows the measured help text. addFailView() leaves the finished card in the file-wide
 * s_card, from which the static upFailHeight() reads the bottom edge, so the panel has to be built
 * before that height is asked for. With several panels the last one built counts.
 */
#include "launch/UpFailureUIView.h"

#include "core/app/AppDelegate.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"

#include <QPointer>

namespace {

// The card of the panel built last: the close button is placed from it.
QPointer<View> s_card;

constexpr qreal panelWidth = 320;
constexpr qreal cardX = 20;
constexpr qreal cardWidth = 280;
constexpr qreal textWidth = 260;
const QColor lineColor(181, 181, 181);

QString helpText()
{
    return QStringLiteral(
        "    升级失败,可能是以下原因造成,请检查并确认正常后,等待几分钟,净化器会再次自动升级: \n"
        "1.净化器是否已接通电源. \n"
        "2.如果净化器WiFi键未处于常亮状态,可能是家庭网络有故障. \n"
        "\n"
        "      如果面板定时显示区出现“FAIL”字样，或以上两点确认正常后机器仍长时间无升级反应. "
        "请断开净化器电源5s后重新接通电源, 净化器会自动固件升级.");
}

void addLine(View *card, qreal y)
{
    auto *line = new View(QRectF(0, y, panelWidth, 1), card);
    line->setBackgroundColor(lineColor);
}

} // namespace

UpFailureUIView::UpFailureUIView(QWidget *parent)
    : View(parent)
{ }

void UpFailureUIView::addFailView()
{
    const bool tall = MainScreen::isTallScreen();
    const qreal dimHeight = tall ? 568 : 480;
    // The panel spans its dim view, so the dim view takes the taps meant for the rows below.
    setFrame(QRectF(frame().topLeft(), QSizeF(panelWidth, dimHeight)));

    auto *dim = new View(QRectF(0, 0, panelWidth, dimHeight), this);
    dim->setBackgroundColor(QColor(0, 0, 0, 51));

    // The launch records the screen's height; before it (a screen shown on its own) ask the screen.
    const AppDelegate *app = AppDelegate::GetAppDelegate();
    const int screenHeight
        = app && app->screenHeight() > 0 ? app->screenHeight() : int(MainScreen::bounds().height());
    // The height 290 is provisional until the text is measured. On a 568 high screen the card
    // starts at 568 / 2 - 150 = 134.
    auto *card = new View(QRectF(cardX, screenHeight / 2 - 150, cardWidth, 290), this);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(8);
    // The separator lines are 320 wide and the card 280, so clipping cuts off their ends.
    card->setClipsToBounds(true);
    card->setBorder(1, QColor(114, 113, 113));

    auto *title = new Label(QRectF(80, 2, 160, 40), card);
    // Sets a default font and colour as well, so the title's own have to follow it.
    setLableStyle(title, QStringLiteral("固件程序升级失败"));
    title->setTextColor(QColor(222, 37, 38));
    title->setFont(Font::named(QStringLiteral("Helvetica"), tall ? 20 : 18));

    addLine(card, 42);

    auto *help = new Label(card);
    setLableStyle(help, helpText());
    // Measured after styling, because the size depends on font and text.
    const QSizeF helpSize = help->textSize(QSizeF(textWidth, 9999));
    help->setFrame(QRectF(QPointF(10, 50), helpSize));
    const qreal helpBottom = 50 + helpSize.height();

    addLine(card, helpBottom + 20);
    // Leaves 40 points from the lower line down. Text 200 high ends at 250, the line lies at 270
    // and the card becomes 310 high.
    card->setFrame(QRectF(card->frame().topLeft(), QSizeF(cardWidth, helpBottom + 60)));
    s_card = card;
}

int UpFailureUIView::upFailHeight()
{
    // The pointer also turns null when the card is destroyed, so 0 comes back then too.
    if (!s_card)
        return 0;
    return int(s_card->frame().bottom());
}

void UpFailureUIView::setLableStyle(Label *label, const QString &lableText)
{
    label->setNumberOfLines(0);
    label->setFont(Font::named(QStringLiteral("Helvetica"), MainScreen::isTallScreen() ? 16 : 14));
    label->setText(lableText);
    label->setTextColor(QColor(102, 102, 102));
}
