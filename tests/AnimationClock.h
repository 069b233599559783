#pragma once

#include <QAnimationDriver>

// Takes over the time of every animation while it lives: nothing moves until the test advances
// it, so a test can stop a slide at any point and look at the screen however loaded the machine.
class AnimationClock : public QAnimationDriver
{
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }
    AnimationClock(const AnimationClock &) = delete;
    AnimationClock &operator=(const AnimationClock &) = delete;

    // Moves every running animation on by `ms` milliseconds of their time.
    void step(qint64 ms)
    {
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // The animations' timer starts again after a pause with none running: its time starts over.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
