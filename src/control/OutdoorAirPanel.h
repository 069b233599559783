#pragma once

#include <QPointer>
#include <QString>

class ImageView;
class Label;
class View;

// The control screen's outdoor side: the bubble with the purifier's city, and the city's outdoor
// air-quality rank, face, health prompt and the figure's source.
class OutdoorAirPanel
{
public:
    // Takes the outdoor outlets from the screen's loaded view.
    void takeOutlets(View *root);

    // Builds the city bubble and the line between the indoor and outdoor halves.
    void initRandLocView();
    // Shows a place in the bubble (one trailing "市" removed) and makes it the current city.
    void updateLocView(const QString &location);
    void setOutdoorAirStatus(qint64 aqi);
    void setAqiSource(const QString &source);
    // Wraps the label at words and gives it the height its text takes in the system font.
    static void setLableviewFrame(Label *label, const QString &text);

    QString machineCity() const { return m_machineCity; }
    void setMachineCity(const QString &city) { m_machineCity = city; }

    View *airRankView() const { return m_airRankView; }
    Label *outdoorLabel() const { return m_outdoorLabel; }
    Label *outdoorAirRankLabel() const { return m_outdoorAirRankLabel; }
    Label *outdoorAirRankPromptLabel() const { return m_outdoorAirRankPromptLabel; }
    Label *outdoorAirRankPromptValueLabel() const { return m_outdoorAirRankPromptValueLabel; }
    ImageView *outdoorAirRankImageView() const { return m_outdoorAirRankImageView; }
    Label *aqiFromeLabel() const { return m_aqiFromeLabel; }
    Label *warm_promptLable() const { return m_warm_promptLable; }
    ImageView *airRankLocView() const { return m_airRankLocView; }
    Label *airRankLocLabel() const { return m_airRankLocLabel; }
    ImageView *airRankLocIcon() const { return m_airRankLocIcon; }

private:
    QString m_machineCity;
    QPointer<View> m_airRankView;
    QPointer<Label> m_outdoorLabel;
    QPointer<Label> m_outdoorAirRankLabel;
    QPointer<Label> m_outdoorAirRankPromptLabel;
    QPointer<Label> m_outdoorAirRankPromptValueLabel;
    QPointer<ImageView> m_outdoorAirRankImageView;
    QPointer<Label> m_aqiFromeLabel;
    QPointer<Label> m_warm_promptLable;
    QPointer<ImageView> m_airRankLocView;
    QPointer<Label> m_airRankLocLabel;
    QPointer<ImageView> m_airRankLocIcon;
};
