#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class Animator;
class QWidget;

// The phone takes no touch while a screen slides in or out. While a block is held over a view, a
// press, a touch or a key aimed at that view or anything in it is dropped, and the rest of that
// gesture with it (its moves and its release, also when they come after the slide): a second tap
// of a double tap does nothing, and the first one's screen is all that opens. A press taken before
// the block began ends as usual. One application-wide filter, installed only while it has work.
class InteractionBlock : public QObject
{
    Q_OBJECT

public:
    // Holds `view` blocked for as long as `animator` runs: until it finishes (by itself or made to
    // finish), or goes. An animator that has already finished blocks nothing.
    static void during(Animator *animator, QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hold
    {
        QPointer<Animator> animator;
        QPointer<QWidget> view;
    };

    static InteractionBlock &instance();
    void prune();
    bool covers(const QWidget *widget) const;
    // Drops the event when it starts a gesture over a blocked view or belongs to one dropped so.
    bool drop(QObject *watched, QEvent *event);
    void updateInstalled();

    QList<Hold> m_holds;
    Qt::MouseButtons m_droppedButtons;
    bool m_droppedTouch = false;
    QSet<int> m_droppedKeys;
    bool m_installed = false;
};
