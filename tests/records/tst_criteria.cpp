/*
 * Checks the value lists behind the eight characteristic boxes, from the bytes of the text files
 * to the items shown. A typical test builds a Fixture in a temporary directory, queues the
 * dialog's answer, calls boxEnter, types a text and calls boxExit, then compares the box with the
 * file. The order matters: boxExit is given no country code, so the preceding boxEnter decides
 * which list is extended. The later tests cover missing files, a missing folder, text that cannot
 * be stored, and a user folder separate from the shipped one.
 */
#include "records/criteriafiles.h"
#include "records/criterialists.h"

#include "data/characteristics.h"
#include "platform/error.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace florasta;
using namespace florasta::records;
using florasta::data::Characteristic;
using florasta::data::characteristics;
using platform::Dialogs;
using platform::ScriptedDialogs;
using support::fileBytes;
using support::writeFile;

namespace {

// Passed to boxExit as the question, and compared with the text the scripted dialog recorded.
const QString Offer = QStringLiteral("----Add to list----");

QStringList items(const QComboBox &box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(box.itemText(i));
    return out;
}

// A program directory, optionally with the shipped criteria files of some country codes, and
// the eight characteristic boxes as the record window creates them (editable, built-in items).
struct Fixture {
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it. The trailing slash is needed
    // because criteriaFilePath puts "criteria/" straight after this string.
    QString programDir = dir.path() + QLatin1Char('/');
    // Owns the boxes; the lists below hold plain pointers to them in the order of
    // characteristics(), so one index fits them all.
    std::vector<std::unique_ptr<QComboBox>> owned;
    QList<QComboBox *> boxes;
    CriteriaBoxes criteria;

    explicit Fixture(const QStringList &codes = {QStringLiteral("44")}) {
        // An empty code list leaves the program directory without a criteria folder, which is a
        // case of its own in the tests.
        if (!codes.isEmpty())
            QDir(programDir).mkdir(QStringLiteral("criteria"));
        for (const QString &code : codes)
            for (const Characteristic &c : characteristics())
                QFile::copy(shipped(c, code), criteriaFilePath(programDir, c, code));
        for (const Characteristic &c : characteristics()) {
            owned.push_back(std::make_unique<QComboBox>());
            QComboBox *box = owned.back().get();
            box->setEditable(true);
            boxes.append(box);
            // The entry holds the address of the characteristic, so characteristics() must refer
            // to lasting elements, not to copies made for the loop.
            criteria.append({&c, box});
        }
        // Boxes start with the built-in English items, so a test that wants to see a file being
        // read needs contents that differ from them.
        setBuiltinItems(criteria);
    }
    static QString shipped(const Characteristic &c, const QString &code) {
        return QStringLiteral(FLORASTA_CRITERIA_SOURCE_DIR "/%1%2.txt")
            .arg(QLatin1String(c.stem), code);
    }
    // Counts boxes from 0, whereas box() counts from 1: file(7) is the list of box(8), the colour
    // box.
    QString file(int box, const QString &code = QStringLiteral("44")) const {
        return criteriaFilePath(programDir, characteristics()[box], code);
    }
    QComboBox *box(int n) const { return boxes[n - 1]; } // DBComboBox<n>
    // Built: the user's lists and the shipped ones are the same files.
    CriteriaFolders folders() const { return {programDir, programDir}; }
};

} // namespace

class tst_Criteria : public QObject {
    Q_OBJECT

private slots:
    void filePaths();
    void readsValuesExactly_data();
    void readsValuesExactly();
    void loadStopsAtFirstUnreadableFile_data();
    void loadStopsAtFirstUnreadableFile();
    void enterReloadsKeepingTheShownText();
    void enterWithAnotherCountryCode();
    void exitOffersOnlyNewValues_data();
    void exitOffersOnlyNewValues();
    void addedValueIsWrittenWithCrLf();
    void sizeValuesKeepTheirSpaces();
    void addingToAMissingFileWritesTheBuiltinItems();
    void noCriteriaFolderReportsAndWritesNothing();
    void valueTheFileCannotHoldIsRefused();
    void installedListsAreTheUsersOwn();
};

void tst_Criteria::filePaths() {
    const auto all = characteristics();
    QCOMPARE(all.size(), std::size_t(8));
    QCOMPARE(criteriaFilePath(QStringLiteral("/opt/f/"), all[0], QStringLiteral("44")),
             QStringLiteral("/opt/f/criteria/size44.txt"));
    // The stem keeps its own letter case, and a code of three digits is appended just like one of
    // two.
    QCOMPARE(criteriaFilePath(QStringLiteral("/opt/f/"), all[1], QStringLiteral("358")),
             QStringLiteral("/opt/f/criteria/Shape358.txt"));
    // The English files and the built-in items are the same lists.
    for (const Characteristic &c : all)
        QCOMPARE(readCriteriaFile(Fixture::shipped(c, QStringLiteral("44"))).value(),
                 c.builtinItems);
}

void tst_Criteria::readsValuesExactly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    // The line end after Red closes that value and does not start a fourth, empty one.
    QTest::addRow("empty line is an empty value")
        << QByteArray("Brown\r\n\r\nRed\r\n") << QStringList{"Brown", "", "Red"};
    QTest::addRow("LF and CR ends, last line without end")
        << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
    QTest::addRow("spaces and case kept")
        << QByteArray("  Big   one \r\nbig\r\n") << QStringList{"  Big   one ", "big"};
    // The byte B5 is the micro sign in Latin-1; UTF-8 would need two bytes for it.
    QTest::addRow("micro sign is one byte")
        << QByteArray("< 20 \xB5m\r\n") << QStringList{QStringLiteral("< 20 µm")};
    // The length is given because the constructor would otherwise stop at the NUL. The eight bytes
    // run through the last line end, and "c" behind the NUL must not appear.
    QTest::addRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\n", 8) << QStringList{"a", "b"};
}

void tst_Criteria::readsValuesExactly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colou44.txt"));
    writeFile(path, bytes);
    QCOMPARE(readCriteriaFile(path).value(), values);
    // A missing file gives no value at all, which callers can tell apart from a list that was
    // read.
    QVERIFY(!readCriteriaFile(dir.filePath(QStringLiteral("none.txt"))));
}

void tst_Criteria::loadStopsAtFirstUnreadableFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("missing"); // box index whose file is removed, -1 for none
    QTest::addColumn<int>("filled");
    QTest::addRow("all files") << true << -1 << 8;
    QTest::addRow("no criteria folder") << false << -1 << 0;
    // The count equals the index of the first file that fails: with file 1 gone only box 0 is
    // filled, although files 2 to 7 are present.
    QTest::addRow("missing Shape file") << true << 1 << 1;
    QTest::addRow("missing colour file") << true << 7 << 7;
}

void tst_Criteria::loadStopsAtFirstUnreadableFile() {
    QFETCH(bool, folder);
    QFETCH(int, missing);
    QFETCH(int, filled);
    // Danish files tell read values from the English built-in items.
    Fixture f(folder ? QStringList{QStringLiteral("45")} : QStringList{});
    if (missing >= 0)
        QVERIFY(QFile::remove(f.file(missing, QStringLiteral("45"))));

    // The result is the number of boxes filled from files, counted from the front of the list.
    QCOMPARE(loadCriteriaLists(f.criteria, f.folders(), QStringLiteral("45")), filled);
    for (int i = 0; i < 8; ++i) {
        const Characteristic &c = characteristics()[i];
        // From index `filled` onward the boxes must be untouched, including those whose own file
        // could have been read.
        const QStringList expected =
            i < filled ? readCriteriaFile(f.file(i, QStringLiteral("45"))).value() : c.builtinItems;
        QCOMPARE(items(*f.boxes[i]), expected);
    }
    // Each box left with its built-in items offers its file as soon as it gets the focus.
    CriteriaLists lists(f.folders(), f.criteria);
    // Entering works on one box alone, so an earlier failure no longer matters. In the missing
    // Shape row, boxes 2 to 7 now take their Danish values and only box 1 keeps the built-in ones.
    for (int i = filled; i < 8; ++i) {
        lists.boxEnter(f.boxes[i], QStringLiteral("45"));
        const auto values = readCriteriaFile(f.file(i, QStringLiteral("45")));
        QCOMPARE(items(*f.boxes[i]), values ? *values : characteristics()[i].builtinItems);
    }
}

void tst_Criteria::enterReloadsKeepingTheShownText() {
    Fixture f;
    QComboBox *colour = f.box(8);
    colour->setEditText(QStringLiteral("Mauve"));
    writeFile(f.file(7), "Brown\r\n\r\nPurple\r\n");
    // The spies are attached after setEditText, so they count only what the reload emits.
    QSignalSpy textSpy(colour, &QComboBox::editTextChanged);
    QSignalSpy indexSpy(colour, &QComboBox::currentIndexChanged);

    CriteriaLists lists(f.folders(), f.criteria);
    lists.boxEnter(colour, QStringLiteral("44"));
    QCOMPARE(items(*colour), (QStringList{"Brown", "", "Purple"}));
    // "Mauve" is not among the three values read, so the text has to survive the replacement of
    // the items without a matching entry.
    QCOMPARE(colour->currentText(), QStringLiteral("Mauve"));
    QCOMPARE(lists.currentFile(), f.file(7));
    // A data-aware box would take either signal for a user edit.
    QCOMPARE(textSpy.count(), 0);
    QCOMPARE(indexSpy.count(), 0);

    // An unreadable file leaves the items; the current file still follows the box.
    QVERIFY(QFile::remove(f.file(1)));
    const QStringList shape = items(*f.box(2));
    // The path is set even though reading fails, because a value added on exit still needs a file
    // to go to.
    lists.boxEnter(f.box(2), QStringLiteral("44"));
    QCOMPARE(items(*f.box(2)), shape);
    QCOMPARE(lists.currentFile(), f.file(1));

    // A box that is no characteristic box changes nothing.
    QComboBox other;
    lists.boxEnter(&other, QStringLiteral("44"));
    QCOMPARE(other.count(), 0);
    QCOMPARE(lists.currentFile(), f.file(1));
}

void tst_Criteria::enterWithAnotherCountryCode() {
    Fixture f({QStringLiteral("44"), QStringLiteral("45")});
    const QByteArray english = fileBytes(f.file(7, QStringLiteral("44")));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *colour = f.box(8);

    lists.boxEnter(colour, QStringLiteral("45"));
    QCOMPARE(items(*colour), readCriteriaFile(f.file(7, QStringLiteral("45"))).value());
    colour->setEditText(QStringLiteral("Lilla"));
    QVERIFY(lists.boxExit(colour, Offer, nullptr));

    // The leading CR LF proves that the value got a line of its own instead of being joined to the
    // last one.
    QVERIFY(fileBytes(f.file(7, QStringLiteral("45"))).endsWith("\r\nLilla\r\n"));
    QCOMPARE(fileBytes(f.file(7, QStringLiteral("44"))), english);
}

void tst_Criteria::exitOffersOnlyNewValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer"); // Dialogs::Button, None when no question is expected
    QTest::addColumn<bool>("added");
    QTest::addRow("listed value, other letter case")
        << "brown" << int(Dialogs::Button::None) << false;
    QTest::addRow("listed value") << "Brown" << int(Dialogs::Button::None) << false;
    QTest::addRow("empty text") << "" << int(Dialogs::Button::None) << false;
    QTest::addRow("new value, No") << "Purple" << int(Dialogs::Button::No) << false;
    QTest::addRow("new value, Yes") << "Purple" << int(Dialogs::Button::Yes) << true;
    // The comparison ignores letter case but not spaces: "brown" counts as listed, "Brown " does
    // not.
    QTest::addRow("listed value with a trailing space is new")
        << "Brown " << int(Dialogs::Button::Yes) << true;
}

void tst_Criteria::exitOffersOnlyNewValues() {
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, added);
    Fixture f;
    const QByteArray before = fileBytes(f.file(7));
    ScriptedDialogs dialogs;
    // An answer is queued only where a question is expected; the number of dialogs shown is
    // checked separately below.
    if (answer != int(Dialogs::Button::None))
        dialogs.answers.enqueue(Dialogs::Button(answer));
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *colour = f.box(8);
    lists.boxEnter(colour, QStringLiteral("44"));
    colour->setEditText(text);

    // boxExit returns true only when the value was added, so both a listed value and the answer No
    // give false.
    QCOMPARE(lists.boxExit(colour, Offer, nullptr), added);
    QCOMPARE(dialogs.shown.size(), answer == int(Dialogs::Button::None) ? 0 : 1);
    if (!dialogs.shown.isEmpty()) {
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("ask"));
        QCOMPARE(dialogs.shown[0].text, Offer);
    }
    // The typed text stays in the box whatever the answer, and "brown" is not changed to the
    // listed "Brown".
    QCOMPARE(colour->currentText(), text);
    // For "Purple" with Yes the file grows by exactly "Purple" and CR LF; otherwise it stays the
    // same byte for byte.
    QCOMPARE(fileBytes(f.file(7)), added ? before + text.toLatin1() + "\r\n" : before);
    // The English colour list has seven values, so an added one makes eight.
    QCOMPARE(items(*colour).size(), 7 + (added ? 1 : 0));
}

void tst_Criteria::addedValueIsWrittenWithCrLf() {
    Fixture f;
    // A file with LF ends and an empty line comes back in CR LF, the empty value kept in place.
    writeFile(f.file(7), "Brown\n\nRed");
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *colour = f.box(8);
    lists.boxEnter(colour, QStringLiteral("44"));
    colour->setEditText(QStringLiteral("Grøn"));

    QVERIFY(lists.boxExit(colour, Offer, nullptr));
    QCOMPARE(items(*colour), (QStringList{"Brown", "", "Red", QStringLiteral("Grøn")}));
    // The whole list is written again, not just the new line: the LF ends become CR LF, "Red"
    // gains the end it lacked, and ø is stored as the single byte F8.
    QCOMPARE(fileBytes(f.file(7)), QByteArray("Brown\r\n\r\nRed\r\nGr\xF8n\r\n"));
    // The next entry offers the value from the file.
    f.box(8)->clear();
    // The box was emptied first, so the item at index 3 can only come from the file.
    lists.boxEnter(colour, QStringLiteral("44"));
    QCOMPARE(colour->itemText(3), QStringLiteral("Grøn"));
}

void tst_Criteria::sizeValuesKeepTheirSpaces() {
    Fixture f;
    const QByteArray shipped = fileBytes(f.file(0));
    // Guards the premise of the test: the shipped list really holds runs of spaces and a one-byte
    // micro sign.
    QVERIFY(shipped.contains("Small             20 -   30 \xB5m\r\n"));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *size = f.box(1);
    lists.boxEnter(size, QStringLiteral("44"));
    QCOMPARE(size->itemText(1), QStringLiteral("Small             20 -   30 µm"));
    size->setEditText(QStringLiteral("Huge              > 200  µm"));

    QVERIFY(lists.boxExit(size, Offer, nullptr));
    // Rewriting must give back the shipped bytes unchanged, with the spaces inside the old and the
    // new value kept.
    QCOMPARE(fileBytes(f.file(0)), shipped + "Huge              > 200  \xB5m\r\n");
}

void tst_Criteria::addingToAMissingFileWritesTheBuiltinItems() {
    Fixture f;
    QVERIFY(QFile::remove(f.file(3)));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *type = f.box(4);
    // There is nothing to read, so the box keeps its built-in items, and these are what boxExit
    // writes together with the new value.
    lists.boxEnter(type, QStringLiteral("44"));
    type->setEditText(QStringLiteral("Sacs"));

    QVERIFY(lists.boxExit(type, Offer, nullptr));
    QCOMPARE(readCriteriaFile(f.file(3)).value(),
             characteristics()[3].builtinItems + QStringList{"Sacs"});
}

void tst_Criteria::noCriteriaFolderReportsAndWritesNothing() {
    // The empty list is passed explicitly because the default argument would create the folder and
    // copy the English files.
    Fixture f(QStringList{});
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *shape = f.box(2);
    lists.boxEnter(shape, QStringLiteral("44"));
    QCOMPARE(items(*shape), characteristics()[1].builtinItems);
    shape->setEditText(QStringLiteral("Square"));

    // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION because the message, which names
    // the file, is checked too.
    try {
        lists.boxExit(shape, Offer, nullptr);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot create file %1").arg(f.file(1)));
    }
    // Offered until the box next reloads; nothing on disk.
    QCOMPARE(shape->itemText(shape->count() - 1), QStringLiteral("Square"));
    // An empty listing also shows that the failed write did not create the criteria folder.
    QCOMPARE(QDir(f.programDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_Criteria::valueTheFileCannotHoldIsRefused() {
    Fixture f;
    const QByteArray before = fileBytes(f.file(7));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(f.folders(), f.criteria);
    QComboBox *colour = f.box(8);
    lists.boxEnter(colour, QStringLiteral("44"));
    // U+2248 has no place in the one-byte encoding of the files.
    colour->setEditText(QStringLiteral("Ochre \u2248 brown"));

    QVERIFY_THROWS_EXCEPTION(Error, lists.boxExit(colour, Offer, nullptr));
    // Unlike the failure for a missing folder, this one leaves the value out of the box too, so
    // the text must be checked before the items change.
    QCOMPARE(items(*colour).size(), 7);
    QCOMPARE(fileBytes(f.file(7)), before);
}

// Installed, the shipped lists cannot be written: a value the user adds goes to a list of their
// own, which is read first from then on; the shipped list stays as it was.
void tst_Criteria::installedListsAreTheUsersOwn() {
    Fixture f;
    QTemporaryDir user;
    // The user's folder comes first, the shipped one second. The user's directory starts empty, so
    // its criteria folder has to come into being with the first added value.
    const CriteriaFolders folders{user.path() + u'/', f.programDir};
    const QByteArray shippedBefore = fileBytes(f.file(1));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Button::Yes);
    CriteriaLists lists(folders, f.criteria);
    QComboBox *shape = f.box(2);
    lists.boxEnter(shape, QStringLiteral("44"));
    const QStringList shipped = items(*shape);
    QCOMPARE(shipped, readCriteriaFile(f.file(1)).value());
    shape->setEditText(QStringLiteral("Square"));

    QVERIFY(lists.boxExit(shape, Offer, nullptr));
    const QString own = criteriaFilePath(folders.user, characteristics()[1], QStringLiteral("44"));
    // After the addition the current file is the user's own list, no longer the shipped one it was
    // read from.
    QCOMPARE(lists.currentFile(), own);
    // The user's list is a full copy plus the new value; it replaces the shipped list when read
    // and is not merged with it.
    QCOMPARE(readCriteriaFile(own).value(), shipped + QStringList{"Square"});
    QCOMPARE(fileBytes(f.file(1)), shippedBefore);

    // Read back first, by the box and by a whole load; a list never extended is the shipped one.
    QComboBox *size = f.box(1);
    // All eight count as loaded: Shape comes from the user's folder and the other seven fall back
    // to the shipped files, so a list absent from the user's folder does not stop the load.
    QCOMPARE(loadCriteriaLists(f.criteria, folders, QStringLiteral("44")), 8);
    QCOMPARE(items(*shape), shipped + QStringList{"Square"});
    QCOMPARE(items(*size), readCriteriaFile(f.file(0)).value());
}

// The boxes are widgets and need the application object this macro creates. The moc file is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_Criteria)
#include "tst_criteria.moc"
