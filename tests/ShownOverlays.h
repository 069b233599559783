#pragma once

#include "platform/ProgressHud.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <utility>

// Every toast and progress overlay that comes on screen while it watches, however briefly, with the
// view it was shown over. A toast lasts only its seconds, a fraction of one at the suites' time
// scale, and may be gone before a test that polls for it looks on a loaded machine. Overlays made
// before it watched, and one shown again with its screen, are not new ones.
class ShownOverlays : public QObject
{
public:
    ShownOverlays()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (qobject_cast<ProgressHud *>(widget))
                m_seen.append(QPointer<QObject>(widget));
        }
        qApp->installEventFilter(this);
    }
    ~ShownOverlays() override { qApp->removeEventFilter(this); }
    ShownOverlays(const ShownOverlays &) = delete;
    ShownOverlays &operator=(const ShownOverlays &) = delete;

    // "toast:<text>" or "progress:<text>", in the order shown, of those over that view.
    QStringList over(const QWidget *view) const
    {
        QStringList out;
        for (const auto &[host, text] : m_shown) {
            if (host == view)
                out << text;
        }
        return out;
    }
    // The texts alone, over any view.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &shown : m_shown)
            out << shown.second.section(QLatin1Char(':'), 1);
        return out;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *hud = qobject_cast<ProgressHud *>(watched);
            if (hud && !m_seen.contains(QPointer<QObject>(hud))) {
                m_seen.append(QPointer<QObject>(hud));
                m_shown.append({hud->parentWidget(),
                    QLatin1String(hud->mode() == ProgressHud::Mode::Text ? "toast:" : "progress:")
                        + hud->labelText()});
            }
        }
        return false;
    }

private:
    // Guarded: a new overlay made where a deleted one was is still new.
    QList<QPointer<QObject>> m_seen;
    QList<std::pair<QPointer<QWidget>, QString>> m_shown;
};
