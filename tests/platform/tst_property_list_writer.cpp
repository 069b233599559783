// The XML form of property lists: what it writes reads back as the value, through the list's own
// reader and through any XML reader, and reads back as the files written before it do.
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QSize>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QtTest>
#include <bit>
#include <cmath>
#include <limits>
#include <plist/plist.h>

namespace {

// Equal values of one type; reals by their bits (so -0 is not 0) and any NaN equal to any NaN.
bool same(const QVariant &a, const QVariant &b)
{
    // The type is compared first because QVariant's own == converts between number types: 5 as an
    // int equals 5 as a qint64 there, so a value that came back in another type would pass.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // With == the two zeros would be equal, though they differ in the sign bit. NaN gets its
        // own test because its exact bits need not survive being written as text.
        return (std::isnan(x) && std::isnan(y)) || std::bit_cast<quint64>(x) == std::bit_cast<quint64>(y);
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        // The sizes are compared first because this form of std::equal is given no end for the
        // second list and would run past a shorter one. Passing same down applies the strict rules
        // to nested entries too.
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin(), same);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // Map iterators yield the values alone, so the keys are compared separately. Equal key
        // lists also mean equal sizes, which the std::equal call depends on.
        return x.keys() == y.keys() && std::equal(x.cbegin(), x.cend(), y.cbegin(), same);
    }
    default:
        // Texts, bytes, booleans and integers end up here, and dates too: two QDateTime values are
        // equal when they name the same moment, whatever zone each is expressed in.
        return a == b;
    }
}

QString shown(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    // Cut to 400 characters so that a failing row with a long or deeply nested value still gives a
    // readable message.
    return text.left(400);
}

// `levels` arrays, each the only entry of the one before it, `innermost` in the last one.
QVariant nested(int levels, const QVariant &innermost)
{
    // The first array is made here, so the loop starts at 1: with levels 3 it runs twice and gives
    // [[[innermost]]]. Counting the root as depth 0, innermost sits at depth levels, which the
    // depth rows below build on.
    QVariant value = QVariantList {innermost};
    for (int i = 1; i < levels; ++i)
        value = QVariantList {value};
    return value;
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    // The milliseconds are zero, as a date in the XML form holds whole seconds; a value with a
    // fraction would not read back equal.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

QString texts(std::initializer_list<char16_t> units)
{
    // Takes raw UTF-16 units so that a row can hold unpaired surrogates. The QString copies the
    // units, so it does not depend on the initializer list after the return.
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

// The list's writer as it was: the library's tree of the value rendered by the library. Files on
// users' disks were written by it.
plist_t libraryTree(const QVariant &value)
{
    // The caller owns the returned tree. Children are handed to their array or dictionary as they
    // are added, so freeing the root frees them as well.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Signed and unsigned integers share one path that keeps the 64 bits: -5 is passed as 2^64
        // - 5, and 2^63 goes through as the smallest qint64 and back to the same bits.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        // The library takes a C string, so a text ends at its first U+0000: "a\0b" becomes "a".
        // The temporary UTF-8 bytes live until the call returns.
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // Data is passed with its length, so unlike a text it keeps zero bytes.
        return plist_new_data(b.constData(), static_cast<uint64_t>(b.size()));
    }
    case QMetaType::QDateTime: {
        // Property-list dates count from 2001-01-01 UTC, which is 978307200 seconds after the Unix
        // epoch; earlier dates come out negative. The division below rounds toward zero and the
        // remainder has the same sign, so -1500 ms becomes -1 s and -500000 µs.
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - 978307200000;
        return plist_new_date(static_cast<int32_t>(ms / 1000), static_cast<int32_t>((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        // For a QStringList, toList() turns each text into a QVariant, so both list types take the
        // same path.
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, libraryTree(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        // The map is held in a variable because begin and end must belong to one object; two calls
        // of toMap() would give iterators into two temporaries.
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), libraryTree(it.value()));
        return dict;
    }
    default:
        return nullptr;
    }
}

QByteArray libraryXml(const QVariant &value)
{
    plist_t root = libraryTree(value);
    char *text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    // The text is copied by its explicit length before the library's buffer is released, and that
    // buffer goes back through the library's own free function because the library allocated it.
    const QByteArray xml(text, qsizetype(length));
    plist_to_xml_free(text);
    plist_free(root);
    return xml;
}

// The texts and keys of an XML list in document order, as a reader that keeps to XML's rules
// reads them; nothing when it finds the document not well formed.
std::optional<QStringList> xmlTexts(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QStringList found;
    // The error test is needed to leave the loop: after a syntax error readNext() returns Invalid
    // and the end of the document is never reached.
    while (reader.readNext() != QXmlStreamReader::EndDocument && !reader.hasError()) {
        // readElementText() reads through the matching end tag, joins text and CDATA, and raises
        // an error on a child element. Numbers, dates and data are passed over, just as
        // collectTexts() passes over them.
        if (reader.isStartElement() && (reader.name() == u"string" || reader.name() == u"key"))
            found.append(reader.readElementText());
    }
    // An error late in the document discards the texts found before it, so a caller cannot mistake
    // a partial list for a good one.
    if (reader.hasError())
        return std::nullopt;
    return found;
}

void collectTexts(const QVariant &value, QStringList &into)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        into.append(value.toString());
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList())
            collectTexts(item, into);
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            // The key goes in before its value, and the map runs in key order. This is the order
            // in which the writer puts them in the document, so the two lists can be compared
            // entry by entry.
            into.append(it.key());
            collectTexts(it.value(), into);
        }
        break;
    }
    default:
        break;
    }
}

// The name mixes Chinese text with '&', '<' and '>', so rows using this entry exercise both UTF-8
// output and escaping.
const QVariantMap kEntry {{"machine_id", "ZVAB12345678PASS"}, {"machine_name", "客厅 & <卧室>"},
    {"machine_icon", "device_list_purifier_icon_2"}, {"machine_loc", "广州"}};

} // namespace

// Tests the writer from four sides: values read back through two independent readers, the exact
// bytes of one list, values that must be refused without harm to an existing file, and agreement
// with XML rendered by the library. Qt Test runs each _data() function first and then calls the
// test of the same name once per row. The helpers above supply strict comparison, nested values
// and the library's rendering.
class TestPropertyListWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every value the list carries reads back as it was written, of the same type.
    void roundTrips_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected"); // what reads back; the value itself when null
        QTest::addColumn<bool>("xmlText"); // whether an XML reader reads its texts (none holds a C0 control)
        // A default-constructed QVariant is null, and roundTrips() replaces a null expectation
        // with the value itself.
        const QVariant asWritten;

        QTest::newRow("purifier list") << QVariant(QVariantList {kEntry, kEntry}) << asWritten << true;
        // Text that already looks escaped must be escaped again: "&amp;" has to come back as five
        // characters, not as a single '&'.
        QTest::newRow("markup in texts")
            << QVariant(QVariantList {"a & b", "<string>x</string>", "]]>", "&amp;", "&#13;"}) << asWritten
            << true;
        // The literal is split because a hex escape takes in every hex digit after it: "\x01b"
        // would be one character. XML 1.0 allows neither U+0001 nor U+001F, even as a reference,
        // hence false for the XML reader.
        QTest::newRow("control characters") << QVariant(QVariantList {QString("a\x01"
                                                                              "b\x1f"
                                                                              "c\x7f"),
            "tab\tand\nline"}) << asWritten << false;
        // XML readers turn a raw CR or CRLF into a single LF, so these rows pass only if the
        // carriage return is written in a form that survives, such as a character reference.
        QTest::newRow("carriage returns")
            << QVariant(QVariantList {"a\rb", "a\r\nb", "\r", "\r\n\r"}) << asWritten << true;
        QTest::newRow("white space alone and around")
            << QVariant(QVariantList {" ", "\t", "\n", "  x  ", "\nx\n"}) << asWritten << true;
        QTest::newRow("beyond the basic plane") << QVariant(
            QVariantList {QStringLiteral("😀"), QStringLiteral("a𝄞b"), QStringLiteral("\U0010FFFF")})
                                                << asWritten << true;
        // Characters of one, two, three and four bytes, then U+FFFD itself, which is a valid
        // character here and not the sign of a failed decoding.
        QTest::newRow("every length of UTF-8")
            << QVariant(QString::fromUtf8("A\xc2\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd")) << asWritten
            << true;
        QTest::newRow("empty text, containers and data")
            << QVariant(QVariantList {QString(), QVariantList {}, QVariantMap {}, QByteArray()}) << asWritten
            << true;
        QTest::newRow("empty root array") << QVariant(QVariantList {}) << asWritten << true;
        QTest::newRow("keys to escape, empty and outside the basic plane")
            << QVariant(QVariantMap {{"", 1LL}, {"a&b<c>", 2LL}, {"\r", 3LL}, {QStringLiteral("😀"), 4LL}})
            << asWritten << true;
        QTest::newRow("dictionary keys kept in order")
            << QVariant(QVariantMap {{"b", "2"}, {"a", "1"}, {"A", "0"}, {"aa", "3"}}) << asWritten << true;
        // The last number is -(2^53 + 1), which a double cannot hold; a detour through double
        // would give -9007199254740992.
        QTest::newRow("integers") << QVariant(QVariantList {0LL, -1LL, 42LL,
            std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), -9007199254740993LL})
                                  << asWritten << true;
        QTest::newRow("integers of other widths")
            << QVariant(QVariantList {int(-7), uint(4000000000u), qulonglong(5)})
            << QVariant(QVariantList {-7LL, 4000000000LL, 5LL}) << true;
        // The 64 bits are kept and read as signed: 2^64 - 1 comes back as -1, and 2^63 as the
        // smallest qint64.
        QTest::newRow("unsigned past the signed range")
            << QVariant(QVariantList {std::numeric_limits<qulonglong>::max(), qulonglong(1) << 63})
            << QVariant(QVariantList {-1LL, std::numeric_limits<qint64>::min()}) << true;
        // Each real needs enough digits to return to the same bits, and 3.0 must come back as a
        // double rather than as an integer.
        QTest::newRow("reals") << QVariant(QVariantList {0.0, -0.0, 0.1, 1.0 / 3, -2.5, 3.0, 1e300, -1e-300,
            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(), 123456789012345680.0, 0.000001})
                               << asWritten << true;
        QTest::newRow("reals without digits")
            << QVariant(QVariantList {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
            << asWritten << true;
        QTest::newRow("booleans") << QVariant(QVariantList {true, false}) << asWritten << true;
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            everyByte.append(char(b));
        // The lengths are 1, 2, 3 and 256, so base64 ends with two, one, no and two padding
        // characters. The first array is given its length because its only byte is zero.
        QTest::newRow("data of each length modulo three")
            << QVariant(QVariantList {QByteArray("\x00", 1), QByteArray("ab"), QByteArray("abc"), everyByte})
            << asWritten << true;
        QTest::newRow("dates, before and after the epochs")
            << QVariant(QVariantList {utc(2026, 12, 19, 14, 51, 16), utc(1950, 6, 1, 12, 0, 0),
                   utc(1999, 12, 31, 23, 59, 59), utc(2001, 1, 1, 0, 0, 0)})
            << asWritten << true;
        QTest::newRow("date in another zone, written in UTC")
            << QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 30), QTimeZone(8 * 3600)))
            << QVariant(utc(2026, 3, 1, 0, 30, 0)) << true;
        // Rounding goes down, not toward zero: one millisecond before 1960 belongs to 23:59:59 of
        // the day before, although its Unix time is negative.
        QTest::newRow("date to the second it falls in")
            << QVariant(QVariantList {
                   utc(2026, 1, 1, 0, 0, 0).addMSecs(999), utc(1960, 1, 1, 0, 0, 0).addMSecs(-1)})
            << QVariant(QVariantList {utc(2026, 1, 1, 0, 0, 0), utc(1959, 12, 31, 23, 59, 59)}) << true;
        QTest::newRow("text list") << QVariant(QStringList {"a", "", "b&c"})
                                   << QVariant(QVariantList {"a", "", "b&c"}) << true;
        QTest::newRow("a text alone") << QVariant(QStringLiteral("净化器")) << asWritten << true;
        // The dictionary sits at depth kMaxDepth - 1 and its text at kMaxDepth, the deepest place
        // accepted.
        QTest::newRow("as deep as a list goes")
            << nested(PropertyList::kMaxDepth - 1, QVariantMap {{"k", "v"}}) << asWritten << true;
        QTest::newRow("texts end at U+0000")
            << QVariant(QVariantMap {{QString::fromUtf8("key\0cut", 7), QString::fromUtf8("a\0b", 3)}})
            << QVariant(QVariantMap {{"key", "a"}}) << true;
        QTest::newRow("unpaired surrogates")
            << QVariant(texts({u'a', 0xD800, u'b', 0xDC00})) << QVariant(QStringLiteral("a?b?")) << true;
    }
    void roundTrips()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        QFETCH(bool, xmlText);
        if (expected.isNull())
            expected = value;
        const QByteArray xml = PropertyList::toXml(value);
        QVERIFY(!xml.isEmpty());
        const std::optional<QVariant> read = PropertyList::fromData(xml);
        QVERIFY2(read, xml.left(2000).constData());
        // On failure the message shows the value read and the start of the XML that produced it.
        QVERIFY2(same(*read, expected), qPrintable(shown(*read) + QStringLiteral("\n") + xml.left(2000)));

        // The plain form any XML reader takes: well formed, the same texts.
        if (xmlText) {
            QStringList want;
            // Collected from the expected value, not the written one, so texts cut at U+0000 are
            // compared in their cut form.
            collectTexts(expected, want);
            const std::optional<QStringList> got = xmlTexts(xml);
            QVERIFY2(got, xml.left(2000).constData());
            QCOMPARE(*got, want);
        }
    }

    // The form itself: declaration, document type, a tab a level, keys in the map's order.
    void form()
    {
        // The keys are given as b, a, c and appear as a, b, c, since QVariantMap sorts them. The
        // root array is not indented inside plist, and its entries start at one tab.
        const QByteArray xml = PropertyList::toXml(
            QVariantList {QVariantMap {{"b", 1LL}, {"a", QVariantList {}}, {"c", QVariantMap {{"d", true}}}},
                2.5, QByteArray("ab"), utc(2026, 12, 19, 14, 51, 16)});
        QCOMPARE(xml,
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n"
                       "<array>\n"
                       "\t<dict>\n"
                       "\t\t<key>a</key>\n"
                       "\t\t<array/>\n"
                       "\t\t<key>b</key>\n"
                       "\t\t<integer>1</integer>\n"
                       "\t\t<key>c</key>\n"
                       "\t\t<dict>\n"
                       "\t\t\t<key>d</key>\n"
                       "\t\t\t<true/>\n"
                       "\t\t</dict>\n"
                       "\t</dict>\n"
                       "\t<real>2.5</real>\n"
                       "\t<data>YWI=</data>\n"
                       "\t<date>2026-12-19T14:51:16Z</date>\n"
                       "</array>\n"
                       "</plist>\n"));
    }

    // A value no list carries writes nothing, and the old file stays whole.
    void refused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a type no list has")
            << QVariant(QVariantMap {{"bad", QVariant::fromValue(QSize(1, 1))}});
        QTest::newRow("a null value") << QVariant(QVariantList {QVariant()});
        QTest::newRow("a value one level deeper than a list goes")
            << nested(PropertyList::kMaxDepth + 1, QVariantMap {});
        // The string list is at depth kMaxDepth, so its text is at kMaxDepth + 1, one past the
        // accepted row in roundTrips_data().
        QTest::newRow("a text one level deeper than a list goes")
            << nested(PropertyList::kMaxDepth, QStringList {"x"});
        QTest::newRow("an invalid date") << QVariant(QVariantList {QDateTime()});
        // One second later is the year 10000, which no longer fits four digits.
        QTest::newRow("a date past year 9999") << QVariant(utc(9999, 12, 31, 23, 59, 59).addSecs(1));
        // The bad value comes after 1000 good entries, so output already produced has to be
        // dropped; a partial document would fail the test.
        QTest::newRow("the last value of a long list")
            << QVariant(QVariantList(1000, kEntry) + QVariantList {QVariant::fromValue(QSize())});
    }
    void refused()
    {
        QFETCH(QVariant, value);
        QVERIFY(PropertyList::toXml(value).isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.plist"));
        // A good list is written first, so the last check can show that the refused write left its
        // contents in place.
        QVERIFY(PropertyList::write(path, QVariantList {kEntry}));
        QVERIFY(!PropertyList::write(path, value));
        QCOMPARE(PropertyList::read(path), std::optional<QVariant>(QVariantList {kEntry}));
    }

    // What the writer before this one put in the users' files reads back as what this one writes.
    void readsBackAsTheFormerWriter_data()
    {
        QTest::addColumn<QVariant>("value");
        QVariantList purifiers;
        for (int n = 0; n < 300; ++n)
            purifiers.append(
                QVariantMap {{"machine_id", QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0'))},
                    {"machine_name", QStringLiteral("净化器 %1").arg(n)},
                    {"machine_icon", "device_list_purifier_icon_1"}});
        QTest::newRow("purifier list") << QVariant(purifiers);
        QTest::newRow("texts") << QVariant(QVariantList {"a & <b>", QString("\x01\x1f"), "a\rb\r\n", " \t\n ",
            QStringLiteral("😀𝄞"), QString(), texts({u'x', 0xDC00})});
        QTest::newRow("texts and keys cut at U+0000")
            << QVariant(QVariantMap {{QString::fromUtf8("k\0ey", 4), QString::fromUtf8("v\0alue", 6)}});
        QTest::newRow("numbers") << QVariant(QVariantList {0LL, -5LL, std::numeric_limits<qint64>::min(),
            std::numeric_limits<qint64>::max(), qulonglong(1) << 63, 0.1, 1.0 / 3, 1e300, 3.0,
            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), true, false});
        QTest::newRow("data and dates") << QVariant(QVariantList {QByteArray(), QByteArray("\x00\xff", 2),
            QByteArray(200, 'x'), utc(2026, 12, 19, 14, 51, 16), utc(1950, 6, 1, 12, 0, 0)});
        QTest::newRow("empty containers") << QVariant(
            QVariantMap {{"a", QVariantList {}}, {"d", QVariantMap {}}, {"l", QStringList {"x"}}});
        QTest::newRow("deep") << nested(PropertyList::kMaxDepth - 1, QVariantMap {{"k", QByteArray("deep")}});
    }
    void readsBackAsTheFormerWriter()
    {
        QFETCH(QVariant, value);
        // Both documents go through the same reader, so a difference can come only from the XML
        // the two writers produced.
        const std::optional<QVariant> former = PropertyList::fromData(libraryXml(value));
        const std::optional<QVariant> now = PropertyList::fromData(PropertyList::toXml(value));
        QVERIFY(former);
        QVERIFY(now);
        QVERIFY2(same(*now, *former), qPrintable(shown(*now) + QStringLiteral("\n") + shown(*former)));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPropertyListWriter)
#include "tst_property_list_writer.moc"
