/*
 * Builds the labels, buttons and pictures of the set-up screens at fixed design positions. Each
 * builder makes the widget, sets it up, adds it to the parent and returns it so the caller can
 * adjust it. Label heights depend on their text, so a screen stacks its parts by passing a
 * finished label to below() or above(). The tall-screen rule changes only the font size and the
 * button row.
 */
#include "setup/SetupLayout.h"

#include "core/ui/UILabelStringFrame.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"
#include "platform/TextField.h"

#include <cmath>
#include <limits>

namespace SetupLayout {

namespace {
ImageView *addPicture(View *parent, const QString &imageName, const QRectF &frame)
{
    auto *picture = new ImageView;
    picture->setFrame(frame);
    picture->setImage(Bundle::imageNamed(imageName));
    parent->addSubview(picture);
    return picture;
}
} // namespace

bool isTall()
{
    return MainScreen::isTallScreen();
}

QColor lightGrey()
{
    return QColor(181, 181, 181);
}

QColor darkGrey()
{
    return QColor(102, 102, 102);
}

Label *addLabel(View *parent, const QString &text, qreal shortSize, const QColor &color, qreal y)
{
    auto *label = new Label(QRectF());
    label->setText(text);
    label->setNumberOfLines(0);
    // The font has to be set before fitLabel() measures the text; a short size of 15 becomes 17 on
    // a tall screen.
    label->setFont(Font::named(QStringLiteral("Helvetica"), isTall() ? shortSize + 2 : shortSize));
    label->setTextColor(color);
    fitLabel(label, y);
    parent->addSubview(label);
    return label;
}

void drawAsField(TextField *field, const QString &hint)
{
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    if (!hint.isEmpty())
        field->setPlaceholder(hint);
}

void fitLabel(Label *label, qreal y)
{
    // Height is left unlimited so that only the width forces line breaks.
    const QSizeF size = boundingRectWithSize(label, QSizeF(kLabelWidth, std::numeric_limits<qreal>::max()));
    // Frames are whole points here: rounding the measured size down would cut the text's last glyph.
    label->setFrame(QRectF(QPointF(kLabelX, y), QSizeF(std::ceil(size.width()), std::ceil(size.height()))));
}

qreal below(const QWidget *view, qreal gap)
{
    // Geometry is relative to the parent, so both views must share one. A view at y 100, 50 high,
    // with a gap of 10 gives 160.
    const QRect frame = view->geometry();
    return frame.y() + frame.height() + gap;
}

qreal above(const QWidget *view, qreal height, qreal gap)
{
    return view->geometry().y() - height - gap;
}

qreal buttonY()
{
    return isTall() ? 444 : 356;
}

Button *addButton(View *parent, const QString &title, Side side)
{
    // Both sides keep a margin of 15: the right button ends at 205 + 100 = 305 of 320.
    auto *button = new Button(QRectF(side == Side::Left ? 15 : 205, buttonY(), 100, 40));
    button->setBackgroundImage(Bundle::imageNamed(QStringLiteral("prompt_btn")), Button::Normal);
    button->setBackgroundImage(Bundle::imageNamed(QStringLiteral("prompt_btn_press")), Button::Highlighted);
    button->setTitle(title, Button::Normal);
    button->setTitleColor(darkGrey(), Button::Normal);
    parent->addSubview(button);
    return button;
}

ImageView *addStepPicture(View *parent, const QString &imageName, qreal y)
{
    return addPicture(parent, imageName, QRectF(0, y, kDesignWidth, 200));
}

ImageView *addPromptPicture(View *parent, const QString &imageName, qreal y)
{
    return addPicture(parent, imageName, QRectF(0, y, kDesignWidth, 338));
}

ImageView *addResultPicture(View *parent, const QString &imageName)
{
    // Centred in the design width: 111.5 + 97 + 111.5 = 320.
    return addPicture(parent, imageName, QRectF(111.5, 130, 97, 97));
}

} // namespace SetupLayout
