/*
 * Wraps a QVariantAnimation from 0 to 1 and feeds its eased value to a step callback. A natural
 * end, finish and a zero duration all lead to complete, which runs the last step and then `done`.
 * The animator is a child of its owner, so if the owner is destroyed first, `done` does not run.
 */
#include "platform/Animator.h"

#include "platform/TimeSource.h"

Animator::Animator(QObject *owner, std::function<void(qreal)> step, std::function<void()> done)
    : QObject(owner)
    , m_step(std::move(step))
    , m_done(std::move(done))
{ }

Animator *Animator::run(QObject *owner, double seconds, std::function<void(qreal)> step,
    std::function<void()> done, QEasingCurve curve)
{
    auto *animator = new Animator(owner, std::move(step), std::move(done));
    const int ms = TimeSource::seconds(seconds);
    // Here `done` runs before the caller receives the returned pointer.
    if (ms <= 0) {
        // Nothing to animate: the end state comes at once, still after the caller's set-up.
        animator->complete();
        return animator;
    }
    animator->m_animation = new QVariantAnimation(animator);
    animator->m_animation->setStartValue(0.0);
    animator->m_animation->setEndValue(1.0);
    animator->m_animation->setDuration(ms);
    animator->m_animation->setEasingCurve(curve);
    connect(animator->m_animation, &QVariantAnimation::valueChanged, animator, [animator](const QVariant &v) {
        if (!animator->m_finished && animator->m_step)
            animator->m_step(v.toReal());
    });
    connect(
        animator->m_animation, &QVariantAnimation::finished, animator, [animator] { animator->complete(); });
    if (animator->m_step)
        animator->m_step(0.0);
    animator->m_animation->start();
    return animator;
}

void Animator::finish()
{
    if (m_finished)
        return;
    // Stopping early does not emit finished, so complete has to be called directly.
    if (m_animation)
        m_animation->stop();
    complete();
}

void Animator::complete()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_step)
        m_step(1.0);
    // Moved to a local because `done` may delete the owner and this animator with it; no member is
    // touched afterwards.
    auto done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    if (done)
        done();
}
