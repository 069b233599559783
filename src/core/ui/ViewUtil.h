#pragma once

#include "platform/Image.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class AlertView;
class Button;
class QObject;
class QWidget;
class TabBarController;
class View;
class ViewController;

// Stateless helpers of the screens: interface files, colours, images, overlays, files and phone lists.
class ViewUtil
{
public:
    // The first top-level view of the interface file of that name, loaded with that owner (the
    // file's outlets to its owner are set, InterfaceFile::load); none when `owner` is none (nothing
    // is loaded then) or no such file is registered.
    static View *loadXIBLayout(QObject *owner, const QString &name);
    // A 50 x 30 back button ("返回") that becomes the screen's left bar item; a tap calls the screen's
    // invokable `backButton()`.
    static Button *createCustomBackButton(ViewController *screen);
    // An alert without title or buttons holding a spinning indicator, shown and returned.
    static AlertView *showProgressDialog(const QString &text);
    static Image createImageWithColor(const QColor &color);
    static QColor colorWithHexString(const QString &text, double alpha);
    // The value of `key` in the bundle's "strings" property list.
    static QVariant getMainBundleString(const QString &key);

    static void showAlertLoadView(QWidget *view);
    static void showAlertLoadView(const QString &text, QWidget *viewToUse);
    static void dismissAlertLoadView();

    static void setTabBarItemsFont(TabBarController *controller);

    static qint64 fileSizeAtPath(const QString &path);
    static qint64 folderSizeAtPath2(const QString &path);
    static void deleteFolderFileAtPath(const QString &path);
    static QString cacheDirectoryPath();

    static std::optional<QStringList> getPhoneNumbers(const std::optional<QString> &text);
    static QString phoneArrayToString(const std::optional<QStringList> &list);
    static std::optional<QVariant> getPlistFileData(const QString &name);

    static float getImageRatioHeight(const QSizeF &size, float fixedWidth);
    static float getImageRatioWidth(const QSizeF &size, float fixedHeight);

    // --- The phone id (ViewUtilPhone.cpp) ---

    // Before system 6 the older device identifier; from 6 on the vendor identifier as 32 upper-case
    // hexadecimal digits without "-". The same on every launch of one install.
    static QString getPhoneUUID();
};
