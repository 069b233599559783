#pragma once

#include "control/FilterInfoBand.h"
#include "core/ui/BaseViewController.h"

#include <QString>

class ImageView;
class Label;

// The life left in a purifier's three filters (CTO, HEPA, pre-filter): a percentage and a picture for
// each, and a coloured prompt when one is nearly or fully spent. It redraws from every status record
// of its purifier while it is on screen and leaves for the device list when the purifier goes.
//
// Whoever opens it, loading takes the starting lives and the purifier id from the app delegate.
class FilterInfoViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(bool isOpenTimer READ isOpenTimer WRITE setIsOpenTimer)

public:
    // The small-screen file "FilterInfoViewController_iPhone4" or the default one.
    explicit FilterInfoViewController(
        const QString &nibName = QStringLiteral("FilterInfoViewController"), QObject *parent = nullptr);

    // Lives as the status record writes them ("085"); null before anything was given.
    QString ctoString() const { return m_ctoString; }
    QString hepaString() const { return m_hepaString; }
    QString preString() const { return m_preString; }
    QString machineId() const { return m_machineId; }
    // Handed on to the menu; nothing sets it.
    bool isOpenTimer() const { return m_isOpenTimer; }
    void setIsOpenTimer(bool open) { m_isOpenTimer = open; }

    void updateCTOViews(qint64 life);
    void updateHEPAViews(qint64 life);
    void updatePREViews(qint64 life);
    void initData();

    void onResult(int type, const QVariantMap &value) override;
    // The purifier id of a packet with the code "000", "222" or "333".
    void machineOffline(const QString &machineId);

    void backClick();
    void menuClick();
    // Nothing on this screen sends; kept for the screens that share its commands.
    void sendPacket(const QString &code);

    // --- Outlets of the interface file
    struct FilterViews
    {
        ImageView *picture = nullptr;
        Label *name = nullptr;
        Label *value = nullptr;
        ImageView *promptImage = nullptr;
        Label *prompt = nullptr;
    };
    const FilterViews &views(FilterInfoKind kind) const;

protected:
    void viewDidLoad() override;

private:
    void takeOutlets();
    void draw(FilterInfoKind kind, qint64 life);

    QString m_ctoString;
    QString m_hepaString;
    QString m_preString;
    QString m_machineId;
    bool m_isOpenTimer = false;
    FilterViews m_cto;
    FilterViews m_hepa;
    FilterViews m_pre;
};
