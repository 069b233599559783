#pragma once

#include "ControlFixture.h"

#include "control/MainViewController.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/ResultControllerDelegate.h"

#include <QList>
#include <QPair>
#include <QPointer>

// The screen that presents the earlier control screen: it takes link events like the device list
// and records what the control screen reports to it.
class OpenerStandIn : public BaseViewController, public ResultControllerDelegate
{
    Q_OBJECT

public:
    OpenerStandIn() { setTitle(QStringLiteral("opener")); }
    void onControllerResult(int code, const QVariantMap &value) override
    {
        reports << qMakePair(code, value);
    }

    QList<QPair<int, QVariantMap>> reports;
};

// An opener that adopts the protocol without implementing its operation.
class SilentOpener : public BaseViewController, public ResultControllerDelegate
{
    Q_OBJECT
};

// The control fixture's app and sim with the earlier control screen presented over an opener at the
// window's root. The relay's answers are held back unless start() is asked for them.
class EarlierFixture
{
public:
    static const QString kMachineId;

    bool start(bool purifierAnswers = false);
    // The storyboard's scene, handed the purifier and the opener, presented without animation.
    MainViewController *present(ResultControllerDelegate *resultDelegate = nullptr);
    // A relay message for the screen on top, as the connection manager hands it on.
    void deliver(const QString &packet);
    // A whole status record of the purifier; `fields` replaces characters at packet positions.
    QString record(const QMap<int, QString> &fields = {}) const;
    // A finger down and up on one of the screen's touch views.
    void tap(MainViewController::Touch which);
    void touchDown(MainViewController::Touch which);
    void touchUp(MainViewController::Touch which);
    // The screen (or any other) that the app delegate's link hands packets to now.
    bool isScreenListening() const;

    ControlFixture control;
    QPointer<OpenerStandIn> opener;
    QPointer<MainViewController> screen;

private:
    QPointF centreOf(MainViewController::Touch which) const;
    QPointer<QWidget> m_pressed;
};
