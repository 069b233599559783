#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class ViewController;
class QGraphicsOpacityEffect;

// A plain view: frame and centre in points of its superview, background colour, alpha, tag, rounded
// corners and border, and touches. A touch that the view does not take is handed on the way the
// phone does it: to the screen whose root view this is, else to the superview.
//
// Every widget of the kit derives from it, so screens lay out their subviews by frame as they would
// on the phone; interface files create these classes too (promoted widgets).
class View : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    // The phone's window (a desktop window, see setPlacedByWindowManager) has its frame at (0, 0),
    // and setting it changes only its size: where it sits on the desktop is the window manager's choice.
    QRectF frame() const;
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame().size()); }
    QPointF center() const { return frame().center(); }
    void setCenter(const QPointF &center);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view when its tag matches, else the first descendant with that tag.
    View *viewWithTag(int tag);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor &color);
    void setClipsToBounds(bool clips);

    bool isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    void setUserInteractionEnabled(bool enabled);

    // Adds on top of the current subviews; a view that sits elsewhere moves here.
    virtual void addSubview(QWidget *view);
    void insertSubviewAt(QWidget *view, int index);
    void removeFromSuperview();
    void bringSubviewToFront(QWidget *view);
    void sendSubviewToBack(QWidget *view);
    // Child widgets, back to front (a window's status strip is not among them).
    QList<QWidget *> subviews() const;

    // The screen whose root view this is (none for other views).
    ViewController *owningController() const { return m_controller; }
    void setOwningController(ViewController *controller) { m_controller = controller; }

    // Points are handed in this view's coordinates. The default hands the touch on.
    virtual void touchesBegan(const QPointF &point);
    virtual void touchesMoved(const QPointF &point);
    virtual void touchesEnded(const QPointF &point);
    virtual void touchesCancelled();

    // Ends the touch in progress as cancelled (a recogniser took it, the view went away).
    void cancelTouch();
    bool isTracking() const { return m_tracking; }

Q_SIGNALS:
    void touchBegan(QPointF point);
    void touchEnded(QPointF point);
    void touchCancelled();

protected:
    // For the phone's own desktop window: its frame is the phone's screen, not a desktop position.
    void setPlacedByWindowManager(bool placed) { m_placedByWindowManager = placed; }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Fills the background (rounded when asked) and draws the border.
    void paintBackground(QPainter &painter) const;

private:
    bool m_placedByWindowManager = false;
    View *nextResponderView() const;
    void updateMask();

    QColor m_backgroundColor = Qt::transparent;
    qreal m_alpha = 1.0;
    int m_tag = 0;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    bool m_clips = false;
    bool m_tracking = false;
    ViewController *m_controller = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
};
