#pragma once

#include "platform/Storyboard.h"
#include "platform/ViewController.h"

// A screen standing in for one that a later part of the app registers; it takes what the list
// sets on the real one.
class StandInScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(int status READ status WRITE setStatus)

public:
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }

private:
    int m_status = -1;
};

// The menu and the discovery screen the list opens: stand-ins while no storyboard has them, so
// that a test of whether the list opens them can fail.
inline void registerStandInScenes()
{
    for (const QString &identifier :
        {QStringLiteral("MenuViewController"), QStringLiteral("SRadarViewController")}) {
        bool registered = false;
        for (const QString &board : Storyboard::names())
            registered
                = registered || Storyboard::storyboardWithName(board)->identifiers().contains(identifier);
        if (!registered)
            Storyboard::registerScene(
                QStringLiteral("StandIns"), identifier, [] { return new StandInScreen(); }, false);
    }
}
