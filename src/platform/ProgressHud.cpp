/*
 * Draws a dark box with texts, and a spinner in one mode, over a host widget whose whole area it
 * covers. show() fits the overlay to its parent, places the spinner from boxRect() and fades in.
 * The hide() calls, made directly or by the one-shot timer, lead to done(), which hides the
 * widget, may delete it and then reports. m_showing is set by show() and cleared as soon as hiding
 * starts, not when the fade ends. paintEvent() steps through the same heights as boxRect(), so a
 * change to one needs the same change in the other.
 */
#include "platform/ProgressHud.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/Animator.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/TimeSource.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {
constexpr qreal kPadding = 20;
constexpr qreal kSpacing = 4;
const QFont labelFont()
{
    return Font::boldSystemFont(16);
}
const QFont detailsFont()
{
    return Font::boldSystemFont(12);
}
} // namespace

ProgressHud::ProgressHud(QWidget *host)
    : View(host)
{
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    // Only a first connection: the timed hide() replaces it with one that carries its own animated
    // flag.
    connect(m_delay, &QTimer::timeout, this, [this] { hide(true); });
    View::hide();
}

ProgressHud *ProgressHud::showHud(QWidget *host, bool animated)
{
    auto *hud = new ProgressHud(host);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

ProgressHud *ProgressHud::hudForView(QWidget *host)
{
    if (!host)
        return nullptr;
    const QObjectList children = host->children();
    // QObject keeps widget children in stacking order and raise() moves one to the end, so walking
    // backwards meets the topmost overlay first. Only direct children count, not overlays on
    // nested views.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto *hud = qobject_cast<ProgressHud *>(*it))
            return hud;
    }
    return nullptr;
}

bool ProgressHud::hideHud(QWidget *host, bool animated)
{
    ProgressHud *hud = hudForView(host);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHud::setMode(Mode mode)
{
    m_mode = mode;
    setUserInteractionEnabled(mode == Mode::Indeterminate);
    m_spinner->setVisible(mode == Mode::Indeterminate && m_showing);
    // An overlay shown first and made a toast afterwards (showHud(), then setMode()) is a new
    // toast as much as one made a toast before it showed.
    if (mode == Mode::Text && m_showing)
        takeOtherToastsPlace();
    update();
}

void ProgressHud::takeOtherToastsPlace()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const QList<ProgressHud *> overlays = host->window()->findChildren<ProgressHud *>();
    // hide(false) runs done() within this loop. As done() deletes through deleteLater(), the
    // pointers still to come in the list are not freed by it, and an overlay it has detached has
    // no parent and is skipped.
    for (ProgressHud *other : overlays) {
        QWidget *otherHost = other->parentWidget();
        if (other == this || !other->m_showing || other->m_mode != Mode::Text || !otherHost)
            continue;
        if (otherHost == host || host->isAncestorOf(otherHost) || otherHost->isAncestorOf(host))
            other->hide(false);
    }
}

void ProgressHud::setLabelText(const QString &text)
{
    m_label = text;
    update();
}

void ProgressHud::setDetailsLabelText(const QString &text)
{
    m_details = text;
    update();
}

QStringList ProgressHud::wrap(const QString &text, qreal width)
{
    QStringList lines;
    QTextLayout layout(text, labelFont());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read: it decides how much text the
        // line takes and where the next one starts. The pieces keep their trailing spaces, so
        // callers trim them.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QStringList ProgressHud::labelLines() const
{
    if (m_label.isEmpty())
        return {};
    // The widest the text may be: the host's width less the margins and the box's own padding.
    const qreal maxText = qMax<qreal>(1, width() - 2 * m_margin - 2 * kPadding);
    // The font is fixed, so text and width alone decide the result.
    if (m_label == m_wrappedText && maxText == m_wrappedWidth)
        return m_wrappedLines;
    QStringList lines = wrap(m_label, maxText);
    if (lines.size() > 1) {
        // Filled line by line, the last line may hold a character or two ("试!" alone under a full
        // line). The narrowest width that keeps the same number of lines spreads the text evenly.
        qreal tooNarrow = 0;
        qreal enough = maxText;
        // Halving search: `enough` is always a width that needs no more lines than the widest box
        // does, `tooNarrow` one that needs more (or 0). With 200 points to start from, 100 is
        // tried first, then 50 if the text still fits its line count, or 150 if it does not.
        while (enough - tooNarrow > 1) {
            const qreal tried = std::floor((tooNarrow + enough) / 2);
            if (wrap(m_label, tried).size() <= lines.size())
                enough = tried;
            else
                tooNarrow = tried;
        }
        lines = wrap(m_label, enough);
    }
    m_wrappedText = m_label;
    m_wrappedWidth = maxText;
    m_wrappedLines = lines;
    return lines;
}

qreal ProgressHud::labelWidth(const QStringList &lines) const
{
    const qreal maxText = qMax<qreal>(1, width() - 2 * m_margin - 2 * kPadding);
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, Label::measure(line.trimmed(), labelFont(), QSizeF(1e6, 1e6)).width());
    // Whole points and one to spare, so that the painter's own rounding never pushes a line over.
    return qMin(std::ceil(widest) + 1, maxText);
}

QRectF ProgressHud::boxRect() const
{
    const qreal maxText = qMax<qreal>(0, width() - 2 * m_margin - 2 * kPadding);
    // A long text wraps rather than being cut short: a toast is read once, and then it is gone.
    const QStringList lines = labelLines();
    const QFontMetricsF labelMetrics(labelFont());
    const qreal labelHeight = labelMetrics.height() * lines.size();
    const qreal labelWidth = this->labelWidth(lines);
    const QSizeF details = Label::measure(m_details, detailsFont(), QSizeF(maxText, 1e6));
    const bool spinner = m_mode == Mode::Indeterminate;
    qreal w = qMax(labelWidth, details.width());
    qreal h = labelHeight + details.height();
    // The spinner takes a square of 37 points; show() and paintEvent() count on the same size.
    // With a label 100 wide and 20 high and no details height, the content is 101 by 20 + 37 + 4 =
    // 61, and the padded box 141 by 101.
    if (spinner) {
        w = qMax<qreal>(w, 37);
        h += 37;
        if (labelHeight > 0)
            h += kSpacing;
    }
    if (details.height() > 0 && labelHeight > 0)
        h += kSpacing;
    QSizeF box(w + 2 * kPadding, h + 2 * kPadding);
    // A default QSizeF is -1 by -1, so an unset minimum leaves the box as it is.
    box = box.expandedTo(m_minSize);
    QRectF r(QPointF(0, 0), box);
    r.moveCenter(QRectF(rect()).center());
    return QRectF(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()));
}

void ProgressHud::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    QColor c = Qt::white;
    c.setAlphaF(float(opacity));
    // The spinner is a child widget that paints itself, so the painter's opacity in paintEvent()
    // does not reach it; its colour has to carry the fade.
    m_spinner->setColor(c);
    update();
}

void ProgressHud::show(bool animated)
{
    // A timed hide left from an earlier showing would otherwise close this one early.
    m_delay->stop();
    if (m_fade)
        m_fade->finish();
    m_showing = true;
    // This has to come before boxRect(), which wraps the label to the overlay's width and centres
    // the box in it.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    View::show();
    if (m_mode == Mode::Text)
        takeOtherToastsPlace();
    const QRectF box = boxRect();
    if (m_mode == Mode::Indeterminate) {
        // 18.5 is half the spinner's side: a box centred at x = 160 puts its left edge at 141.5,
        // rounded to 142.
        m_spinner->move(qRound(box.center().x() - 18.5), qRound(box.top() + kPadding));
        m_spinner->startAnimating();
    } else {
        m_spinner->stopAnimating();
    }
    if (!animated) {
        setOpacity(1.0);
        return;
    }
    QPointer<ProgressHud> self = this;
    m_fade = Animator::run(this, kFadeSeconds, [self](qreal p) {
        if (self)
            self->setOpacity(p);
    });
}

void ProgressHud::hide(bool animated)
{
    m_delay->stop();
    // A second hide() during the fade stops here, so done() is not run twice for one showing. The
    // timer is stopped even so.
    if (!m_showing)
        return;
    if (m_fade)
        m_fade->finish();
    m_showing = false;
    if (!animated) {
        done();
        return;
    }
    QPointer<ProgressHud> self = this;
    // The fade scales down from the opacity held now rather than from 1: from 0.8, the half-way
    // step gives 0.4.
    const qreal from = m_opacity;
    m_fade = Animator::run(
        this, kFadeSeconds,
        [self, from](qreal p) {
            if (self)
                self->setOpacity(from * (1.0 - p));
        },
        [self] {
            if (self)
                self->done();
        });
}

void ProgressHud::hide(bool animated, double afterSeconds)
{
    m_delay->start(TimeSource::seconds(afterSeconds));
    // The delay hides animated or not as asked.
    disconnect(m_delay, &QTimer::timeout, this, nullptr);
    connect(m_delay, &QTimer::timeout, this, [this, animated] { hide(animated); });
}

void ProgressHud::done()
{
    setOpacity(0);
    m_spinner->stopAnimating();
    View::hide();
    // Detaching takes the overlay out of the host's children at once, so hudForView() no longer
    // finds it. Deletion waits for the event loop, which keeps `this` valid for the delegate and
    // the signal below.
    if (m_removeOnHide) {
        setParent(nullptr);
        deleteLater();
    }
    if (ProgressHudDelegate *d = m_delegate.get())
        d->hudWasHidden(this);
    Q_EMIT wasHidden();
}

bool ProgressHud::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return View::eventFilter(watched, event);
}

void ProgressHud::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    // The dimming goes first so that the box is painted on top of it.
    if (m_dimBackground)
        painter.fillRect(rect(), QColor(0, 0, 0, 100));
    painter.setBrush(QColor(0, 0, 0, 204));
    painter.drawRoundedRect(box, 10, 10);
    painter.setPen(Qt::white);
    qreal y = box.top() + kPadding;
    // Skips the room boxRect() kept for the spinner: in a box whose top is at 100, a label starts
    // at 100 + 20 + 37 + 4 = 161.
    if (m_mode == Mode::Indeterminate)
        y += 37 + (m_label.isEmpty() ? 0 : kSpacing);
    const QRectF inner = box.adjusted(kPadding, 0, -kPadding, 0);
    if (!m_label.isEmpty()) {
        painter.setFont(labelFont());
        const QFontMetricsF metrics(labelFont());
        // Trimmed as in labelWidth(), so that a space at a break neither widens the box nor shifts
        // the centred line.
        for (const QString &line : labelLines()) {
            painter.drawText(
                QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignCenter, line.trimmed());
            y += metrics.height();
        }
        y += kSpacing;
    }
    if (!m_details.isEmpty()) {
        painter.setFont(detailsFont());
        painter.drawText(QRectF(inner.left(), y, inner.width(), box.bottom() - y),
            Qt::AlignHCenter | Qt::TextWordWrap, m_details);
    }
}
