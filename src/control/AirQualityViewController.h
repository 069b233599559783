#pragma once

#include "core/ui/BaseViewController.h"

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"

#include <QPointer>
#include <QString>

// One purifier's indoor air quality: the air-quality value over a ring that fills by bands, the PM2.5
// and the TVOC value. The earlier control screen presents it at the root of a new navigation stack and
// hands it the values of its last status record; while it is shown it redraws from its purifier's
// status records.
class AirQualityViewController : public BaseViewController
{
    Q_OBJECT

public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 410;
    static constexpr double kBackPushSeconds = 0.3;

    explicit AirQualityViewController(QObject *parent = nullptr);

    // Set by the opener before the screen loads.
    QString airQualityString() const { return m_airQualityString; }
    void setAirQualityString(const QString &value) { m_airQualityString = value; }
    QString pm25String() const { return m_pm25String; }
    void setPm25String(const QString &value) { m_pm25String = value; }
    QString tvocString() const { return m_tvocString; }
    void setTvocString(const QString &value) { m_tvocString = value; }
    QString machineId() const { return m_machineId; }
    void setMachineId(const QString &machineId) { m_machineId = machineId; }

    void initData();
    void setAirQualityLoopImage(qint64 value);
    void onResult(int type, const QVariantMap &value) override;
    void backClick();
    void menuClick();
    void setIphoneCompatible();
    // No screen calls it.
    void sendPacket(const QString &code);

protected:
    void viewDidLoad() override;

private:
    QString m_airQualityString;
    QString m_pm25String;
    QString m_tvocString;
    QString m_machineId;

    QPointer<ScrollView> m_scrollView;
    QPointer<ImageView> m_bgImageView;
    QPointer<ImageView> m_loopImageView;
    QPointer<Label> m_airQualityLabel;
    QPointer<Label> m_pm25Label;
    QPointer<Label> m_tvocLabel;
};
