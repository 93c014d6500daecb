// What a write does to the bytes of a registry file that a user typed or damaged by hand.

#include "platform/registry.h"
#include "platform/settingsstore.h"
#include "support/files.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace florasta::platform;
using florasta::support::fileBytes;
using florasta::support::writeFile;

namespace {

// Puts hand-made registry files on disk, acts on them through a Registry object and compares the
// resulting bytes and error texts with what is expected. The usual path is writeFile, openKey, a
// write or read, then fileBytes against a copy of the input with just the intended edit made.
// Checks go to the disk because a write that merely reads back correctly could still have
// reordered or respelled other lines. The tests share one temporary directory and one file name,
// which init clears, so none depends on what an earlier one left.
const QString Key = QStringLiteral("SOFTWARE\\Other");

// Works on its own copy because the argument is taken by value, so Everything stays CR LF for the
// other rows. A text without CR LF comes back unchanged.
QByteArray lf(QByteArray text) {
    return text.replace("\r\n", "\n");
}

// Leaves lone CRs as the line ends, a form in which no "\n" remains for a reader to split at.
QByteArray cr(QByteArray text) {
    return text.replace("\r\n", "\r");
}

// A file of many shapes the reader must carry along untouched. The line "Target" is the one a
// write may change.
const QByteArray Everything = "; written by hand\r\n"
                              "REGEDIT4\r\n"
                              "\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
                              "; the value below is the only one a test writes\r\n"
                              "\"Target\"=\"old\"\r\n"
                              "\"Odd\"=hex(4):01,02,03\r\n"
                              "\"Zeros\"=hex(1):41,00,00,00,42,00,00,00\r\n"
                              "\"NoChars\"=hex(1):\r\n"
                              "\"Tool\"=\"C:\\Program Files\\Tool\"\r\n"
                              "\"Case\"=hex:AB,cd,Ef\r\n"
                              "\"Upper\"=dword:0000ABCD\r\n"
                              "\"Long\"=hex:01,02,\\\r\n"
                              "  03,04\r\n"
                              "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
                              "\"Expand\"=hex(2):25,00,00,00\r\n"
                              "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                              "\"BadDigits\"=dword:xyz\r\n"
                              "\"Open\"=\"no closing quote\r\n"
                              "\"Noted\"=\"x\" ; a note\r\n"
                              "   \"Indented\"=\"kept\"   \r\n"
                              "\r\n"
                              "\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\r\n"
                              "@=\"default\"\r\n";

} // namespace

// The tests hold no Registry between them: each builds its own on m_dir, so what one object has
// read cannot hide a wrong file from the next test.
class TstRegistryFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test. The result of
    // remove is ignored on purpose, since there is no file yet before the first test.
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(path());
    }

    // Each hand-made file survives a write to another value byte for byte: only the written
    // value's line changes, in whatever line end the file uses.
    void unrelatedWriteKeepsEveryByte_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("every shape, CR LF") << Everything;
        QTest::addRow("every shape, LF") << lf(Everything);
        QTest::addRow("every shape, CR only") << cr(Everything);
        // The changed line must also end without a line end; a writer that tidied the end of the
        // file would fail here.
        QTest::addRow("no line end after the last line")
            << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"Target\"=\"old\"");
        // The file spells the key Software\other and then SOFTWARE\OTHER, while Key asks for
        // SOFTWARE\Other. The write has to find Target in the first section and not add a second
        // one to the later section.
        QTest::addRow("key seen twice, value in the first")
            << QByteArray("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\other]\r\n"
                          "\"Target\"=\"old\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zzz]\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER]\r\n\"More\"=\"m\"\r\n");
        // Holds CR LF, LF and CR side by side, so a writer that picks one line end and applies it
        // to the whole file fails.
        QTest::addRow("mixed line ends")
            << QByteArray("REGEDIT4\r\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r"
                          "\"Target\"=\"old\"\n;c\r\n");
    }
    void unrelatedWriteKeepsEveryByte() {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY2(reg.openKey(Key, false), qPrintable(reg.lastError()));
        // The name is asked for in lower case while the file has "Target". The value must be found
        // regardless of case, and the expected bytes keep the file's spelling, not the caller's.
        reg.writeString(QStringLiteral("target"), QStringLiteral("new"));

        QByteArray expected = content;
        // replace would change each match, but the old text occurs once in every row, so exactly
        // one line differs.
        expected.replace("\"Target\"=\"old\"", "\"Target\"=\"new\"");
        QCOMPARE(fileBytes(path()), expected);

        // Writing what the file already holds changes nothing at all.
        reg.writeString(QStringLiteral("Target"), QStringLiteral("new"));
        QCOMPARE(fileBytes(path()), expected);
    }

    // A new value goes after the key's last value, a new key at the end; nothing else moves.
    void addedLinesFollowTheFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("CR LF") << Everything;
        QTest::addRow("LF") << lf(Everything);
        QTest::addRow("CR only") << cr(Everything);
    }
    void addedLinesFollowTheFile() {
        QFETCH(QByteArray, content);
        // The order of the checks matters: CR LF text also contains "\n", so testing for "\n"
        // first would take it for LF. CR is what remains when no "\n" is found.
        const QByteArray eol = content.contains("\r\n") ? "\r\n"
                               : content.contains('\n') ? "\n"
                                                        : "\r";
        writeFile(path(), content);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        reg.writeDWord(QStringLiteral("Added"), 0x2a);
        // Key is still open at this point, yet the expected line puts the new key directly below
        // HKEY_LOCAL_MACHINE: the leading backslash makes the path start at the root.
        QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\New\\Deep"), true));
        reg.writeString(QStringLiteral("Fresh"), QStringLiteral("f"));

        QByteArray expected = content;
        // Indented is the last value of the key, with two blank lines after it. The new line must
        // go between the value and those blanks, not just before the next key line.
        const QByteArray last = "   \"Indented\"=\"kept\"   " + eol;
        expected.replace(last, last + "\"Added\"=dword:0000002a" + eol);
        // The content already ends with a line end, so the first eol here makes a blank line ahead
        // of the new key. SOFTWARE\New gets no line of its own; only the deepest key does.
        expected +=
            eol + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New\\Deep]" + eol + "\"Fresh\"=\"f\"" + eol;
        QCOMPARE(fileBytes(path()), expected);
    }

    // Values the reader cannot take as their type read as absent, and stay as typed.
    void unreadableValuesReadAsAbsent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type"); // Registry::ValueType
        QTest::addColumn<QString>("text");
        const int none = int(Registry::ValueType::None);
        // Three bytes are given where a dword takes four, so no number can be made of them.
        QTest::addRow("odd-length hex(4)") << "Odd" << none << "";
        // Zeros stand between 41 and 42, so the data is not one text with a terminator at its end.
        // It is refused whole instead of being cut at the first zero.
        QTest::addRow("hex(1) with zero characters inside") << "Zeros" << none << "";
        // The counterpart of the rows that expect none: no data at all is a valid empty string, so
        // the value exists and its name is listed.
        QTest::addRow("hex(1) without characters")
            << "NoChars" << int(Registry::ValueType::String) << "";
        // The file holds single backslashes, as in C:\Program, so the reader meets \P and \T,
        // which are not escapes it knows.
        QTest::addRow("unknown escapes") << "Tool" << none << "";
        QTest::addRow("dword with bad digits") << "BadDigits" << none << "";
        QTest::addRow("quote not closed") << "Open" << none << "";
        QTest::addRow("text after the quote") << "Noted" << none << "";
        QTest::addRow("indented, blanks after")
            << "Indented" << int(Registry::ValueType::String) << "kept";
        // The text column is left empty for binary and other types because the test does not read
        // those as strings.
        QTest::addRow("upper-case hex") << "Case" << int(Registry::ValueType::Binary) << "";
        QTest::addRow("continued hex") << "Long" << int(Registry::ValueType::Binary) << "";
        QTest::addRow("multi-string") << "Multi" << int(Registry::ValueType::Other) << "";
    }
    void unreadableValuesReadAsAbsent() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, text);
        writeFile(path(), Everything);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        QCOMPARE(int(reg.valueType(name)), type);
        // The type and the name list must agree: a value reported as None may not show up in
        // valueNames, although its line is still in the file.
        QCOMPARE(reg.valueNames().contains(name), type != int(Registry::ValueType::None));
        // An absent value reads as an empty string here, without an exception, the same text an
        // empty string value gives. Only valueType and valueNames tell the two apart.
        if (type == int(Registry::ValueType::None) || type == int(Registry::ValueType::String))
            QCOMPARE(reg.readString(name), text);
    }

    void readsWhatHandMadeValuesHold() {
        writeFile(path(), Everything);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        QCOMPARE(reg.readBinary(QStringLiteral("Case")), QByteArray::fromHex("abcdef"));
        // The data runs over two lines, 01,02 and then 03,04 after leading blanks, and must come
        // back as one run of four bytes.
        QCOMPARE(reg.readBinary(QStringLiteral("Long")), QByteArray::fromHex("01020304"));
        QCOMPARE(reg.readDWord(QStringLiteral("Upper")), 0xabcdu);
        // Quad holds eight bytes with the number 1 in the first. Reading it as a dword has to
        // throw, not return the low half, which would look like a good result.
        QVERIFY_THROWS_EXCEPTION(RegistryError, reg.readDWord(QStringLiteral("Quad")));
    }

    // Writing a value the reader could not take replaces just its lines.
    void writingOverAnUnreadableValue() {
        writeFile(path(), Everything);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        // The type changes with the write: hex(4) with three bytes becomes the plain dword form,
        // padded to eight digits.
        reg.writeDWord(QStringLiteral("Odd"), 1);
        reg.writeString(QStringLiteral("Long"), QStringLiteral("short"));
        QByteArray expected = Everything;
        expected.replace("\"Odd\"=hex(4):01,02,03", "\"Odd\"=dword:00000001");
        // The old value takes two lines and the new one a single line. Had only the first been
        // replaced, "  03,04" would be left as free text and the file would be refused at the next
        // read.
        expected.replace("\"Long\"=hex:01,02,\\\r\n  03,04", "\"Long\"=\"short\"");
        QCOMPARE(fileBytes(path()), expected);
    }

    // A file that ends inside a hex value's continuation: whatever a write adds after it must
    // not be read as more of that value.
    void writesAfterAnOpenContinuationAreFound_data() {
        QTest::addColumn<QByteArray>("content");
        const QByteArray head = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n";
        QTest::addRow("no line end") << head + "\"B\"=hex:00,01,\\";
        QTest::addRow("CR LF") << head + "\"B\"=hex:00,01,\\\r\n";
        QTest::addRow("LF") << lf(head) + "\"B\"=hex:00,01,\\\n";
        // Spaces and a tab after the backslash do not stop it from continuing the value.
        QTest::addRow("blanks after the backslash") << head + "\"B\"=hex:00,01,\\  \t";
        QTest::addRow("on its second line") << head + "\"B\"=hex:00,\\\r\n  01,\\\r\n";
        // The open value is in the second section of the key, and A in the first. This covers the
        // choice of section for C as well as the closing of the continuation.
        QTest::addRow("key seen twice")
            << head + "\"A\"=\"a\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zzz]\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"B\"=hex:00,01,\\";
    }
    void writesAfterAnOpenContinuationAreFound() {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        // The missing rest is no error: the bytes before the backslash, 00 and 01, are the value.
        QCOMPARE(reg.readBinary(QStringLiteral("B")), QByteArray::fromHex("0001"));
        reg.writeString(QStringLiteral("C"), QStringLiteral("one"));
        // The second write must find the line the first one added. If that line had been taken as
        // more of B, C would seem absent and a second "C"= line would be added, which the count
        // below catches.
        reg.writeString(QStringLiteral("C"), QStringLiteral("two"));
        QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Added"), true));
        reg.writeDWord(QStringLiteral("D"), 4);

        const QByteArray written = fileBytes(path());
        // Everything the file held, the trailing backslash included, stays in front; the
        // continuation may be ended only by what is added after it.
        QVERIFY(written.startsWith(content));
        QCOMPARE(written.count("\"C\"="), 1);
        // A new object has to parse the file from disk, so values that live only in the first
        // object's memory cannot pass.
        Registry fresh(RootKey::LocalMachine, m_dir.path());
        QVERIFY(fresh.openKey(Key, false));
        QCOMPARE(fresh.readString(QStringLiteral("C")), QStringLiteral("two"));
        QCOMPARE(fresh.readBinary(QStringLiteral("B")), QByteArray::fromHex("0001"));
        QVERIFY(fresh.openKey(QStringLiteral("\\SOFTWARE\\Added"), false));
        QCOMPARE(fresh.readDWord(QStringLiteral("D")), 4u);
    }

    // A key path matches in any letter case, Windows-1252 letters too, and a key line seen twice
    // in two spellings is one key with the values of both.
    void keyPathsIgnoreLetterCase_data() {
        QTest::addColumn<QString>("asked");
        QTest::addRow("as the file first spells it") << QStringLiteral("SOFTWARE\\Ærø\\Šéf");
        QTest::addRow("as it spells it later") << QStringLiteral("software\\æRØ\\šÉF");
        QTest::addRow("all lower case") << QStringLiteral("software\\ærø\\šéf");
        QTest::addRow("all upper case") << QStringLiteral("SOFTWARE\\ÆRØ\\ŠÉF");
    }
    void keyPathsIgnoreLetterCase() {
        // The literals are split after \xE9 and \xC9 because a hex escape takes in every hex digit
        // that follows, and the next characters, f and F, are hex digits.
        QFETCH(QString, asked);
        // Æ ø Š é, then æ Ø š É: 0x8A and 0x9A are letters only in Windows-1252.
        const QByteArray content = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\\xC6r\xF8\\\x8A\xE9"
                                   "f]\r\n\"A\"=\"a\"\r\n[HKEY_LOCAL_MACHINE\\software\\\xE6R\xD8"
                                   "\\\x9A\xC9"
                                   "F]\r\n\"B\"=\"b\"\r\n";
        writeFile(path(), content);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(asked, false));
        QCOMPARE(reg.valueNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        // Ignoring case must not go as far as dropping accents: Aero\Sef is a different key from
        // Ærø\Šéf.
        QVERIFY(!reg.openKey(QStringLiteral("\\SOFTWARE\\Aero\\Sef"), false));
        QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE"), false));
        // Two key lines give one sub-key, listed in the spelling that comes first in the file.
        // SOFTWARE has no line of its own and is still open to listing.
        QCOMPARE(reg.keyNames(), QStringList{QStringLiteral("Ærø")});

        // Create is allowed here, so a failed match would quietly add a third key line. The byte
        // comparison after the write shows that the existing key was used.
        QVERIFY(reg.openKey(QLatin1Char('\\') + asked, true));
        reg.writeString(QStringLiteral("C"), QStringLiteral("c"));
        // C follows B, the last value of the merged key, which is in the second section and so at
        // the end of the file.
        QCOMPARE(fileBytes(path()), content + "\"C\"=\"c\"\r\n");
    }

    void malformedFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n";
        QTest::addRow("zero byte") << head + "\"A\"=\"x\"\r\n\"B\"=\"y" + '\0' +
                                          "z\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Later]\r\n"
                                   << "line 4: the file holds a zero byte";
        // The length is given because a QByteArray made from a bare literal would stop at the zero
        // byte. It counts 8 for REGEDIT4, then 1 each for line end, semicolon, zero and line end:
        // 12.
        QTest::addRow("zero byte in a comment")
            << QByteArray("REGEDIT4\n;\0\n", 12) << "line 2: the file holds a zero byte";
        QTest::addRow("other format") << QByteArray("\r\nWindows Registry Editor Version 5.00\r\n")
                                      << "line 2: the file does not start with \"REGEDIT4\"";
        QTest::addRow("key line not closed")
            << QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\n")
            << "line 3: a key line must end with \"]\"";
        QTest::addRow("other root")
            << QByteArray("REGEDIT4\r\n[HKEY_CURRENT_USER\\S]\r\n")
            << "line 2: the key \"HKEY_CURRENT_USER\\S\" does not belong to "
               "HKEY_LOCAL_MACHINE";
        QTest::addRow("key deletion") << QByteArray("REGEDIT4\r[-HKEY_LOCAL_MACHINE\\S]\r")
                                      << "line 2: deleting keys is not supported here";
        QTest::addRow("value before any key")
            << QByteArray("REGEDIT4\r\n\"A\"=\"x\"\r\n") << "line 2: a value stands before any key";
        QTest::addRow("free text") << head + "just some words\r\n"
                                   << "line 3: a line must be a key in brackets, a value, a "
                                      "comment or blank";
        QTest::addRow("name quote not closed") << head + "\"A=x\r\n"
                                               << "line 3: a value name has no closing quote";
        QTest::addRow("no equals sign") << head + "\"A\" \"x\"\r\n"
                                        << "line 3: a value name must be followed by \"=\"";
        QTest::addRow("unquoted data") << head + "\"A\"=unquoted\r\n"
                                       << "line 3: a value must be a quoted text, dword: or hex:";
    }
    void malformedFilesAreRefused() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeFile(path(), content);
        const QString expected =
            QStringLiteral("The registry file %1 is not a valid registry file (%2)")
                .arg(path(), reason);

        Registry reg(RootKey::LocalMachine, m_dir.path());
        // Create is true, yet openKey must fail: a file that cannot be read may not be treated as
        // an empty one and written over.
        QVERIFY(!reg.openKey(Key, true));
        QCOMPARE(reg.lastError(), expected);
        QCOMPARE(reg.lastFailure(), Registry::Failure::Unusable);
        try {
            // The write is tried although no key could be opened. Its message must carry the same
            // reason as lastError, so a caller that ignored openKey's result still learns what is
            // wrong with the file.
            reg.writeString(QStringLiteral("A"), QStringLiteral("new"));
            QFAIL("a write into an invalid file must fail");
        } catch (const RegistryError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'A': the registry file %1 "
                                                 "is not a valid registry file (%2)")
                                      .arg(path(), reason));
        }
        // Merely starting an update throws, before any write is made in it.
        QVERIFY_THROWS_EXCEPTION(RegistryError, Registry::Update{reg});
        QCOMPARE(fileBytes(path()), content);
    }

    void settingsWriteSaysWhy() {
        const QByteArray content = "REGEDIT4\r\n\"A\"=\"x\"\r\n";
        writeFile(path(), content);
        SettingsStore store(m_dir.path());
        // The result of open is checked and then passed over, so the reason has to reach the
        // caller through the later write.
        QVERIFY(!store.open());
        try {
            store.writeText(QStringLiteral("PlantField"), QStringLiteral("Plant"));
            QFAIL("a settings write into an invalid file must fail");
        } catch (const RegistryError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Failed to set data for 'PlantField': the registry file %1 is "
                                    "not a valid registry file (line 2: a value stands before any "
                                    "key)")
                         .arg(path()));
        }
        QCOMPARE(fileBytes(path()), content);
    }

    void unstorableNamesAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        // The message names the first character that cannot be stored, here the very first letter,
        // with its code point.
        QTest::addRow("value name outside Windows-1252")
            << Key << QStringLiteral("γύρη") << "Windows-1252 has no character \"γ\" (U+03B3)";
        QTest::addRow("value name with a line break")
            << Key << QStringLiteral("a\nb") << "it holds a line break";
        QTest::addRow("value name with a carriage return")
            << Key << QStringLiteral("a\rb") << "it holds a line break";
        QTest::addRow("key name outside Windows-1252")
            << QStringLiteral("SOFTWARE\\花粉") << "Name"
            << "Windows-1252 has no character \"花\" (U+82B1)";
        QTest::addRow("key name with a line break") << QStringLiteral("SOFTWARE\\a\r\nb") << "Name"
                                                    << "it holds a line break";
    }
    void unstorableNamesAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        writeFile(path(), Everything);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QString message;
        // A bad key name is turned down by openKey, a bad value name only by the write, so the
        // message is taken from whichever fails. If neither does, it stays empty and the endsWith
        // check fails.
        if (reg.openKey(key, true)) {
            try {
                reg.writeString(value, QStringLiteral("x"));
            } catch (const RegistryError &e) {
                message = e.message();
            }
        } else {
            // Refused marks a name that cannot be stored in a good file, as opposed to Unusable
            // for a file that cannot be read.
            QCOMPARE(reg.lastFailure(), Registry::Failure::Refused);
            message = reg.lastError();
        }
        QVERIFY2(message.endsWith(reason), qPrintable(message));
        QCOMPARE(fileBytes(path()), Everything);
    }

    // Only keys in the file or created by a write are written; their parents are implied.
    void deepKeyPathWritesOnlyItsKey() {
        QStringList levels;
        // The levels run 0\1\2 up to 9 and start again at 0, 2000 deep. Besides making the path
        // known in advance, the depth strains code that recurses or writes a line per level.
        for (int i = 0; i < 2000; ++i)
            levels.append(QString::number(i % 10));
        const QString deep = QStringLiteral("SOFTWARE\\") + levels.join(u'\\');
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(deep, true));
        reg.writeString(QStringLiteral("Name"), QStringLiteral("v"));

        // There is no file beforehand, so the first write also makes the REGEDIT4 header and uses
        // CR LF.
        const QByteArray expected =
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + deep.toLatin1() + "]\r\n\"Name\"=\"v\"\r\n";
        QCOMPARE(fileBytes(path()), expected);
        QVERIFY(reg.keyExists(QStringLiteral("\\SOFTWARE\\0\\1\\2")));
        // Below 0 there is only 1. A lookup that matched single names instead of whole paths would
        // wrongly find 2 there.
        QVERIFY(!reg.keyExists(QStringLiteral("\\SOFTWARE\\0\\2")));
        QVERIFY(reg.openKey(QStringLiteral("\\software\\0\\1"), false));
        QCOMPARE(reg.keyNames(), QStringList{QStringLiteral("2")});
        QCOMPARE(reg.valueNames(), QStringList());
    }

    // A key a sub-key implies gets its own line when a value goes in, spelled as the file has it.
    void impliedKeyTakesTheFilesSpelling() {
        writeFile(path(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\BLW32]\n");
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\BORLAND"), false));
        reg.writeString(QStringLiteral("A"), QStringLiteral("a"));
        // The new section goes to the end, after its own sub-key, with LF as in the rest of the
        // file. The existing key line is neither moved nor split.
        QCOMPARE(fileBytes(path()),
                 QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\"
                            "BLW32]\n\n[HKEY_LOCAL_MACHINE\\Software\\Borland]\n"
                            "\"A\"=\"a\"\n"));
    }

    void lockedFileSaysSo() {
        writeFile(path(), Everything);
        // The name must be the registry file's path plus ".lock", the lock a write takes. Two
        // QLockFile objects exclude each other even within one process, so no second program is
        // needed.
        QLockFile other(path() + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        Registry reg(RootKey::LocalMachine, m_dir.path());
        // Opening and reading succeed while the lock is held; just the write is turned away.
        QVERIFY(reg.openKey(Key, false));
        try {
            reg.writeString(QStringLiteral("Target"), QStringLiteral("new"));
            QFAIL("a write while another program holds the lock must fail");
        } catch (const RegistryError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'Target': the registry "
                                                 "file %1 is locked by another program")
                                      .arg(path()));
        }
        QCOMPARE(fileBytes(path()), Everything);
    }

    // An update reads once, writes once, and writes nothing unless committed.
    void updateGathersWrites() {
        writeFile(path(), Everything);
        Registry reg(RootKey::LocalMachine, m_dir.path());
        QVERIFY(reg.openKey(Key, false));
        {
            // This update goes out of scope without commit, so its write is thrown away.
            Registry::Update update(reg);
            reg.writeString(QStringLiteral("Target"), QStringLiteral("dropped"));
        }
        QCOMPARE(fileBytes(path()), Everything);
        {
            Registry::Update update(reg);
            reg.writeString(QStringLiteral("Target"), QStringLiteral("one"));
            reg.writeString(QStringLiteral("Target"), QStringLiteral("two"));
            // One update spans several keys: opening another key neither commits nor drops what
            // was written to the first.
            QVERIFY(reg.openKey(QStringLiteral("\\SOFTWARE\\Next"), false));
            // The empty name stands for the key's default value, the line that begins with @.
            reg.writeString(QString(), QStringLiteral("changed"));
            // Reads inside an update see its pending writes, while the file on disk still has the
            // old bytes until commit.
            QCOMPARE(reg.readString(QString()), QStringLiteral("changed"));
            QCOMPARE(fileBytes(path()), Everything);
            update.commit();
        }
        QByteArray expected = Everything;
        expected.replace("\"Target\"=\"old\"", "\"Target\"=\"two\"");
        expected.replace("@=\"default\"", "@=\"changed\"");
        QCOMPARE(fileBytes(path()), expected);
    }

private:
    // Registry is given only the directory and finds the file by the root key's name, so this name
    // has to match RootKey::LocalMachine.
    QString path() const { return m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")); }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstRegistryFile)
#include "tst_registryfile.moc"
