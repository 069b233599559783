#pragma once

#include "core/ui/BaseViewController.h"

#include "platform/ImageView.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <optional>

// The first screen of the app: the launch picture while the app id is found (keychain) or
// obtained (registration), the configuration and the newest version are asked for; then the
// storyboard's first scene, the device list, fades in over it.
class MainLoadingViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit MainLoadingViewController(
        const QString &nibName = QStringLiteral("MainLoadingViewController"), QObject *parent = nullptr);
    ~MainLoadingViewController() override;

    void viewDidLoad() override;

    void requestAppConfig();
    void requestVersion();
    void registerDevices();
    void jumpMainViewController();
    void setIPhone5Compatible();

    // The store's public lookup of the app's newest version; nothing in the launch calls it.
    void requestAppStore(const QString &storeAppId);
    // The version a lookup reply names; none when the reply is no object with a "results" list.
    static std::optional<QString> storeVersion(const QByteArray &reply);

    ImageView *myImageView() const { return m_myImageView; }
    QTimer *connectionTimer() const { return m_connectionTimer; }
    void setConnectionTimer(QTimer *timer) { m_connectionTimer = timer; }
    const QByteArray &receiveData() const { return m_receiveData; }
    bool index() const { return m_index; }
    void setIndex(bool index) { m_index = index; }
    // True once the device list has been presented (it is presented at most once).
    bool hasJumped() const { return m_hasJumped; }

private:
    // The launch sequence from the keychain's app id on, once the launch picture is up.
    void readAppId();
    // The store lookup's handlers.
    void connectionDidReceiveResponse();
    void connectionDidReceiveData(const QByteArray &data);
    void connectionDidFinishLoading();
    void connectionDidFailWithError(const QString &description);

    QPointer<ImageView> m_myImageView;
    QPointer<QTimer> m_connectionTimer;
    QByteArray m_receiveData;
    bool m_index = false;
    bool m_hasJumped = false;
};
