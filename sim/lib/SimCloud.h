#pragma once

#include "SimOrderedSet.h"
#include "SimPurifier.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>

// What the simulated cloud knows: registered apps, the purifiers and which app each is bound to, the
// outdoor air quality of cities, and the knobs tests turn (failing binds). Shared by the HTTP side and
// the relay; lives in memory only.
class SimCloud : public QObject
{
    Q_OBJECT

public:
    explicit SimCloud(QObject *parent = nullptr);

    // Registration: the same phone id always gets the same 32-character app id.
    struct App
    {
        QString appId;
        QString phoneId;
        QDateTime registeredAt;
        QString password; // the cloud's password field of the app
    };
    // Registers the phone, or finds its earlier registration (then *isNew is false).
    // A seed may give the app id the phone is to get.
    App registerPhone(const QString &phoneId, bool *isNew = nullptr, const QString &presetAppId = QString());
    QList<App> apps() const { return m_apps.values(); }
    // Every app id the cloud knows, registered here or only heard of.
    QStringList knownAppIds() const { return m_bound.keys(); }
    // An app id the cloud hears of for the first time (from a request or the relay) is remembered, and
    // the purifiers marked "bound to every app" are bound to it.
    void noticeApp(const QString &appId);

    // Purifiers, by their 16-character id; the cloud tells them apart by the first 12 characters.
    SimPurifier *addPurifier(const QString &machineId);
    bool removePurifier(const QString &machineId);
    SimPurifier *purifier(const QString &machineId) const; // by its first 12 characters
    QList<SimPurifier *> purifiers() const;
    void setBoundToEveryApp(const QString &machineId, bool every);
    // Bound to the apps the cloud hears of from now on, not to those it knows.
    void setBoundToLaterApps(const QString &machineId);
    bool isBoundToEveryApp(const QString &machineId) const { return m_everyApp.contains(machineId.left(12)); }

    bool bind(const QString &machineId, const QString &appId);
    // A bind the app asked for over HTTP: bound at once, bindingChanged a moment later.
    bool bindByApp(const QString &machineId, const QString &appId);
    static constexpr int kNoticeAfterBindMs = 300;
    bool unbind(const QString &machineId, const QString &appId);
    bool isBound(const QString &machineId, const QString &appId) const;
    // In the order they were bound: the order the list reply and the relay name them in.
    QList<SimPurifier *> boundPurifiers(const QString &appId) const;
    QStringList appsOf(const QString &machineId) const;

    // The next count binds fail with the code (12: the purifier has not reached the cloud yet).
    void failNextBinds(int count, int code = 12);
    // The code the next bind fails with, consuming one, or 0 when it goes through.
    int takeBindFailure();

    struct Aqi
    {
        int aqi = 0;
        QString source;
    };
    void setCityAqi(const QString &city, int aqi, const QString &source = QString());
    bool cityAqi(const QString &city, Aqi *out) const;
    QHash<QString, Aqi> cities() const { return m_aqi; }

    // The purifier whose record bind replies carry (a cloud that answers with another purifier);
    // empty: the one bound.
    QString bindAnswerAs;

    // The place the reverse geocoder names for every position; empty locality = no place found.
    QString geocodedLocality = QStringLiteral("广州市");
    QString geocodedArea = QStringLiteral("广东省");

Q_SIGNALS:
    // A purifier was added; the relay listens to its signals.
    void purifierAdded(SimPurifier *purifier);
    // A purifier was bound to an app (also again, when it already was) or unbound from it.
    void bindingChanged(const QString &machineId, const QString &appId, bool bound);

private:
    bool bind(SimPurifier *purifier, const QString &appId);
    // Bound again, a purifier keeps its place among the app's.
    bool addBinding(SimPurifier *purifier, const QString &appId);

    QHash<QString, App> m_apps; // by phone id
    QMap<QString, SimPurifier *> m_purifiers; // by identity
    // App id -> its purifiers; a purifier leaves every app's set before it is deleted.
    QHash<QString, SimOrderedSet<SimPurifier *>> m_bound;
    SimOrderedSet<QString> m_everyApp; // identities bound to every app
    int m_bindFailures = 0;
    int m_bindFailureCode = 12;
    QHash<QString, Aqi> m_aqi;
};
