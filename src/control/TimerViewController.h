#pragma once

#include "core/model/ModelTypes.h"
#include "core/ui/BaseViewController.h"
#include "platform/TextField.h"

#include <QString>

class Button;
class ImageView;
class Label;
class ScrollView;
class View;

// Sets and cancels a purifier's switch-off timer. The user enters whole hours (1 to 12); the screen
// sends the time and shows what the purifier's status records report as left.
//
// Edit mode: the hour entry with the keyboard and the start button. Display mode: the running timer's
// hours and minutes with the close button; a tap on them goes back to editing.
class TimerViewController : public BaseViewController, public TextFieldDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool isOpenTimer READ isOpenTimer WRITE setIsOpenTimer)

public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 410;

    explicit TimerViewController(
        const QString &nibName = QStringLiteral("TimerViewController"), QObject *parent = nullptr);

    // --- What the opener hands over
    MachinePtr machine() const { return m_machine; }
    void setMachine(MachinePtr machine) { m_machine = std::move(machine); }
    QString machineId() const { return m_machineId; }
    void setMachineId(const QString &machineId) { m_machineId = machineId; }
    // Loading replaces it with the app delegate's; handed on to the menu.
    bool isOpenTimer() const { return m_isOpenTimer; }
    void setIsOpenTimer(bool open) { m_isOpenTimer = open; }

    // --- State
    bool isSetTimer() const { return m_isSetTimer; }
    bool isSetPage() const { return m_isSetPage; }
    bool isPress() const { return m_isPress; }

    void setTimer(bool edit);
    void updateTime(qint64 hours, qint64 minutes);
    void hourTextFieldPress();
    void textFieldDidChange(TextField *field);
    void onStartBtnClick();
    void onCloseBtnClick();
    void sendPacketToMachine(qint64 hours, qint64 minutes);
    void requestMachineInfo();
    void sendPacket(const QString &code);

    void onResult(int type, const QVariantMap &value) override;
    // The purifier id of a packet with the code "000", "222" or "333".
    void machineOffline(const QString &machineId);

    void backClick();
    void menuClick();
    void startHeart();
    void stopHeart();
    void setIphoneCompatible();

    // --- Text-field delegate
    bool textFieldShouldChangeCharacters(
        TextField *field, int location, int length, const QString &replacement) override;
    void textFieldDidBeginEditing(TextField *field) override;

    // --- Outlets of the interface file
    ScrollView *scrollView() const { return m_scrollView; }
    ImageView *bgImageView() const { return m_bgImageView; }
    View *viewGroup() const { return m_viewGroup; }
    View *kBgView() const { return m_kBgView; }
    Label *hourLabel() const { return m_hourLabel; }
    Label *hourNumberLabel() const { return m_hourNumberLabel; }
    TextField *hourTextField() const { return m_hourTextField; }
    TextField *minTextField() const { return m_minTextField; }
    TextField *setHourTextField() const { return m_setHourTextField; }
    Button *startBtn() const { return m_startBtn; }
    Button *closeBtn() const { return m_closeBtn; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void takeOutlets();
    // The id the timer command addresses: the handed-over purifier's.
    QString purifierId() const;
    // Whether the screen has a purifier to address; tells the user when it has none.
    bool hasPurifier();
    void applyRecord(const QString &timerClose);

    MachinePtr m_machine;
    QString m_machineId;
    bool m_isOpenTimer = false;
    bool m_isSetTimer = false;
    bool m_isSetPage = false;
    bool m_isPress = false;

    ScrollView *m_scrollView = nullptr;
    ImageView *m_bgImageView = nullptr;
    View *m_viewGroup = nullptr;
    View *m_kBgView = nullptr;
    Label *m_hourLabel = nullptr;
    Label *m_hourNumberLabel = nullptr;
    TextField *m_hourTextField = nullptr;
    TextField *m_minTextField = nullptr;
    TextField *m_setHourTextField = nullptr;
    Button *m_startBtn = nullptr;
    Button *m_closeBtn = nullptr;
};
