/*
 * Gathers static helpers for views, colours, bundled property lists, cache files and phone number
 * texts. The loading indicator functions share one pointer, loadView(), so that a new indicator
 * replaces the previous one and dismissAlertLoadView() needs no argument. The other helpers keep
 * no state between calls and mostly answer bad input with a neutral value, such as white, 0 or an
 * empty optional.
 */
#include "core/ui/ViewUtil.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/AlertView.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/PropertyList.h"
#include "platform/TabBarController.h"
#include "platform/View.h"
#include "platform/ViewController.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Returned by reference so that callers can also replace it. The weak pointer turns null by itself
// once the indicator is deleted.
QPointer<ProgressHud> &loadView()
{
    static QPointer<ProgressHud> current;
    return current;
}

// A pair of characters read as a hexadecimal number; no hexadecimal digits at its start gives 0.
int hexPair(const QString &pair)
{
    // Expects upper case, which colorWithHexString() provides. "7F" gives 7 * 16 + 15 = 127; "1G"
    // stops at the G and gives 1.
    int value = 0;
    for (QChar c : pair) {
        const int digit = QString(c).toInt(nullptr, 16);
        const bool isDigit = c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!isDigit)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

View *ViewUtil::loadXIBLayout(QObject *owner, const QString &name)
{
    if (!owner)
        return nullptr;
    return InterfaceFile::load(name, owner);
}

Button *ViewUtil::createCustomBackButton(ViewController *screen)
{
    auto *button = new Button(QRectF(0, 0, 50, 30));
    button->setBackgroundImage(Bundle::imageNamed(QStringLiteral("btn_back_normal")));
    button->setBackgroundImage(Bundle::imageNamed(QStringLiteral("btn_back_press")), Button::Highlighted);
    button->setTitle(QStringLiteral("返回"));
    button->setTitleColor(Qt::white);
    button->setFont(Font::boldSystemFont(13));
    if (screen) {
        // The screen needs an invokable method or slot named backButton; it is found by name at
        // run time, so renaming it breaks the button without a compile error. Without a screen the
        // button is returned unconnected.
        QPointer<ViewController> target = screen;
        QObject::connect(button, &Button::touchUpInside, screen, [target] {
            if (target)
                QMetaObject::invokeMethod(target, "backButton");
        });
        screen->navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
    }
    return button;
}

AlertView *ViewUtil::showProgressDialog(const QString &text)
{
    // The delegate is this class itself, which answers nothing.
    auto *alert = new AlertView(QString(), text, nullptr);
    auto *indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::White, alert);
    indicator->setFrame(QRectF(120, 48, 37, 37));
    indicator->startAnimating();
    alert->show();
    // Nothing here closes the alert again; the caller needs the pointer for that.
    return alert;
}

Image ViewUtil::createImageWithColor(const QColor &color)
{
    return Image::filled(color, QSizeF(1, 1));
}

// "#FF8000" becomes red 1.0, green 128 / 255 and blue 0. A text of the wrong length gives opaque
// white, whatever alpha was passed. Wrong digits are not rejected: "GG0000" reads as black.
QColor ViewUtil::colorWithHexString(const QString &text, double alpha)
{
    QString s = text.trimmed().toUpper();
    // Checked before the # is removed, so "#12345" passes here and is caught by the second length
    // check.
    if (s.size() < 6)
        return Qt::white;
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() != 6)
        return Qt::white;
    QColor color;
    color.setRgbF(float(hexPair(s.mid(0, 2)) / 255.0), float(hexPair(s.mid(2, 2)) / 255.0),
        float(hexPair(s.mid(4, 2)) / 255.0), float(alpha));
    return color;
}

// A missing file, an unreadable one and an unknown key all give an invalid QVariant; callers
// cannot tell them apart.
QVariant ViewUtil::getMainBundleString(const QString &key)
{
    const QString path = Bundle::pathForResource(QStringLiteral("strings"), QStringLiteral("plist"));
    if (path.isEmpty())
        return QVariant();
    const auto list = PropertyList::read(path);
    return list ? list->toMap().value(key) : QVariant();
}

void ViewUtil::showAlertLoadView(QWidget *view)
{
    if (!view)
        return;
    // The earlier indicator goes first, even if it sits on another view; otherwise the pointer
    // would move on and nothing here could dismiss it.
    if (loadView())
        loadView()->hide(false);
    auto *hud = new ProgressHud(view);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setLabelText(QStringLiteral("正在加载中..."));
    hud->setMinSize(QSizeF(90, 0));
    hud->show(true);
    loadView() = hud;
}

void ViewUtil::showAlertLoadView(const QString &text, QWidget *viewToUse)
{
    if (!viewToUse)
        return;
    if (loadView())
        loadView()->hide(false);
    auto *hud = new ProgressHud(viewToUse);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setLabelText(text);
    // Measured with practically unlimited width, so the text counts as one line unless it contains
    // breaks, and the box becomes at least that wide.
    const QSizeF size = Label::measure(text, Font::systemFont(Font::systemFontSize()), QSizeF(9999, 9999));
    hud->setMinSize(QSizeF(size.width(), 0));
    hud->show(true);
    loadView() = hud;
}

// Hides the tracked indicator, whichever overload made it; with none showing it does nothing.
void ViewUtil::dismissAlertLoadView()
{
    if (loadView())
        loadView()->hide(false);
    loadView() = nullptr;
}

void ViewUtil::setTabBarItemsFont(TabBarController *controller)
{
    if (!controller)
        return;
    for (TabBarItem *item : controller->tabBar()->items())
        item->setTitleFont(Font::boldSystemFont(13), TabBarItem::Normal);
}

// QFileInfo follows links, so a link counts with its target's size and a broken one as 0.
qint64 ViewUtil::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

qint64 ViewUtil::folderSizeAtPath2(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return 0;
    qint64 total = 0;
    // Hidden and system entries are included, which the default filter would leave out. Subfolders
    // are entries too and add the size the system reports for them.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        total += fileSizeAtPath(it.next());
    return total;
}

// Empties the folder but keeps the folder itself. The entries are listed before the first
// deletion, and a failure is logged without stopping the rest.
void ViewUtil::deleteFolderFileAtPath(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A link is removed itself, never followed out of the folder.
        const bool ok = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                            : QFile::remove(entry.filePath());
        if (ok)
            Log::write(QStringLiteral("delete ") + entry.filePath() + QStringLiteral(" ok"));
        else
            Log::warn(QStringLiteral("delete ") + entry.filePath() + QStringLiteral(" failed"));
    }
}

QString ViewUtil::cacheDirectoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

// "123##456" gives two numbers, and text without the separator gives a list of one. Empty parts
// are kept: "123##" yields "123" and an empty entry.
std::optional<QStringList> ViewUtil::getPhoneNumbers(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (text->contains(QStringLiteral("##")))
        return text->split(QStringLiteral("##"));
    return QStringList {*text};
}

// Joins with commas, not with the ## that getPhoneNumbers() splits at, so the result cannot be fed
// back to it.
QString ViewUtil::phoneArrayToString(const std::optional<QStringList> &list)
{
    if (!list || list->isEmpty())
        return QString(QLatin1String(""));
    return list->join(QLatin1Char(','));
}

// Unlike getMainBundleString(), this lets the caller tell a missing file from a value that was
// read.
std::optional<QVariant> ViewUtil::getPlistFileData(const QString &name)
{
    const QString path = Bundle::pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return std::nullopt;
    return PropertyList::read(path);
}

// A 200 x 100 image at width 50 gets height 25. The size must have a nonzero width, as it is the
// divisor.
float ViewUtil::getImageRatioHeight(const QSizeF &size, float fixedWidth)
{
    return float(double(fixedWidth) / size.width() * size.height());
}

// The counterpart for a given height: 200 x 100 at height 50 gets width 100. Here the height must
// not be zero.
float ViewUtil::getImageRatioWidth(const QSizeF &size, float fixedHeight)
{
    return float(double(fixedHeight) / size.height() * size.width());
}
