/*
 * Collects the button titles in one list, lays them out on two cards and reports presses to the
 * delegate. Nothing is built until showInView, which creates the dimming window, moves the sheet
 * into it and slides it up. A press goes through pressed to dismissWithClickedButtonIndex, which
 * hides the window at once and leaves the last delegate call and the deletion to the event loop.
 * One index serves as title position, button tag and delegate argument.
 */
#include "platform/ActionSheet.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/Window.h"

#include <QTimer>

namespace {
constexpr qreal kMargin = 8;
constexpr qreal kRow = 44;
const QColor kBlue(0, 122, 255);
} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles)
    : m_title(title)
    , m_delegate(delegate)
{
    // The order of appending fixes the indices: a destructive title, two others and a cancel title
    // get 0, 1, 2 and 3. An empty title adds no button and leaves its index at -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_titles.append(destructiveButtonTitle);
    }
    m_titles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles.append(cancelButtonTitle);
    }
    View::hide();
}

ActionSheet::~ActionSheet()
{
    // A window that is still the sheet's parent deletes the sheet as its child, so only a window
    // the sheet has left is scheduled here.
    if (m_window && parent() != m_window.data())
        m_window->deleteLater();
}

void ActionSheet::build(QWidget *window)
{
    const qreal w = window->width() - 2 * kMargin;
    qreal y = 0;
    auto *group = new View(this);
    group->setBackgroundColor(QColor(248, 248, 248));
    group->setCornerRadius(4);
    if (!m_title.isEmpty()) {
        auto *label = new Label(group);
        label->setText(m_title);
        label->setFont(Font::systemFont(13));
        label->setTextColor(QColor(143, 143, 143));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(0);
        label->setLineBreakMode(Label::LineBreak::WordWrap);
        const qreal h = qMax<qreal>(kRow, label->textSize(QSizeF(w - 30, 1000)).height() + 26);
        label->setFrame(QRectF(15, 0, w - 30, h));
        y = h;
    }
    auto addButton = [&](View *into, int index, qreal top) {
        auto *b = new Button(QRectF(0, top, w, kRow), into);
        b->setTitle(m_titles.at(index));
        b->setTitleColor(index == m_destructiveIndex ? QColor(255, 59, 48) : kBlue);
        b->setFont(index == m_cancelIndex ? Font::boldSystemFont(21) : Font::systemFont(21));
        b->setBackgroundImage(Image::filled(QColor(0, 0, 0, 0)));
        b->setBackgroundImage(Image::filled(QColor(0, 0, 0, 25)), Button::Highlighted);
        b->setTag(index);
        connect(b, &Button::touchUpInside, this, [this, index] { pressed(index); });
        m_buttons.append(b);
    };
    for (int i = 0; i < m_titles.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        // The hairline needs something above it, either the title or an earlier button.
        if (y > 0) {
            auto *line = new View(QRectF(0, y, w, 0.5), group);
            line->setBackgroundColor(QColor(0, 0, 0, 45));
        }
        addButton(group, i, y);
        y += kRow;
    }
    // The height is known only after the rows. With no title, two buttons and a cancel button, the
    // group is 88 high, cancel starts at 96 and the total is 140, so in a window 568 high the
    // sheet's top is at 420.
    group->setFrame(QRectF(0, 0, w, y));
    qreal total = y;
    if (m_cancelIndex >= 0) {
        auto *cancel = new View(QRectF(0, y + kMargin, w, kRow), this);
        cancel->setBackgroundColor(Qt::white);
        cancel->setCornerRadius(4);
        addButton(cancel, m_cancelIndex, 0);
        total = y + kMargin + kRow;
    }
    std::sort(m_buttons.begin(), m_buttons.end(), [](Button *a, Button *b) { return a->tag() < b->tag(); });
    setFrame(QRectF(kMargin, window->height() - total - kMargin, w, total));
}

void ActionSheet::showInView(QWidget *view)
{
    if (m_shown)
        return;
    QWidget *host = Window::windowOf(view);
    if (!host)
        host = Window::keyWindow();
    // With no window to cover, the sheet stays unshown and is not deleted; a later call can still
    // show it.
    if (!host)
        return;
    m_shown = true;
    auto *window = new Window(host);
    window->setBackgroundColor(QColor(0, 0, 0, 102));
    m_window = window;
    // Reparenting hides a widget, so the show call has to come after this.
    setParent(window);
    build(window);
    View::show();
    window->show();
    window->raise();
    const int endY = y();
    const int startY = window->height();
    QPointer<ActionSheet> self = this;
    // The first step runs inside this call and puts the sheet just below the window's bottom edge.
    // From 568 to 420, an eased progress of 0.5 gives 494.
    Animator::run(
        this, 0.3,
        [self, startY, endY](qreal p) {
            if (self)
                self->move(self->x(), qRound(startY + (endY - startY) * p));
        },
        {}, QEasingCurve::OutCubic);
}

void ActionSheet::pressed(int index)
{
    if (m_dismissing)
        return;
    if (auto *window = qobject_cast<Window *>(m_window.data()))
        window->setClosing();
    if (ActionSheetDelegate *d = m_delegate.get())
        d->actionSheetClickedButtonAtIndex(this, index);
    // If the delegate has already dismissed the sheet in its callback, this call returns at
    // m_dismissing.
    dismissWithClickedButtonIndex(index, true);
}

// Called directly, without a press, this sends the delegate only actionSheetDidDismiss. The window
// vanishes at once whatever `animated` says.
void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    Q_UNUSED(animated)
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (auto *window = qobject_cast<Window *>(m_window.data()))
        window->setClosing();
    if (m_window)
        m_window->hide();
    // Removal waits until the press that got here has unwound.
    QPointer<ActionSheet> self = this;
    QTimer::singleShot(0, this, [self, buttonIndex] {
        if (!self)
            return;
        if (ActionSheetDelegate *d = self->m_delegate.get())
            d->actionSheetDidDismiss(self, buttonIndex);
        self->m_shown = false;
        if (self->m_window)
            self->m_window->deleteLater();
        self->deleteLater();
    });
}
