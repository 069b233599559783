/*
 * Keeps titles, colours and pictures per button state and paints those of the current one. state()
 * combines the enabled, highlighted and selected flags, and pick() finds the value for the result,
 * falling back when that state has none. Touches move the highlight and end in touchUpInside,
 * while setters store a value and ask for a repaint. paintEvent() composes the pictures on a layer
 * of their own, so that dimming and fading leave the title alone.
 */
#include "platform/Button.h"

#include "platform/Bundle.h"
#include "platform/Font.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// How much of a disabled button's normal pictures shows through.
constexpr qreal kDisabledOpacity = 0.4;

} // namespace

Button::Button(QWidget *parent)
    : View(parent)
    , m_font(Font::systemFont(15))
{
    // The colour for each state without one of its own, since pick() ends at Normal.
    m_titleColors.insert(Normal, Qt::white);
}

Button::Button(const QRectF &frame, QWidget *parent)
    : Button(parent)
{
    setFrame(frame);
}

// A stored value counts even when it is a null image or an empty title: it stops the fallback.
// With nothing stored for Normal either, the result is a default-constructed T.
template<class T> T Button::pick(const QHash<int, T> &values, int state) const
{
    if (auto it = values.find(state); it != values.end())
        return *it;
    // Selected and highlighted together fall back to selected, then to normal.
    if ((state & Selected) && (state & Highlighted)) {
        if (auto it = values.find(Selected); it != values.end())
            return *it;
    }
    return values.value(Normal);
}

void Button::setTitle(const QString &title, int state)
{
    m_titles.insert(state, title);
    update();
}

QString Button::title(int state) const
{
    return pick(m_titles, state);
}

void Button::setTitleColor(const QColor &color, int state)
{
    m_titleColors.insert(state, color);
    update();
}

QColor Button::titleColor(int state) const
{
    return pick(m_titleColors, state);
}

void Button::setBackgroundImage(const Image &image, int state)
{
    m_backgrounds.insert(state, image);
    update();
}

Image Button::backgroundImage(int state) const
{
    return pick(m_backgrounds, state);
}

void Button::setImage(const Image &image, int state)
{
    m_images.insert(state, image);
    update();
}

Image Button::image(int state) const
{
    return pick(m_images, state);
}

void Button::setFont(const QFont &font)
{
    m_font = font;
    update();
}

void Button::setTitleEdgeInsets(const QMargins &insets)
{
    m_titleInsets = insets;
    update();
}

void Button::setTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    update();
}

void Button::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Button::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

int Button::state() const
{
    // Disabled hides the other flags without clearing them, so a selected button is selected again
    // once enabled.
    if (!isEnabled())
        return Disabled;
    int s = Normal;
    if (m_highlighted)
        s |= Highlighted;
    if (m_selected)
        s |= Selected;
    return s;
}

QSizeF Button::titleSize() const
{
    const QFontMetricsF metrics(m_font);
    // Measures the title of the current state, so the result can change with the state when titles
    // differ.
    return QSizeF(metrics.horizontalAdvance(currentTitle()), metrics.height());
}

QString Button::currentTitle() const
{
    return title(state());
}

QColor Button::currentTitleColor() const
{
    return titleColor(state());
}

Image Button::currentBackgroundImage() const
{
    return backgroundImage(state());
}

Image Button::currentImage() const
{
    return image(state());
}

void Button::setBackgroundImageName(const QString &name)
{
    m_backgroundName = name;
    setBackgroundImage(Bundle::imageNamed(name));
}

void Button::setHighlightedBackgroundImageName(const QString &name)
{
    m_highlightedBackgroundName = name;
    setBackgroundImage(Bundle::imageNamed(name), Highlighted);
}

void Button::setImageName(const QString &name)
{
    m_imageName = name;
    setImage(Bundle::imageNamed(name));
}

void Button::setFontSize(qreal size)
{
    QFont f = m_font;
    // QFont needs a pixel size above zero: 14.6 becomes 15, and 0.3 becomes 1 rather than 0.
    f.setPixelSize(qMax(1, qRound(size)));
    setFont(f);
}

void Button::touchesBegan(const QPointF &point)
{
    Q_UNUSED(point)
    setHighlighted(true);
    Q_EMIT touchDown();
}

void Button::touchesMoved(const QPointF &point)
{
    // The phone keeps a generous margin around the button before it lets go of the highlight.
    setHighlighted(QRectF(rect()).adjusted(-70, -70, 70, 70).contains(point));
}

void Button::touchesEnded(const QPointF &point)
{
    // Read before the highlight is cleared, as a touch that slid out has already lost it. A button
    // 100 wide and 30 high accepts x from -70 to 170 and y from -70 to 100.
    const bool inside = m_highlighted && QRectF(rect()).adjusted(-70, -70, 70, 70).contains(point);
    setHighlighted(false);
    // Enabled is asked again because the button may have been disabled during the touch. The
    // signal comes last, when the highlight is already off.
    if (inside && isEnabled())
        Q_EMIT touchUpInside();
}

void Button::touchesCancelled()
{
    setHighlighted(false);
}

void Button::changeEvent(QEvent *event)
{
    // state() reads isEnabled() afresh each time, so a repaint is all that a change needs.
    if (event->type() == QEvent::EnabledChange)
        update();
    View::changeEvent(event);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    const int s = state();
    const Image background = backgroundImage(s);
    const Image picture = image(s);
    const QString text = title(s);
    // Pressed without a picture of its own: the phone darkens the picture's pixels, not its box.
    const bool dim = m_adjustsWhenHighlighted && (s & Highlighted) && !m_backgrounds.contains(s)
        && !m_images.contains(s) && (!background.isNull() || !picture.isNull());
    // Disabled without a picture of its own: the phone draws the normal pictures faded.
    const bool faded = m_adjustsWhenDisabled && s == Disabled && !m_backgrounds.contains(Disabled)
        && !m_images.contains(Disabled);
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels but drawn on in logical ones through the ratio set below: a 100 by 30
    // button at ratio 2 gets 200 by 60 pixels.
    QImage layer(QSizeF(size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QRectF titleBox = QRectF(rect()).marginsRemoved(m_titleInsets.toMarginsF());
    {
        // The inner block ends this painter before the layer is drawn onto the widget.
        QPainter pictures(&layer);
        pictures.setRenderHint(QPainter::Antialiasing);
        background.draw(&pictures, QRectF(rect()));
        if (!picture.isNull()) {
            QSizeF box = picture.size();
            // Pictures are shrunk to fit but never enlarged: one of 100 by 50 in a 50 by 50 button
            // is drawn 50 by 25.
            if (box.width() > width() || box.height() > height())
                box.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
            const qreal textWidth = text.isEmpty() ? 0 : QFontMetricsF(m_font).horizontalAdvance(text);
            // Leaves room for the title beside the picture: in a button 100 wide, a picture of 20
            // and a text of 40 put the picture at x = 20 and the title box's left edge at 40,
            // replacing the left inset.
            const QRectF place(
                QPointF((width() - box.width() - textWidth) / 2, (height() - box.height()) / 2), box);
            picture.draw(&pictures, place);
            if (!text.isEmpty())
                titleBox.setLeft(place.right());
        }
        if (dim) {
            // SourceAtop keeps the layer's own alpha, so the black darkens drawn pixels and
            // transparent ones stay transparent.
            pictures.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            pictures.fillRect(rect(), QColor(0, 0, 0, 90));
        }
    }
    if (faded)
        painter.setOpacity(kDisabledOpacity);
    painter.drawImage(QPointF(0, 0), layer);
    // Back to full before the title, whose disabled look comes from its colour alone.
    painter.setOpacity(1.0);
    if (!text.isEmpty()) {
        painter.setFont(m_font);
        painter.setPen(titleColor(s));
        painter.drawText(titleBox, int(m_titleAlignment) | Qt::TextSingleLine, text);
    }
}
