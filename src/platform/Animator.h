#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>

// One timed animation bound to its owner: `step` gets the progress 0..1 (eased), `done` runs once
// when it ends, also when it is made to end early with finish(). Durations are fixed seconds and
// pass through the time source, so tests can shorten them.
class Animator : public QObject
{
    Q_OBJECT

public:
    static Animator *run(QObject *owner, double seconds, std::function<void(qreal)> step,
        std::function<void()> done = {}, QEasingCurve curve = QEasingCurve::InOutQuad);

    // Jumps to the end: the last step and `done` run now.
    void finish();
    bool isFinished() const { return m_finished; }

private:
    Animator(QObject *owner, std::function<void(qreal)> step, std::function<void()> done);
    void complete();

    QVariantAnimation *m_animation = nullptr;
    std::function<void(qreal)> m_step;
    std::function<void()> m_done;
    bool m_finished = false;
};
