/*
 * Checks the small helpers the screens share: colours from text, moving list elements, phone
 * lists, label measuring, frame and selection shortcuts, loading interface files with an owner,
 * the back button, folder sizes and image ratios. Pure functions are run over data tables whose
 * rows spell out the odd inputs, while the others act on real widgets or on files in a temporary
 * folder. The owner test registers its interface file itself, because loading goes by name and the
 * outlets are matched by name as well.
 */
#include "core/ui/NSMutableArrayAdditions.h"
#include "core/ui/UILabelStringFrame.h"
#include "core/ui/UITextFieldExtentRange.h"
#include "core/ui/UIViewZoqkeyboard.h"
#include "core/ui/ViewUtil.h"
#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/NavigationItem.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

class BackScreen : public ViewController
{
    Q_OBJECT
public:
    // Counts the calls, so the test sees that one press gives exactly one call.
    int backs = 0;
    // Q_INVOKABLE puts the method in the meta-object, where it can be called by name without
    // knowing this type.
    Q_INVOKABLE void backButton() { ++backs; }
};

// QVERIFY returns from this helper and not from the test that called it: a file that cannot be
// opened marks the test failed, but the caller goes on. The file is closed when f goes out of
// scope, so its size on disk is right once the call returns.
void writeFile(const QString &path, int bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// An owner with one declared outlet; the file's other outlet lands as a dynamic property.
class OutletOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ImageView *cellIcon MEMBER cellIcon)

public:
    // The MEMBER property makes setProperty("cellIcon", ...) write straight to this field. The
    // property name must equal the ownerOutlet text given to the icon in the test below.
    ImageView *cellIcon = nullptr;
};

} // namespace

class TestUiHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QColor>("expected");
        QColor orange;
        // The hex pair 80 is 128, so green is 128 / 255.
        orange.setRgbF(1.0f, float(128 / 255.0), 0.0f, 0.5f);
        QTest::newRow("spaces, lower case, #") << QStringLiteral(" #ff8000 ") << 0.5 << orange;
        QTest::newRow("six digits alone") << QStringLiteral("ff8000") << 0.5 << orange;
        QTest::newRow("line ends trimmed") << QStringLiteral("\n#FF8000\r\n") << 0.5 << orange;
        // Text without exactly six digits gives plain white, and the alpha passed in is dropped:
        // 0.5 goes in, an opaque colour comes out.
        QTest::newRow("three digits") << QStringLiteral("#fff") << 0.5 << QColor(Qt::white);
        QTest::newRow("seven digits") << QStringLiteral("#ff80001") << 0.5 << QColor(Qt::white);
        QTest::newRow("empty") << QString() << 1.0 << QColor(Qt::white);
        QTest::newRow("white list colour") << QStringLiteral("#FFFFFF") << 1.0 << QColor(255, 255, 255);
        QColor partly;
        // The pairs are zz, 0A and b0: red is 0, green 10 and blue 176.
        partly.setRgbF(0.0f, float(0x0A / 255.0), float(0xB0 / 255.0), 1.0f);
        QTest::newRow("a pair without hex digits gives 0") << QStringLiteral("zz0Ab0") << 1.0 << partly;
        QColor half;
        // Reading 8G stops at the G and leaves 8, not 0x80, so red is 8 / 255.
        half.setRgbF(float(8 / 255.0), 0.0f, 0.0f, 1.0f);
        QTest::newRow("a pair read up to its first non-digit") << QStringLiteral("8G0000") << 1.0 << half;
    }

    void colorFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, alpha);
        QFETCH(QColor, expected);
        const QColor c = ViewUtil::colorWithHexString(text, alpha);
        // rgba() brings both colours to eight bits a channel, so small differences in float
        // arithmetic do not fail a row.
        QCOMPARE(c.rgba(), expected.rgba());
        QVERIFY(qAbs(c.alphaF() - expected.alphaF()) < 0.01);
    }

    void moveElement_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // The target counts in the list after the element was taken out: without a the list is b,
        // c, and index 2 is its end.
        QTest::newRow("0 to 2") << 0 << 2 << QStringList {"b", "c", "a"};
        QTest::newRow("2 to 0") << 2 << 0 << QStringList {"c", "a", "b"};
        // A target equal to the old size, 3, is still taken and appends; 4 in a later row leaves
        // the list as it was.
        QTest::newRow("0 to 3 appends") << 0 << 3 << QStringList {"b", "c", "a"};
        QTest::newRow("1 to 0") << 1 << 0 << QStringList {"b", "a", "c"};
        QTest::newRow("from past the end") << 3 << 0 << QStringList {"a", "b", "c"};
        QTest::newRow("to past the end") << 1 << 4 << QStringList {"a", "b", "c"};
        QTest::newRow("same place") << 1 << 1 << QStringList {"a", "b", "c"};
    }

    void moveElement()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        QStringList list {"a", "b", "c"};
        // Changes the list in place; an index out of range must leave it untouched.
        moveObjectFromIndex(list, from, to);
        QCOMPARE(list, expected);
    }

    void phoneLists_data()
    {
        // The optional keeps no text apart from empty text, though both give no list at all rather
        // than an empty one.
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QStringList>>("numbers");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << std::optional<QString>() << std::optional<QStringList>() << QString();
        QTest::newRow("empty") << std::optional<QString>(QString()) << std::optional<QStringList>()
                               << QString();
        QTest::newRow("one") << std::optional<QString>(QStringLiteral("400-000"))
                             << std::optional<QStringList>(QStringList {"400-000"})
                             << QStringLiteral("400-000");
        // Two hash signs part the numbers in the stored text, and a comma joins them for display.
        QTest::newRow("two") << std::optional<QString>(QStringLiteral("1##2"))
                             << std::optional<QStringList>(QStringList {"1", "2"}) << QStringLiteral("1,2");
    }

    void phoneLists()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QStringList>, numbers);
        QFETCH(QString, joined);
        QCOMPARE(ViewUtil::getPhoneNumbers(text), numbers);
        // Fed with the expected list and not with the result above, so each direction is checked
        // by itself. No list gives an empty string.
        QCOMPARE(ViewUtil::phoneArrayToString(numbers), joined);
    }

    void measuringALabel()
    {
        Label label;
        label.setFont(Font::systemFont(16));
        // Without text the size is zero in both directions, not one line high.
        QCOMPARE(boundingRectWithSize(&label, QSizeF(200, 1000)), QSizeF(0, 0));
        label.setText(QStringLiteral("一段很长很长的说明文字，会在两百点宽的地方换行，然后继续往下写"));
        // Some 31 characters of 16 pixels come to about 500, so at 2000 wide the text stays on one
        // line and gives the height of a line.
        const QSizeF one = boundingRectWithSize(&label, QSizeF(2000, 1000));
        const QSizeF wrapped = boundingRectWithSize(&label, QSizeF(200, 1000));
        QVERIFY(wrapped.width() <= 200);
        // At least two lines are needed at 200 wide; the 1 allows for rounding of the heights.
        QVERIFY(wrapped.height() >= 2 * one.height() - 1);
    }

    void frameShortcutsKeepTheRest()
    {
        View view(QRectF(10, 20, 100, 50));
        Zoqkeyboard::setY(&view, 70);
        QCOMPARE(view.frame(), QRectF(10, 70, 100, 50));
        Zoqkeyboard::setWidth(&view, 40);
        QCOMPARE(view.frame(), QRectF(10, 70, 40, 50));
        Zoqkeyboard::setCenterX(&view, 100);
        // The width stays 40, so a centre at 100 puts the left edge at 100 - 40 / 2 = 80.
        QCOMPARE(view.frame(), QRectF(80, 70, 40, 50));
        // Top 70 plus half the height of 50.
        QCOMPARE(Zoqkeyboard::centerY(&view), 95.0);
        Zoqkeyboard::setOrigin(&view, QPointF(0, 0));
        QCOMPARE(Zoqkeyboard::size(&view), QSizeF(40, 50));
        QCOMPARE(Zoqkeyboard::height(&view), 50.0);
    }

    void selectionAsARange()
    {
        TextField field;
        field.setText(QStringLiteral("abcdef"));
        // The pair is a start and a length: three characters from index 2 are c, d and e.
        ExtentRange::setSelectedRange(&field, {2, 3});
        QCOMPARE(ExtentRange::selectedRange(&field), (ExtentRange::Range {2, 3}));
        QCOMPARE(field.lineEdit()->selectedText(), QStringLiteral("cde"));
        // An empty range is a caret and must keep its place. QLineEdit::selectionStart() gives -1
        // when nothing is selected, so the start cannot come from there.
        ExtentRange::setSelectedRange(&field, {4, 0});
        QCOMPARE(ExtentRange::selectedRange(&field), (ExtentRange::Range {4, 0}));
    }

    // A cell file's outlets to its owner reach the owner it is loaded with, declared or not.
    void interfaceFileWiresItsOwner()
    {
        // The static makes the registration run once in the process, however often the test
        // function is called.
        static const bool registered = [] {
            InterfaceFile::registerFile(QStringLiteral("OwnerOutletCell"), [](QWidget *root) {
                auto *icon = new ImageView(root);
                icon->setObjectName(QStringLiteral("myImageView"));
                icon->setProperty("ownerOutlet", QStringLiteral("cellIcon"));
                // This label has no object name, so ownerOutlet is the one name by which it can
                // reach the owner.
                auto *label = new Label(root);
                label->setProperty("ownerOutlet", QStringLiteral("cellLabel"));
            });
            return true;
        }();
        QVERIFY(registered);
        OutletOwner owner;
        std::unique_ptr<View> root(ViewUtil::loadXIBLayout(&owner, QStringLiteral("OwnerOutletCell")));
        QVERIFY(root);
        QVERIFY(owner.cellIcon);
        QCOMPARE(owner.cellIcon, root->findChild<ImageView *>(QStringLiteral("myImageView")));
        // OutletOwner declares no cellLabel, so the label arrives as a dynamic property, stored as
        // a plain QObject pointer.
        QCOMPARE(owner.property("cellLabel").value<QObject *>(), root->findChild<Label *>());
        // Loaded without one, nobody's outlets are touched.
        std::unique_ptr<View> plain(InterfaceFile::load(QStringLiteral("OwnerOutletCell")));
        // The icon still belongs to the first root; the second load made its own and left the
        // owner alone.
        QCOMPARE(owner.cellIcon, root->findChild<ImageView *>(QStringLiteral("myImageView")));
    }

    void interfaceFileNeedsAnOwner()
    {
        // Null comes back for a missing owner, and below also for an owner with a name nobody
        // registered.
        QVERIFY(!ViewUtil::loadXIBLayout(nullptr, QStringLiteral("ListMachineCell")));
        QObject owner;
        QVERIFY(!ViewUtil::loadXIBLayout(&owner, QStringLiteral("NoSuchInterfaceFile")));
    }

    void backButtonCallsTheScreen()
    {
        BackScreen screen;
        Button *button = ViewUtil::createCustomBackButton(&screen);
        QCOMPARE(button->frame(), QRectF(0, 0, 50, 30));
        QCOMPARE(button->title(), QStringLiteral("返回"));
        QCOMPARE(screen.navigationItem()->leftBarButtonItem()->customView(), button);
        // The signal is emitted directly, so neither the screen nor the button has to be shown.
        Q_EMIT button->touchUpInside();
        QCOMPARE(screen.backs, 1);
    }

    void folderSizes()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("a/b"));
        writeFile(dir.filePath(QStringLiteral("top.bin")), 10);
        writeFile(dir.filePath(QStringLiteral("a/b/deep.bin")), 32);
        QCOMPARE(ViewUtil::fileSizeAtPath(dir.filePath(QStringLiteral("top.bin"))), qint64(10));
        QCOMPARE(ViewUtil::fileSizeAtPath(dir.filePath(QStringLiteral("missing"))), qint64(0));
        // Every path below counts, the folders' own entries too, at any depth.
        const qint64 folders = QFileInfo(dir.filePath(QStringLiteral("a"))).size()
            + QFileInfo(dir.filePath(QStringLiteral("a/b"))).size();
        // Folder entries differ in size between file systems, so they are measured rather than
        // written as numbers. The top folder's own entry is not in the sum: 10 + 32 + the entries
        // of a and a/b.
        QCOMPARE(ViewUtil::folderSizeAtPath2(dir.path()), 10 + 32 + folders);
        QCOMPARE(ViewUtil::folderSizeAtPath2(dir.filePath(QStringLiteral("nowhere"))), qint64(0));
        ViewUtil::deleteFolderFileAtPath(dir.path());
        // Deleting empties the folder but leaves the folder itself; the next line counts hidden
        // entries too.
        QVERIFY(QDir(dir.path()).exists());
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void ratios()
    {
        // Each helper keeps the 640:320 ratio: 320 wide gives 320 * 320 / 640 = 160 high, and 100
        // high gives 100 * 640 / 320 = 200 wide.
        QCOMPARE(ViewUtil::getImageRatioHeight(QSizeF(640, 320), 320), 160.0f);
        QCOMPARE(ViewUtil::getImageRatioWidth(QSizeF(640, 320), 100), 200.0f);
        const Image dot = ViewUtil::createImageWithColor(Qt::red);
        QCOMPARE(dot.size(), QSizeF(1, 1));
        // At scale 1.0 the one-point image is a single pixel.
        QCOMPARE(dot.toImage(1.0).pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_MAIN(TestUiHelpers)
#include "tst_uihelpers.moc"
