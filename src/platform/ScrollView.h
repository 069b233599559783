#pragma once

#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QPointer>

class ScrollView;
class Animator;

class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView) }
    // A drag or wheel movement has come to rest.
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView) }
};

// A view that scrolls its content: subviews go on a content view of `contentSize`, moved by the
// content offset. Dragging (beyond a 10-point slop, cancelling the touch in the content) and the mouse
// wheel scroll it, within the content's bounds.
class ScrollView : public View
{
    Q_OBJECT

public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);

    View *contentView() const { return m_content; }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *scrollDelegate() const { return m_delegate.get(); }
    bool isDragging() const { return m_dragging; }

    // Subviews go on the content, so they scroll with it (as on the phone).
    void addSubview(QWidget *view) override;
    void addContentSubview(QWidget *view) { addSubview(view); }

    // The largest offset the content allows.
    QPointF maximumOffset() const;

Q_SIGNALS:
    void didScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The content was scrolled (the table lays out its rows).
    virtual void scrolled() { }

private:
    QPointF clamp(const QPointF &offset) const;
    void applyOffset(const QPointF &offset);
    void endScrolling();

    View *m_content = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    bool m_scrollEnabled = true;
    WeakDelegate<ScrollViewDelegate> m_delegate;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_pressOffset;
    QPointer<Animator> m_animation;
    class QTimer *m_rest = nullptr;
};
