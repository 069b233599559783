#pragma once

#include "core/ui/BaseViewController.h"
#include "platform/RefusalLog.h"

#include <QPointer>
#include <QString>
#include <QTimer>

class Button;
class MachineBinder;
class TextField;
class View;

// Second page of the access-point set-up: the home network's name and password, sent to the
// purifier over its access-point link in the Wi-Fi account packet. The purifier answers "P101"
// with its id; the page confirms with "P003" (write tag 15) and stores the purifier in the local
// list. It then listens on the set-up UDP port for the purifier's "P106" from the home network,
// binds it to the app on the cloud and returns to the device list, which opens it once it is online.
//
// Every wait has a way out: a link that is down, fails or closes, or a purifier that does not answer
// in time, takes the overlay down with an error text; a purifier stored but not bound in time is left
// in the list, and the list says so.
class MachineConfigViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit MachineConfigViewController(QObject *parent = nullptr);

    static constexpr int kConfirmTag = 15;
    static constexpr double kAnswerSeconds = 30.0;
    static constexpr double kJoinSeconds = 60.0;
    static constexpr double kErrorSeconds = 1.0;
    static constexpr double kBindRetrySeconds = 5.0;
    // The list's 1.0 s fade covers the first second of the toast that the purifier is not bound.
    static constexpr double kNotBoundSeconds = 3.0;

    TextField *fieldUsername() const { return m_fieldUsername; }
    TextField *fieldPassword() const { return m_fieldPassword; }
    View *view1() const { return m_view1; }
    Button *commitButton() const { return m_commitButton; }
    QString machineId() const { return m_machineId; }
    bool sendWifiFinished() const { return m_sendWifiFinished; }
    bool isTimeDaoLe() const { return m_isTimeDaoLe; }

    void setIphoneCompatible();
    Q_INVOKABLE void backClick();
    void menuClick() { }
    void finish();
    void bindMachine();
    void timeDaoLe() { m_isTimeDaoLe = true; }

    void onCommitButtonClick();
    void sendConfirm();
    void saveBindMachine();
    static void addMachineToLocal(const QString &machineUUID);
    void jumpMainViewController();

    void onMachineResult(int type, const QVariantMap &value) override;
    void onUdpResult(int type, const QVariantMap &value) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class Stage { Form, AwaitingAnswer, AwaitingJoin, Binding, Done };

    void fail(const QString &text);
    void armDeadline(double seconds);
    void deadlinePassed();
    void bindJoined();
    void goHomeNotBound();

    TextField *m_fieldUsername = nullptr;
    TextField *m_fieldPassword = nullptr;
    View *m_view1 = nullptr;
    Button *m_commitButton = nullptr;
    QString m_machineId;
    bool m_isTimeDaoLe = false;
    bool m_sendWifiFinished = false;
    Stage m_stage = Stage::Form;
    QTimer m_deadline;
    MachineBinder *m_binder = nullptr;
    // Messages and datagrams that are no answer: a flood of them must not flood the log.
    RefusalLog *m_refused
        = new RefusalLog(QStringLiteral("access-point messages and set-up datagrams"), this);
};
