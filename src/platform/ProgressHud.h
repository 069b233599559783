#pragma once

#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include <QPointer>
#include <QStringList>

class ProgressHud;
class ActivityIndicatorView;
class Animator;
class QTimer;

class ProgressHudDelegate
{
public:
    virtual ~ProgressHudDelegate() = default;
    // The overlay has hidden itself (after its hide animation).
    virtual void hudWasHidden(ProgressHud *hud) { Q_UNUSED(hud) }
};

// The toast and progress overlay: a dark rounded box in the middle of the view it covers, holding a
// spinner and a text (indeterminate mode) or the text alone (text mode). It covers its whole host.
// A progress overlay keeps touches off the view below while its work runs; a toast only tells, and
// touches go through it (a toast that asks the user to tap a row must not take that tap).
// Made for a host view and added to it by the caller (or by showHud()).
// One toast at a time on a view: a toast that comes up takes the place of any other toast shown
// over the same screen area (the same host, a view inside it or one it lies in), which goes at once
// rather than being drawn under the new text. Progress overlays are not toasts and stay.
class ProgressHud : public View
{
    Q_OBJECT

public:
    enum class Mode { Indeterminate, Text };

    explicit ProgressHud(QWidget *host);
    // Makes one over `host`, adds it and shows it; it removes itself once hidden.
    static ProgressHud *showHud(QWidget *host, bool animated);
    // Hides the topmost overlay of `host`; false when there is none.
    static bool hideHud(QWidget *host, bool animated);
    static ProgressHud *hudForView(QWidget *host);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const { return m_label; }
    void setLabelText(const QString &text);
    QString detailsLabelText() const { return m_details; }
    void setDetailsLabelText(const QString &text);
    void setDelegate(ProgressHudDelegate *delegate) { m_delegate = delegate; }
    ProgressHudDelegate *delegate() const { return m_delegate.get(); }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Dims the whole host behind the box while the overlay is up.
    void setDimBackground(bool dim)
    {
        m_dimBackground = dim;
        update();
    }
    bool dimBackground() const { return m_dimBackground; }
    // Gap kept between the box and the host's edges, and the box's smallest side.
    void setMargin(qreal margin) { m_margin = margin; }
    void setMinSize(const QSizeF &size) { m_minSize = size; }

    void show(bool animated);
    void hide(bool animated);
    // Hides after `seconds` (through the time source).
    void hide(bool animated, double afterSeconds);
    bool isShowing() const { return m_showing; }
    // The box, in the overlay's coordinates: as wide as the text needs, up to the host's width less
    // the margins; a longer text wraps.
    QRectF boxRect() const;
    // The label as drawn, one text per line: as many lines as the widest box needs, the text spread
    // evenly over them.
    QStringList labelLines() const;

    static constexpr double kFadeSeconds = 0.3;

Q_SIGNALS:
    void wasHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void done();
    // Hides at once every other toast over a host nested with this one's.
    void takeOtherToastsPlace();
    void setOpacity(qreal opacity);
    qreal labelWidth(const QStringList &lines) const;
    // The text broken into lines no wider than `width`, each as full as it goes.
    static QStringList wrap(const QString &text, qreal width);

    Mode m_mode = Mode::Indeterminate;
    QString m_label;
    QString m_details;
    WeakDelegate<ProgressHudDelegate> m_delegate;
    bool m_removeOnHide = false;
    bool m_dimBackground = false;
    bool m_showing = false;
    qreal m_opacity = 0;
    qreal m_margin = 20;
    QSizeF m_minSize;
    ActivityIndicatorView *m_spinner = nullptr;
    QPointer<Animator> m_fade;
    QTimer *m_delay = nullptr;
    // The last wrap worked out, for the text and width it was worked out for: painting asks again.
    mutable QString m_wrappedText;
    mutable qreal m_wrappedWidth = 0;
    mutable QStringList m_wrappedLines;
};
