/*
 * Checks how the app's log lines are masked, escaped, filtered and written. Most tests install a
 * sink that gathers finished lines in a local list, while the writer tests read back a temporary
 * file, two of them with standard error redirected into it. Warnings are checked as Qt's message
 * handler receives them, and flood control is checked by counting refusals over intervals
 * shortened or stretched through the time scale. The sink, time scale, category rules, message
 * handler and standard error belong to the whole process, so a test that changes one has to put it
 * back or leave it to the cleanup after it.
 */
#include "HandledMessages.h"

#include "platform/Log.h"
#include "platform/LogWriter.h"
#include "platform/RefusalLog.h"
#include "platform/TimeSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <thread>
#include <unistd.h>

namespace {

// A file the writer under test writes to, read back whole.
struct WrittenFile
{
    // Owns the descriptor that fd() hands out, and removes the file when the struct ends, so a
    // writer given that descriptor must not outlive it.
    QTemporaryFile file;
    // QVERIFY returns only from this constructor: a file that fails to open marks the test as
    // failed, but the test body still goes on.
    WrittenFile() { QVERIFY(file.open()); }
    int fd() { return int(file.handle()); }
    QByteArray bytes() const
    {
        // Opens the file a second time by name, so reading has its own position and doesn't move
        // the one the writer appends at. A file that can't be opened reads as empty.
        QFile reader(file.fileName());
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
    }
};

// The number a refusal count line gives, or -1 for any other line.
qint64 countIn(const QString &line)
{
    // The name in the pattern is the one the tests pass to RefusalLog, so the two must change
    // together. The anchors make the whole line match: "test datagrams refused: 999 more in the
    // last 20 ms" gives 999, while "refused 0" gives -1. Zero stays distinct from -1, which lets a
    // test notice an empty count.
    static const QRegularExpression count(
        QStringLiteral("^test datagrams refused: (\\d+) more in the last \\d+ ms$"));
    const QRegularExpressionMatch match = count.match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The messages that reach Qt's message handler while `run` runs.
QList<HandledMessages::Message> handled(const std::function<void()> &run)
{
    // Has to exist before run() starts, since only messages sent during its life are gathered.
    const HandledMessages caught;
    run();
    return caught.messages();
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this after every test function and after every data row, also when a check
    // failed and the function returned early. Category rules are not reset here; the tests that
    // set them do so themselves.
    void cleanup()
    {
        // The sinks capture a list local to their test, which is gone by now, so a line written
        // later through an old sink would touch a dead object. An empty sink sends lines to
        // standard error again, which linesReachStandardError and warningsKeepTheirPlace count on.
        Log::setSink({});
        TimeSource::setScale(1.0);
    }

    // QTest pairs this with mask() by name and runs mask() once for each row.
    void mask_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // 32 characters, twice the length of an id, so it must come through unmasked both alone
        // and at the end of a packet.
        const QString app = QStringLiteral("0123456789abcdef0123456789abcdef");
        // A packet here is a 16-character header, a 16-character id and the 32-character app id.
        // The pass is the last four characters of the id, at offsets 28 to 31. The id touches
        // letters and digits on both sides, so the rule for a bare id of exactly 16 characters
        // can't find it, and packets need a rule of their own.
        QTest::newRow("command packet hides the pass") << QStringLiteral("$0AM0000T000A011ZVAB12345678PASS")
                + app << QStringLiteral("$0AM0000T000A011ZVAB12345678****") + app;
        QTest::newRow("server status packet") << QStringLiteral("$0SA0000T000S111ZVAB12345678PASS") + app
                                              << QStringLiteral("$0SA0000T000S111ZVAB12345678****") + app;
        QTest::newRow("header with bytes outside letters and digits")
            << QStringLiteral("$0SA0000T000S#1-ZV-B1234.678PASS") + app
            << QStringLiteral("$0SA0000T000S#1-ZV-B1234.678****") + app;
        // Packets may follow each other with nothing between, and a number may follow the last app
        // id directly. Each pass must be found by its place in its own packet, and 1300 must stay.
        QTest::newRow("several packets in one text") << QStringLiteral("$0SA0000T000S000ZVAB12345678PASS")
                + app + QStringLiteral("$0MA0000T000A101ZVAB87654321WORD") + app
                + QStringLiteral("1300\n$0SA0000T000S111ZVAB11112222CODE") + app
                                                     << QStringLiteral("$0SA0000T000S000ZVAB12345678****")
                + app + QStringLiteral("$0MA0000T000A101ZVAB87654321****") + app
                + QStringLiteral("1300\n$0SA0000T000S111ZVAB11112222****") + app;
        // Only two characters of the pass are left, and they must be hidden too: one star for each
        // character present, so PA becomes two stars.
        QTest::newRow("packet cut inside its pass")
            << QStringLiteral("{\"online\":[\"$0SA0000T000S111ZVAB12345678PA")
            << QStringLiteral("{\"online\":[\"$0SA0000T000S111ZVAB12345678**");
        QTest::newRow("bare id in a sentence")
            << QStringLiteral("open ZVAB12345678PASS now") << QStringLiteral("open ZVAB12345678**** now");
        QTest::newRow("id in a query") << QStringLiteral("getApparatusInfo.do?a=ZVAB12345678PASS")
                                       << QStringLiteral("getApparatusInfo.do?a=ZVAB12345678****");
        QTest::newRow("ids beside Chinese text, at both ends")
            << QStringLiteral("ZVAB12345678PASS与净化器ZVCD87654321WXYZ")
            << QStringLiteral("ZVAB12345678****与净化器ZVCD87654321****");
        // Together with the row of 16 letters below, this sets the line between an id and a word:
        // 16 digits are masked, 16 letters without a digit are not.
        QTest::newRow("digits only are an id")
            << QStringLiteral("1234567890123456 ok") << QStringLiteral("123456789012**** ok");
        QTest::newRow("17 characters are no id")
            << QStringLiteral("ZVAB12345678PASSX") << QStringLiteral("ZVAB12345678PASSX");
        QTest::newRow("15 characters are no id")
            << QStringLiteral("(ZVAB12345678PAS)") << QStringLiteral("(ZVAB12345678PAS)");
        QTest::newRow("16 letters are a word")
            << QStringLiteral("getApparatusInfo") << QStringLiteral("getApparatusInfo");
        // Only ASCII letters and digits lengthen the run that is measured. An é beside the id
        // leaves it at 16 characters, while the ASCII X two rows of this kind earlier made it 17
        // and so no id.
        QTest::newRow("letters beyond ASCII end an id")
            << QStringLiteral("éZVAB12345678PASSé") << QStringLiteral("éZVAB12345678****é");
        QTest::newRow("app id untouched") << app << app;
        QTest::newRow("json pw") << QStringLiteral(R"({"uc":"x","pw":"hunter2","m":"ok"})")
                                 << QStringLiteral(R"({"uc":"x","pw":"****","m":"ok"})");
        // The number and the space before it give way to a quoted mask, so the result is still
        // valid JSON and doesn't show that the value was a number.
        QTest::newRow("json pw number")
            << QStringLiteral(R"({"pw": 123456})") << QStringLiteral(R"({"pw":"****"})");
        QTest::newRow("query pw and key") << QStringLiteral("reg.do?pw=abc&x=1&ak=KEYVALUE&output=json")
                                          << QStringLiteral("reg.do?pw=****&x=1&ak=****&output=json");
        QTest::newRow("plain text") << QStringLiteral("连接成功 code=2") << QStringLiteral("连接成功 code=2");
    }

    void mask()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(Log::mask(input), expected);
    }

    // The secret occurs twice in the line, and the check looks for its first part only, so masking
    // one occurrence or just the tail would fail.
    void registeredSecretNeverLeaves()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        Log::addSecret(QStringLiteral("s3cr3t-key"));
        Log::write(QStringLiteral("using s3cr3t-key twice: s3cr3t-key"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains(QStringLiteral("s3cr3t")));
    }

    void categoryRulesDropLines()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        // Each call replaces the rules set by the call before, so the core rule no longer holds
        // once the app rule is set below, and an empty string brings the defaults back.
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.core.debug=false"));
        Log::write(Log::core(), QStringLiteral("dropped"));
        Log::write(Log::platform(), QStringLiteral("kept"));
        // A line costly to build asks whether its layer keeps it.
        QVERIFY(Log::keeps());
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.app.debug=false"));
        QVERIFY(!Log::keeps());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(Log::keeps());
        QCOMPARE(lines, QStringList {QStringLiteral("kept")});
    }

    // A line about each record a purifier sends is dropped unless a rule turns its category on.
    void recordLinesAreOffUnlessTurnedOn()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!Log::keepsRecords());
        Log::writeRecord(QStringLiteral("dropped"));
        Log::write(QStringLiteral("kept"));
        QLoggingCategory::setFilterRules(QStringLiteral("*.records.debug=true"));
        QVERIFY(Log::keepsRecords());
        Log::writeRecord(QStringLiteral("record ZVAB12345678PASS"));
        // Later rules win over earlier ones, so the narrow rule has to stand after the wildcard to
        // turn the app's records off again.
        QLoggingCategory::setFilterRules(
            QStringLiteral("*.records.debug=true\npurifier.app.records.debug=false"));
        QVERIFY(!Log::keepsRecords());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(lines, (QStringList {QStringLiteral("kept"), QStringLiteral("record ZVAB12345678****")}));
    }

    void excerpt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Brings the text to six characters before the cut at 4096, so what follows decides where
        // the excerpt ends. In the next long row the cut falls after "abc de"; the broken word is
        // dropped, and the note gives the full length, 4090 + 8 + 5000 = 9098.
        const QString filler(4090, QLatin1Char(' '));
        QTest::newRow("short text whole") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("long text cut, its length noted") << filler + QStringLiteral("abc def ")
                + QString(5000, QLatin1Char('x')) << filler + QStringLiteral("abc … (9098 characters)");
        // The cut would fall after "ZVAB1". A part of an id is too short to be recognised and
        // masked, so the excerpt goes back to the space before it. The length noted is 4090 + 26 +
        // 100 = 4216.
        QTest::newRow("no part of an id at the cut") << filler + QStringLiteral(" ZVAB12345678PASS and more")
                + QString(100, QLatin1Char(' ')) << filler + QStringLiteral(" … (4216 characters)");
        // Past the head that UTF-8 is decoded from (four bytes a character): as long as the text
        // made whole gives.
        const QString wide = QStringLiteral("净化器😀").repeated(3000);
        // The expected text comes from excerpt() itself, so this row only proves that
        // excerptUtf8() agrees with it.
        QTest::newRow("characters of three and four bytes, cut") << wide << Log::excerpt(wide);
        // Lengths are in UTF-16 units, two for each of these characters: 5000 of them count as
        // 10000, and 2048 fill the 4096 that are kept. With no space to go back to, the cut stays
        // where it is, between whole characters.
        QTest::newRow("four-byte characters, cut") << QStringLiteral("😀").repeated(
            5000) << QStringLiteral("😀").repeated(2048) + QStringLiteral("… (10000 characters)");
        QTest::newRow("no part of an id at the cut, far past the head")
            << filler + QStringLiteral(" ZVAB12345678PASS") + QString(20000, QLatin1Char(' '))
            << filler + QStringLiteral(" … (24107 characters)");
    }
    void excerpt()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Log::excerpt(text), expected);
        // The UTF-8 form must give the same excerpt and the same length in characters, not bytes,
        // as the form that takes a QString.
        QCOMPARE(Log::excerptUtf8(text.toUtf8()), expected);
    }

    // Lines gathered into batches leave whole, in the order they came, from two threads at once.
    void writerKeepsEveryLineInOrder()
    {
        WrittenFile out;
        QByteArray expectedMain, expectedOther;
        {
            // The inner scope ends the writer before the file is read, since its destructor writes
            // what is still pending.
            LogWriter writer(out.fd());
            std::thread other([&writer] {
                for (int i = 0; i < 20000; ++i)
                    writer.append(QByteArray("other ") + QByteArray::number(i) + '\n');
            });
            for (int i = 0; i < 20000; ++i)
                writer.append(QByteArray("main ") + QByteArray::number(i) + '\n');
            // The thread holds a reference to the writer, so it must finish before the writer
            // ends; a std::thread destroyed unjoined would also end the program.
            other.join();
        } // the writer's end writes what is pending
        const QList<QByteArray> lines = out.bytes().split('\n');
        // 40000 lines that each end in a line feed split into 40001 parts, the last one empty. A
        // lost line, or a last line without its end, would show here.
        QCOMPARE(lines.size(), 40001);
        QVERIFY(lines.last().isEmpty());
        // The two threads may interleave in any way, so order is checked for each thread alone:
        // its numbers must rise by one from 0. A line torn by the other thread fails to match its
        // number or its prefix.
        int nextMain = 0, nextOther = 0;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            if (line.startsWith("main "))
                QCOMPARE(line.mid(5).toInt(), nextMain++);
            else if (line.startsWith("other "))
                QCOMPARE(line.mid(6).toInt(), nextOther++);
            else
                QFAIL(line.constData());
        }
        QCOMPARE(nextMain, 20000);
        QCOMPARE(nextOther, 20000);
    }

    // A line reaches the file without anything after it or a stop, and once stopped the writer
    // writes at once.
    void writerLetsALineGoOnItsOwn()
    {
        WrittenFile out;
        LogWriter writer(out.fd());
        writer.append("one line\n");
        QTRY_COMPARE(out.bytes(), QByteArray("one line\n"));
        writer.stop();
        writer.append("after the stop\n");
        // Compared without waiting, unlike the first line, because after stop() the bytes must be
        // in the file when append() returns.
        QCOMPARE(out.bytes(), QByteArray("one line\nafter the stop\n"));
    }

    // Without a sink a kept line goes to standard error, masked, as Qt's handler would print it.
    void linesReachStandardError()
    {
        WrittenFile out;
        // Keeps the real standard error so that it can be put back after dup2 has replaced it.
        const int saved = ::dup(STDERR_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(out.fd(), STDERR_FILENO) >= 0);
        Log::write(Log::core(), QStringLiteral("净化器 ZVAB12345678PASS"));
        // The result is kept and checked only after standard error is restored, because a failing
        // QVERIFY returns at once and would leave the later tests writing into this file.
        const bool arrived = QTest::qWaitFor([&out] { return out.bytes().endsWith('\n'); }, 5000);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        QVERIFY(arrived);
        QCOMPARE(QString::fromUtf8(out.bytes()), QStringLiteral("purifier.core: 净化器 ZVAB12345678****\n"));
    }

    // Whatever a message carries, it is one entry on one line of plain text, masked as a line is:
    // every control character (a hostile peer's NUL or terminal escape) is written as an escape, and
    // printable text of any script stays as it is.
    void oneEntryPerLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString app = QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("status list with its count")
            << QStringLiteral("ReceiverData=$0SA0000T000S111ZVAB12345678PASS") + app
                + QStringLiteral("\n1300\n$0SA0000T000S111ZVAB11112222CODE") + app + u'\n'
            << QStringLiteral("ReceiverData=$0SA0000T000S111ZVAB12345678****") + app
                + QStringLiteral("\\n1300\\n$0SA0000T000S111ZVAB11112222****") + app + QStringLiteral("\\n");
        // Masking has to see the text before it is escaped. The escaped line feed ends in the
        // letter n, which would join the id to a run of 17 characters and hide it from the rule.
        // The NUL row further down guards the same order, with a run of 19.
        QTest::newRow("bare id after a line feed")
            << QStringLiteral("found:\nZVAB12345678PASS") << QStringLiteral("found:\\nZVAB12345678****");
        QTest::newRow("carriage return and line feed")
            << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\nb");
        QTest::newRow("other line breaks") << QStringLiteral("a\vb\fc") + QChar(0x85) + QStringLiteral("d")
                + QChar(0x2028) + QStringLiteral("e") + QChar(0x2029)
                + QStringLiteral("f") << QStringLiteral("a\\x0bb\\x0cc\\x85d\\u2028e\\u2029f");
        // Backslashes are not doubled, so an escape in the log can't be told from the same
        // characters in the message.
        QTest::newRow("a backslash stays one") << QStringLiteral("C:\\x n") << QStringLiteral("C:\\x n");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
        QTest::newRow("NUL inside a cloud field")
            << QStringLiteral("m=ok") + QChar(0) + QStringLiteral("tail") << QStringLiteral("m=ok\\x00tail");
        QTest::newRow("terminal escape sequence") << QStringLiteral("\x1b[2J\x1b]0;title\x07 ok")
                                                  << QStringLiteral("\\x1b[2J\\x1b]0;title\\x07 ok");
        // The literal is split because a hex escape takes every hex digit after it: with the c
        // attached, \x08c would be one character.
        QTest::newRow("DEL and backspace") << QStringLiteral("ab\x7f\x08"
                                                             "c")
                                           << QStringLiteral("ab\\x7f\\x08c");
        QTest::newRow("C1 controls") << QChar(0x9b) + QStringLiteral("31m") + QChar(0x80)
                                     << QStringLiteral("\\x9b31m\\x80");
        QTest::newRow("bidirectional override")
            << QStringLiteral("id ") + QChar(0x202e) + QStringLiteral("cba") + QChar(0x2066)
            << QStringLiteral("id \\u202ecba\\u2066");
        QTest::newRow("left-to-right and right-to-left marks")
            << QChar(0x200e) + QStringLiteral("abc") + QChar(0x200f) << QStringLiteral("\\u200eabc\\u200f");
        QTest::newRow("Arabic letter mark")
            << QStringLiteral("名") + QChar(0x061c) + QStringLiteral("字") << QStringLiteral("名\\u061c字");
        QTest::newRow("NUL beside an id, which is still masked")
            << QChar(0) + QStringLiteral("ZVAB12345678PASS") << QStringLiteral("\\x00ZVAB12345678****");
        // The family emoji is held together by U+200D, right beside the escaped U+200E, so
        // escaping must pick out single marks and not the whole range of invisible characters.
        QTest::newRow("printable text of any script kept")
            << QStringLiteral("卧室 净化器 « café » №5 👍🏽 👨‍👩‍👧 ½")
            << QStringLiteral("卧室 净化器 « café » №5 👍🏽 👨‍👩‍👧 ½");
        // The first and last printable ASCII characters, 0x20 and 0x7e, each next to a control
        // character that is escaped.
        QTest::newRow("space and tilde kept") << QStringLiteral(" ~ ") << QStringLiteral(" ~ ");
    }
    void oneEntryPerLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        Log::write(text);
        QCOMPARE(lines, QStringList {expected});
    }

    // A failure the app survives is a warning in its layer's category: Qt's message handler gets it,
    // masked and escaped as any line, and a rule that drops the routine lines keeps it.
    void failuresAreWarnings()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false"));
        const QList<HandledMessages::Message> messages = handled([] {
            Log::write(Log::core(), QStringLiteral("routine"));
            Log::warn(Log::core(), QStringLiteral("kept aside: ZVAB12345678PASS") + QChar(0) + u'\n');
            Log::warn(Log::platform(), QStringLiteral("reply refused"));
        });
        // Put back before the checks, so a failing one can't leave the rules in force for the
        // tests that follow.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).type, QtWarningMsg);
        QCOMPARE(messages.at(0).category, QByteArray("purifier.core"));
        QCOMPARE(messages.at(0).text, QStringLiteral("kept aside: ZVAB12345678****\\x00\\n"));
        QCOMPARE(messages.at(1).type, QtWarningMsg);
        QCOMPARE(messages.at(1).category, QByteArray("purifier.platform"));
    }

    // A rule that drops warnings drops them before anything is built or handed on.
    void warningsFollowTheRules()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.core.warning=false"));
        const QList<HandledMessages::Message> messages = handled([] {
            Log::warn(Log::core(), QStringLiteral("dropped"));
            Log::warn(Log::screens(), QStringLiteral("kept"));
        });
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("kept"));
    }

    // The writer holds routine lines back for a moment while a warning goes out at once: in the file
    // a warning still comes after the lines written before it.
    void warningsKeepTheirPlace()
    {
        LogWriter::standardError().flush(); // nothing of the tests before goes to the file below
        WrittenFile out;
        const int saved = ::dup(STDERR_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(out.fd(), STDERR_FILENO) >= 0);
        // Stands in for Qt's own handler and prints in the same form as a routine line. It writes
        // straight to the descriptor without a buffer, so the order in the file is the order in
        // which the lines were really let go. It captures nothing, as the handler must be a plain
        // function pointer.
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                  const QByteArray line = QByteArray(context.category) + ": " + text.toUtf8() + '\n';
                  [[maybe_unused]] const ssize_t written
                      = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
              });
        for (int i = 0; i < 3; ++i)
            Log::write(Log::core(), QStringLiteral("step %1").arg(i));
        // Were the lines held back not written out first, "failed" would stand before "step 0" in
        // the file.
        Log::warn(Log::core(), QStringLiteral("failed"));
        Log::write(Log::core(), QStringLiteral("after"));
        qInstallMessageHandler(previous);
        const bool arrived = QTest::qWaitFor([&out] { return out.bytes().endsWith("after\n"); }, 5000);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        QVERIFY(arrived);
        QCOMPARE(QString::fromUtf8(out.bytes()),
            QStringLiteral("purifier.core: step 0\npurifier.core: step 1\npurifier.core: step 2\n"
                           "purifier.core: failed\npurifier.core: after\n"));
    }

    // In a flood only the first refusal is written in full; the rest are counted, and the count is
    // written when the owner ends if no interval has ended before.
    void refusalsInAFloodAreCounted()
    {
        TimeSource::setScale(1000); // an interval of 1000 s: none ends during the test
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        // On the heap so that the test decides when it ends; deleting it deletes the RefusalLog,
        // its child, which then writes the open count.
        auto *owner = new QObject;
        auto *refused = new RefusalLog(QStringLiteral("test datagrams"), owner);
        for (int i = 0; i < 1000; ++i) {
            if (refused->admit())
                Log::write(QStringLiteral("refused %1").arg(i));
        }
        QCOMPARE(lines, QStringList {QStringLiteral("refused 0")});
        delete owner;
        QCOMPARE(lines.size(), 2);
        // Of 1000 refusals the first was written in full, which leaves 999.
        QCOMPARE(countIn(lines.at(1)), 999);
    }

    // One count line per interval at most, none for a quiet interval, and after a quiet interval
    // the next refusal is written in full again.
    void oneCountLinePerInterval()
    {
        TimeSource::setScale(0.02); // an interval of 20 ms
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        // Declared after the list, so it is destroyed first: the refusal still uncounted at the
        // end of the test can then be written into a list that still exists.
        QObject owner;
        auto *refused = new RefusalLog(QStringLiteral("test datagrams"), &owner);
        QElapsedTimer clock;
        clock.start();
        int admitted = 0;
        for (int i = 0; i < 5000; ++i)
            admitted += refused->admit() ? 1 : 0;
        QCOMPARE(admitted, 1);
        // Adds up the count lines, since the flood may spread over several intervals. Other lines
        // give -1 and add nothing; a count of 0 makes the sum -1, so the comparison below can't
        // succeed.
        const auto counted = [&lines] {
            qint64 sum = 0;
            for (const QString &line : lines) {
                const qint64 n = countIn(line);
                if (n == 0)
                    return qint64(-1); // an empty count is never written
                sum += qMax<qint64>(n, 0);
            }
            return sum;
        };
        // Waiting here runs the event loop, which lets an interval end and write its count without
        // another refusal.
        QTRY_COMPARE(counted(), qint64(4999));
        const qint64 summaries = lines.size();
        // A bound instead of an exact number, as a slow machine needs more intervals for the same
        // flood. After 45 ms, 45 / 20 + 1 allows three lines; the one added covers the interval
        // not yet complete.
        QVERIFY2(summaries <= clock.elapsed() / 20 + 1, qPrintable(QString::number(summaries)));
        QTest::qWait(200); // ten quiet intervals
        QCOMPARE(lines.size(), summaries);
        QVERIFY(refused->admit());
        // The admitted refusal opened a new interval, so the next one is only counted.
        QVERIFY(!refused->admit());
    }

    // Where no event loop runs (the provisioning run's thread), the count is written at the next
    // refusal once the interval has passed.
    void countWrittenWithoutAnEventLoop()
    {
        TimeSource::setScale(0.02);
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        QObject owner;
        auto *refused = new RefusalLog(QStringLiteral("test datagrams"), &owner);
        QVERIFY(refused->admit());
        for (int i = 0; i < 10; ++i)
            refused->admit();
        // No interval has ended yet, which relies on the calls above taking less than 20 ms
        // together.
        QVERIFY(lines.isEmpty());
        // Sleeps past the 20 ms interval without running events, where QTest::qWait would run them
        // and let the count be written early.
        QThread::msleep(50);
        // This refusal makes the count of the ten before it get written, but isn't part of it. It
        // is itself only counted, because the interval that ended wasn't a quiet one.
        QVERIFY(!refused->admit());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(countIn(lines.first()), 10);
    }

    // Takes the id alone, without searching a text: a 16-character id keeps its first 12
    // characters, and a text too short to be an id comes back as it is.
    void maskId()
    {
        QCOMPARE(Log::maskId(QStringLiteral("ZVAB12345678PASS")), QStringLiteral("ZVAB12345678****"));
        QCOMPARE(Log::maskId(QStringLiteral("short")), QStringLiteral("short"));
    }
};

// Runs the tests under a QCoreApplication, which needs no display yet gives the event loop that
// the waiting checks use. The moc include after it is needed because a Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
