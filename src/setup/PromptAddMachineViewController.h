#pragma once

#include "platform/ViewController.h"

class Button;
class ImageView;

// The older add-device chooser: search the local network (the older discovery screen) or the older
// one-key page, under a blinking Wi-Fi picture that starts again whenever the app becomes active,
// for as long as the chooser exists.
class PromptAddMachineViewController : public ViewController
{
    Q_OBJECT

public:
    explicit PromptAddMachineViewController(QObject *parent = nullptr);
    ~PromptAddMachineViewController() override;

    static constexpr double kBlinkSeconds = 0.3;
    static constexpr double kStartDelaySeconds = 0.1;
    static inline const QColor kTitleColor = QColor(114, 113, 113);

    ImageView *oneKeyConnectWIFIImageView() const { return m_oneKeyConnectWIFIImageView; }
    Button *oneKeyBtn() const { return m_oneKeyBtn; }
    Button *radarBtn() const { return m_radarBtn; }

    void startOneKeyConnectWIFIWifiAnimation();
    Q_INVOKABLE void backClick();
    void menuClick();
    void onRadarSearchClickListeren();
    void onOneKeyClickListeren();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ImageView *m_oneKeyConnectWIFIImageView = nullptr;
    Button *m_oneKeyBtn = nullptr;
    Button *m_radarBtn = nullptr;
    quint64 m_restartToken = 0;
};
