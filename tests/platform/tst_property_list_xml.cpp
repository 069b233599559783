// The XML form of property lists is read by a reader of our own; the property-list library reads
// the binary form. Each XML list here is read both ways: by the reader, and by the library
// behind the bounds check (its tree turned to the binary form and read back through the
// library's path), and the two must agree, but for the few forms the reader refuses on purpose.
#include "platform/PropertyList.h"
#include "platform/PropertyListBounds.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <limits>
#include <plist/plist.h>

namespace {

// Both ways of reading use these same limits, so a disagreement between them cannot come from
// different bounds.
const PropertyListBounds::Limits &kLimits = PropertyListBounds::kBundle;

// What the library makes of `xml` where the bounds check lets it by.
std::optional<QVariant> libraryRead(const QByteArray &xml)
{
    // A list over the bounds counts as refused by the library, just as the reader would refuse it.
    if (!PropertyList::takes(xml, kLimits))
        return std::nullopt;
    // Starts as null because a failed parse is recognised by the root still being null afterwards.
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return std::nullopt;
    char *binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    // The bytes are copied before the library's buffer is released. The tree can be freed earlier,
    // as the binary form is a buffer of its own.
    const QByteArray bytes(binary, qsizetype(length));
    plist_to_bin_free(binary);
    // Going through the binary form lets the same fromData() make the QVariants, so both results
    // use the same types and can be compared directly.
    return PropertyList::fromData(bytes, kLimits);
}

QByteArray inPlist(const QByteArray &body)
{
    // The body is inserted as it stands, with no escaping or checking, so rows can pass broken
    // markup. Rows that need something after the closing plist tag append it to the result.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
           "1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

QString describe(const std::optional<QVariant> &value)
{
    // Tells a refusal apart from a value that merely prints as empty, so a failure message shows
    // which side refused.
    if (!value)
        return QStringLiteral("refused");
    QString out;
    QDebug(&out) << *value;
    return out.left(400);
}

// What the reader makes of a list beside the library.
constexpr int Same = 0; // it reads what the library reads, or refuses what the library refuses
constexpr int RefusedHere = 1; // it refuses a form the library reads
constexpr int ReadHere = 2; // it reads a form the library refuses

} // namespace

// Checks the XML reader against the library's reading of the same bytes, then against the writer,
// then against the bounds check. Most of the weight is in one table whose outcome column says
// whether the two readers agree or which one refuses. Separate tests cover a large real list,
// values written and read back, lists placed exactly at and just past each bound, and a form where
// the reader's result must differ from the library's.
class TestPropertyListXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheLibrary_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // An outcome of Same only demands agreement: it holds when both read equal values and also
        // when both refuse, so a row does not tell which of the two happened.
        QTest::addColumn<int>("outcome");

        // What the app's writers write: declaration, DOCTYPE, tabs and newlines, the entities.
        QTest::newRow("a list entry as written") << inPlist("<array>\n\t<dict>\n\t\t<key>machine_id</key>\n"
                                                            "\t\t<string>AAAABBBBCCCC1111</string>\n\t\t<key>"
                                                            "machine_name</key>\n\t\t<string>&amp;&lt;&gt; "
                                                            "客厅</string>\n\t</dict>\n</array>")
                                                 << Same;
        // Covers each element type in one dictionary; AAEC is base64 for the bytes 0, 1 and 2.
        QTest::newRow("every kind of value")
            << inPlist("<dict><key>s</key><string>x</string><key>i</key><integer>42</integer>"
                       "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
                       "<key>d</key><data>AAEC</data><key>date</key><date>2020-05-06T07:08:09Z</date>"
                       "<key>a</key><array><integer>1</integer><dict/></array></dict>")
            << Same;
        QTest::newRow("a text at the root") << inPlist("<string>x</string>") << Same;
        QTest::newRow("an empty dictionary at the root") << inPlist("<dict/>") << Same;
        QTest::newRow("an empty array at the root") << inPlist("<array></array>") << Same;
        QTest::newRow("no declaration") << QByteArray("<plist><string>x</string></plist>") << Same;
        QTest::newRow("whitespace before the declaration")
            << QByteArray("\n  <?xml version=\"1.0\"?><plist><string>x</string></plist>") << Same;

        // Standard XML the app does not write.
        QTest::newRow("comments everywhere")
            << QByteArray("<!-- a --><?xml-stylesheet href=\"x\"?><plist><!-- b --><array><!-- c --><string>a"
                          "<!-- d -->b</string><!-- e --></array><!-- f --></plist><!-- g -->\n")
            << Same;
        // Markup inside CDATA is plain text: by XML's rules this reads a<b>&amp;</b>c, with the
        // entity left undecoded.
        QTest::newRow("CDATA") << inPlist("<array><string>a<![CDATA[<b>&amp;</b>]]>c</string></array>")
                               << Same;
        QTest::newRow("self-closing texts and keys")
            << inPlist("<dict><key>s</key><string/><key>d</key><data/><key>a</key><array/></dict>") << Same;
        QTest::newRow("an empty key") << inPlist("<dict><key></key><string>x</string></dict>") << Same;
        // The library refuses an empty key written self-closing, the way an XML writer may write it.
        QTest::newRow("a self-closing key") << inPlist("<dict><key/><string>x</string></dict>") << ReadHere;
        QTest::newRow("quote and apostrophe entities") << inPlist("<string>&quot;&apos;</string>") << Same;
        // By XML's rules these are A, 中, an emoji and B. The emoji lies above U+FFFF and takes two
        // UTF-16 units in a QString, and leading zeros do not change a reference's value.
        QTest::newRow("character references in a text")
            << inPlist("<string>&#65;&#x4e2d;&#x1F600;&#0000066;</string>") << Same;
        QTest::newRow("whitespace in texts kept") << inPlist("<string> a\n\tb </string>") << Same;
        QTest::newRow("whitespace around numbers")
            << inPlist("<array><integer> 7 </integer><real>\n1.5\n</real></array>") << Same;
        // The last number, 2^64 - 1, is above the signed range, so the row also pins how the two
        // sides map unsigned values to the type they return.
        QTest::newRow("integers at their bounds") << inPlist(
            "<array><integer>0</integer><integer>-1</integer><integer>9223372036854775807</integer>"
            "<integer>-9223372036854775808</integer><integer>18446744073709551615</integer></array>")
                                                  << Same;
        QTest::newRow("a hexadecimal integer") << inPlist("<integer>0x1F</integer>") << Same;
        // The fourth number is the negative double closest to zero that still has full precision.
        // The last has no decimal point, yet its element makes it a real, not an integer.
        QTest::newRow("reals") << inPlist("<array><real>-0.0</real><real>1e300</real><real>0.1</real>"
                                          "<real>-2.2250738585072014e-308</real><real>5</real></array>")
                               << Same;
        QTest::newRow("integers with a sign")
            << inPlist("<array><integer>+5</integer><integer>-0</integer></array>") << Same;
        QTest::newRow("reals in other notations")
            << inPlist("<array><real>1.</real><real>.5</real><real>1E5</real><real>-1e-5</real></array>")
            << Same;
        // Only infinities are listed: a NaN is not equal to itself, so the comparison would fail
        // even if both sides read one.
        QTest::newRow("reals that are not finite")
            << inPlist("<array><real>inf</real><real>-inf</real></array>") << Same;
        QTest::newRow("a date with fractions of a second")
            << inPlist("<date>2020-05-06T07:08:09.5Z</date>") << Same;
        // Stored dates count from 2001, so this one lies 31622401 seconds before zero: the 366
        // days of 2000 and one second.
        QTest::newRow("a date before the epoch") << inPlist("<date>1999-12-31T23:59:59Z</date>") << Same;
        QTest::newRow("a value without the plist element")
            << QByteArray("<array><string>x</string></array>") << Same;
        // XML allows only the small x in a hexadecimal reference, so this form tests leniency, and
        // both sides must show the same.
        QTest::newRow("a hexadecimal reference with a capital X")
            << inPlist("<string>&#X41;</string>") << Same;
        QTest::newRow("true and false with end tags")
            << inPlist("<array><true></true><false></false></array>") << Same;
        // The line breaks and tabs fall between base64 groups; without them the ten bytes 0 to 9
        // remain, the last group carrying two padding characters.
        QTest::newRow("data over lines") << inPlist("<data>\n\tAAECAwQF\n\tBgcICQ==\n</data>") << Same;
        QTest::newRow("a later key replaces an earlier one")
            << inPlist("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>") << Same;
        // A scan for the first '>' would end the tag inside the quotes and leave a stray quote as
        // text.
        QTest::newRow("a '>' in a quoted attribute")
            << QByteArray("<plist version=\">\"><true/></plist>") << Same;
        QTest::newRow("end tags with whitespace") << inPlist("<array ><string>x</string ></array\n>") << Same;

        // Malformed lists.
        QTest::newRow("not a list") << QByteArray("not a list") << Same;
        QTest::newRow("empty") << QByteArray() << Same;
        // The input ends in the middle of a key, with four elements still open, so the scan for
        // the next '<' finds nothing.
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><plist><array><dict><key>machine_id")
                                   << Same;
        QTest::newRow("an unclosed array") << inPlist("<array><string>x</string>") << Same;
        QTest::newRow("an unclosed text") << inPlist("<array><string>x</array>") << Same;
        QTest::newRow("mismatched end tag") << inPlist("<array><string>x</string></dict>") << Same;
        QTest::newRow("an end tag without a start") << inPlist("<string>x</string></array>") << Same;
        QTest::newRow("a value without a key") << inPlist("<dict><string>a</string></dict>") << Same;
        QTest::newRow("two keys in a row")
            << inPlist("<dict><key>a</key><key>b</key><string>x</string></dict>") << Same;
        QTest::newRow("an unknown element") << inPlist("<array><thing/></array>") << Same;
        QTest::newRow("an element in a text") << inPlist("<string>a<b/>c</string>") << Same;
        QTest::newRow("an unclosed comment") << inPlist("<array><!-- x</array>") << Same;
        QTest::newRow("an unclosed CDATA section") << inPlist("<string><![CDATA[x</string>") << Same;
        QTest::newRow("an empty plist") << QByteArray("<plist></plist>") << Same;
        QTest::newRow("a self-closing plist") << QByteArray("<plist/>") << Same;
        // U+0000 is no XML character, even by reference, and a C string would end there.
        QTest::newRow("a reference to U+0000") << inPlist("<string>a&#0;b</string>") << Same;
        QTest::newRow("a hexadecimal reference to U+0000 in a key")
            << inPlist("<dict><key>a&#x00;</key><string>b</string></dict>") << Same;
        QTest::newRow("CDATA outside a text") << inPlist("<array><![CDATA[x]]></array>") << Same;
        QTest::newRow("a processing instruction in a text") << inPlist("<string>a<?x y?>b</string>") << Same;
        // The subset declares the entity that the text then uses, so accepting the DOCTYPE alone
        // would not be enough to read this text.
        QTest::newRow("a DOCTYPE with an internal subset")
            << QByteArray("<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><string>&a;</string></plist>") << Same;
        QTest::newRow("a tag that does not end") << QByteArray("<plist><string x=\"a>") << Same;
        QTest::newRow("text outside elements") << inPlist("<array>x<string>a</string></array>") << Same;
        // The entity comes from HTML; XML itself predefines just amp, lt, gt, quot and apos.
        QTest::newRow("an unknown entity") << inPlist("<string>&nbsp;</string>") << Same;
        QTest::newRow("a '&' alone") << inPlist("<string>a & b</string>") << Same;
        // The length of 20 is passed because the literal contains a zero byte; without it the
        // array would stop after nine bytes, right behind the 'a'.
        QTest::newRow("U+0000 in a text") << inPlist(QByteArray("<string>a\0b</string>", 20)) << Same;

        // Forms the library takes (or reads as something else) that are no property list: the
        // reader refuses them.
        QTest::newRow("a key without a value") << inPlist("<dict><key>a</key></dict>") << RefusedHere;
        // The + binds tighter than <<, so the extra text joins the document before the row
        // receives it. It stands after the closing plist tag.
        QTest::newRow("text after the list") << inPlist("<string>a</string>") + "garbage" << RefusedHere;
        QTest::newRow("a second value") << inPlist("<string>a</string><string>b</string>") << RefusedHere;
        QTest::newRow("values after an empty root") << inPlist("<array/><string>b</string>") << RefusedHere;
        QTest::newRow("a key in an array") << inPlist("<array><key>a</key></array>") << RefusedHere;
        QTest::newRow("a plist element in an array")
            << inPlist("<array><plist><true/></plist></array>") << RefusedHere;
        QTest::newRow("two plist elements") << inPlist("<true/>") + "<plist><true/></plist>" << RefusedHere;
        // A DOCTYPE belongs in front of the root element; here a second one follows the finished
        // list.
        QTest::newRow("a DOCTYPE after the value") << inPlist("<true/>") + "<!DOCTYPE plist>" << RefusedHere;
        // The library reads it as octal.
        QTest::newRow("an integer with a leading zero") << inPlist("<integer>010</integer>") << RefusedHere;
        QTest::newRow("an integer that is no number") << inPlist("<integer>abc</integer>") << RefusedHere;
        QTest::newRow("an integer with trailing letters")
            << inPlist("<integer>12abc</integer>") << RefusedHere;
        QTest::newRow("an empty integer") << inPlist("<integer></integer>") << RefusedHere;
        // This is 2^64, one more than the largest number in the row for integers at their bounds.
        QTest::newRow("an integer past 64 bits")
            << inPlist("<integer>18446744073709551616</integer>") << RefusedHere;
        QTest::newRow("a real that is no number") << inPlist("<real>x</real>") << RefusedHere;
        QTest::newRow("a date that is no date") << inPlist("<date>yesterday</date>") << RefusedHere;
        QTest::newRow("data that is no base64") << inPlist("<data>!!!!</data>") << RefusedHere;
    }
    void readsAsTheLibrary()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, outcome);
        const std::optional<QVariant> read = PropertyList::fromData(xml, kLimits);
        const std::optional<QVariant> library = libraryRead(xml);
        const QString both = describe(read) + QStringLiteral(" / the library: ") + describe(library);
        // Two empty optionals are equal, so Same covers a shared refusal. The other outcomes
        // require exactly one side to have a value: for ReadHere the reader must succeed and the
        // library refuse, for RefusedHere the reverse.
        if (outcome == Same)
            QVERIFY2(read == library, qPrintable(both));
        else
            QVERIFY2(bool(read) == (outcome == ReadHere) && bool(library) == (outcome == RefusedHere),
                qPrintable(both));
    }

    // The bundle's list of weather cities.
    void readsTheBundleAsTheLibrary()
    {
        // The path comes from the environment. If the variable is unset it starts at /resources,
        // and the test stops at the open check below.
        QFile cities(qEnvironmentVariable("PURIFIER_SOURCE_DIR")
            + QStringLiteral("/resources/plist/weather_city.plist"));
        QVERIFY(cities.open(QIODevice::ReadOnly));
        const QByteArray xml = cities.readAll();
        const std::optional<QVariant> read = PropertyList::fromData(xml, kLimits);
        // Without the size check the comparison below would also pass if both sides refused the
        // file or returned an empty list.
        QVERIFY(read && read->toList().size() > 100);
        QCOMPARE(read, libraryRead(xml));
    }

    // Every value the app writes reads back as it was written.
    void readsBackWhatIsWritten_data()
    {
        QTest::addColumn<QVariant>("value");
        // The second text only looks like references and must come back character for character;
        // the third holds the marks that open and close comments and CDATA.
        QTest::newRow("texts with markup characters")
            << QVariant(QVariantList {QStringLiteral("a & b < c > d \" e ' f"), QStringLiteral("&amp;&#65;"),
                   QStringLiteral("]]><!-- x --><![CDATA[")});
        QTest::newRow("texts with whitespace and control characters")
            << QVariant(QVariantList {QStringLiteral(" \t\r\n "), QString(), QStringLiteral("\x01\x1f\x7f")});
        QTest::newRow("texts beyond ASCII")
            << QVariant(QVariantList {QStringLiteral("客厅净化器"), QString::fromUcs4(U"\U0001F600")});
        // The values are plain ints while the reader gives 64-bit integers; the comparison accepts
        // that because QVariant's == converts between number types.
        QTest::newRow("keys") << QVariant(QVariantMap {{QString(), 1}, {QStringLiteral("&<>"), 2},
            {QStringLiteral(" k "), 3}, {QStringLiteral("键"), 4}});
        QTest::newRow("integers") << QVariant(QVariantList {qint64(0), qint64(-1), qint64(42),
            std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()});
        // 5e-324 is the smallest positive double, so it is lost as soon as too few digits or a
        // rounding to zero creep in.
        QTest::newRow("reals") << QVariant(QVariantList {0.1, -2.5, 1e300, 5e-324, -0.0, 1.0 / 3,
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
        QTest::newRow("booleans, data and dates")
            << QVariant(QVariantList {true, false, QByteArray(), QByteArray("\0\xff\x01", 3),
                   QByteArray(1000, 'x'), QDateTime(QDate(2026, 12, 19), QTime(3, 21, 29), QTimeZone::utc()),
                   QDateTime(QDate(1990, 1, 1), QTime(0, 0), QTimeZone::utc())});
        // Texts repeated under a key are read once and shared: each one read must still be its own.
        QVariantList entries;
        // Neighbours made to be confused: "icon_" is a prefix of "icon_1", which is a prefix of
        // "icon_10". The text "<" is written as &lt;, the very characters of another text in the
        // list. The last two differ only in length, 200 against 201.
        const QStringList texts {QStringLiteral("icon_1"), QStringLiteral("icon_2"), QStringLiteral("icon_1"),
            QStringLiteral("icon_"), QStringLiteral("icon_10"), QString(), QStringLiteral("&lt;"),
            QStringLiteral("<"), QStringLiteral("客厅"), QStringLiteral("客厅"),
            QStringLiteral("x").repeated(200), QStringLiteral("x").repeated(201)};
        for (const QString &text : texts)
            entries.append(
                QVariantMap {{QStringLiteral("icon"), text}, {QStringLiteral("name"), text.left(3)}});
        for (int n = 0; n < 20; ++n) // more texts than the reader keeps, then the first again
            entries.append(QVariantMap {{QStringLiteral("icon"), QStringLiteral("icon_%1").arg(n % 11)}});
        for (int n = 0; n < 200; ++n) // texts seldom repeated, then repeated again
            entries.append(
                QVariantMap {{QStringLiteral("id"), n < 150 ? QString::number(n) : QString::number(n % 3)}});
        for (int n = 0; n < 40; ++n) // more keys than it keeps, with their texts
            entries.append(QVariantMap {{QStringLiteral("k%1").arg(n), QStringLiteral("v%1").arg(n % 3)},
                {QStringLiteral("k%1").arg(n + 1), QStringLiteral("w%1").arg(n % 2)}});
        // The same texts once more as plain array entries, where no key precedes them.
        entries.append(QVariantList(texts.cbegin(), texts.cend()));
        QTest::newRow("texts repeated under one key") << QVariant(entries);
        QTest::newRow("empty and nested containers") << QVariant(QVariantList {QVariantList(), QVariantMap(),
            QVariantMap {{QStringLiteral("a"), QVariantList {QVariantList {QVariantMap()}}}}});
    }
    void readsBackWhatIsWritten()
    {
        QFETCH(QVariant, value);
        const QByteArray xml = PropertyList::toXml(value);
        // What the writer makes must also pass the bounds check, or the list could be written and
        // then not read under these limits.
        QVERIFY(PropertyList::takes(xml, kLimits));
        QCOMPARE(PropertyList::fromData(xml, kLimits), std::optional<QVariant>(value));
    }

    // What the reader builds is counted as the bounds check counts it: a list at each bound is
    // read, one past it refused, both by the reader and by the check that writes rely on.
    void boundsAsTheCheck_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QList<quint64>>("limits"); // bytes, keys, work, values, containers, text
        QTest::addColumn<bool>("read");
        // Small limits, chosen per row so that one count decides the result while the others stay
        // within their bounds.
        const QList<quint64> limits {4096, 4, 100, 20, 5, 200};
        // Builds one dictionary with the keys "0", "1" and so on, each different and each with an
        // empty element as its value, so no text is added between the tags.
        const auto keys = [](int count) -> QByteArray {
            QByteArray dict("<plist><dict>");
            for (int n = 0; n < count; ++n)
                dict += "<key>" + QByteArray::number(n) + "</key><true/>";
            return dict + "</dict></plist>";
        };
        QTest::newRow("keys at the bound") << keys(4) << limits << true;
        QTest::newRow("keys past the bound") << keys(5) << limits << false;
        const auto values = [](const QByteArray &item, int count) -> QByteArray {
            // The enclosing array counts too, both as a value and as a container, so 19 entries
            // make 20 values.
            return "<plist><array>" + item.repeated(count) + "</array></plist>";
        };
        QTest::newRow("values at the bound") << values("<true/>", 19) << limits << true;
        QTest::newRow("values past the bound") << values("<true/>", 20) << limits << false;
        // One dictionary, four keys and four booleans make 9 values, one past the bound of 8;
        // without the keys it would be 5.
        QTest::newRow("keys count as values") << keys(4) << QList<quint64> {4096, 4, 100, 8, 5, 200} << false;
        // Four dictionaries and the array around them make five containers; the next row makes
        // six.
        QTest::newRow("containers at the bound") << values("<dict/>", 4) << limits << true;
        QTest::newRow("containers past the bound") << values("<array></array>", 5) << limits << false;
        // A text's references cost its length each: 4 of 5 bytes cost 80, 5 cost 125.
        const auto text = [](const QByteArray &content) -> QByteArray {
            return "<plist><string>" + content + "</string></plist>";
        };
        QTest::newRow("references at the bound") << text(QByteArray("&amp;").repeated(4)) << limits << true;
        QTest::newRow("references past the bound")
            << text(QByteArray("&amp;").repeated(5)) << limits << false;
        // Two references in a text of 10 + 41 = 51 bytes cost 102, past the work bound of 100. In
        // the next row the text is 50 bytes and costs exactly 100, which also shows that the CDATA
        // marks themselves are not counted.
        QTest::newRow("CDATA lengthens a text")
            << text("&amp;&amp;<![CDATA[" + QByteArray(41, 'x') + "]]>") << limits << false;
        QTest::newRow("CDATA lengthens a text, at the bound")
            << text("&amp;&amp;<![CDATA[" + QByteArray(40, 'x') + "]]>") << limits << true;
        // The comment's 1000 bytes enter neither the length that multiplies the references nor the
        // text bound of 200; they count only toward the 4096 bytes of the document.
        QTest::newRow("a comment does not")
            << text("&amp;&amp;<!--" + QByteArray(1000, 'x') + "-->") << limits << true;
        QTest::newRow("text at the bound") << text(QByteArray(200, 'x')) << limits << true;
        QTest::newRow("text past the bound") << text(QByteArray(201, 'x')) << limits << false;
        // The string is empty, so the 150 spaces before it are the only text, one more than the
        // bound of 149.
        QTest::newRow("whitespace between elements counts as text")
            << values(QByteArray(150, ' ') + "<string/>", 1) << QList<quint64> {4096, 4, 100, 20, 5, 149}
            << false;
        const QByteArray sized = text(QByteArray(100, 'x'));
        // The document is 132 bytes long: 100 of text and 32 of tags. A limit of 132 lets it
        // through, and 131 in the next row does not.
        QTest::newRow("bytes at the bound")
            << sized << QList<quint64> {quint64(sized.size()), 4, 100, 20, 5, 200} << true;
        QTest::newRow("bytes past the bound")
            << sized << QList<quint64> {quint64(sized.size()) - 1, 4, 100, 20, 5, 200} << false;
    }
    void boundsAsTheCheck()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QList<quint64>, limits);
        QFETCH(bool, read);
        // The numbers are matched to the fields by position, so the order in each row must follow
        // the struct. The first two are cast because braces do not allow an implicit narrowing
        // from unsigned to signed.
        const PropertyListBounds::Limits bounds {
            qsizetype(limits[0]), qsizetype(limits[1]), limits[2], limits[3], limits[4], limits[5]};
        // The reader and the check are asked separately and must give the same answer, so neither
        // can drift from the other's way of counting.
        QCOMPARE(PropertyList::fromData(xml, bounds).has_value(), read);
        QCOMPARE(PropertyList::takes(xml, bounds), read);
    }

    // Forms the library reads wrongly, read as they stand.
    void readsWhatTheLibraryMisreads_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QVariant>("value");
        // The library drops the bytes of a last group without padding.
        QTest::newRow("data without padding")
            << inPlist("<data>AAECAw</data>") << QVariant(QByteArray("\0\1\2\3", 4));
    }
    void readsWhatTheLibraryMisreads()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVariant, value);
        QCOMPARE(PropertyList::fromData(xml, kLimits), std::optional<QVariant>(value));
        // Pins the difference itself: if the library came to read the same value, this check would
        // fail and the row would no longer belong here.
        QVERIFY(libraryRead(xml) != std::optional<QVariant>(value));
    }
};

QTEST_GUILESS_MAIN(TestPropertyListXml)
#include "tst_property_list_xml.moc"
