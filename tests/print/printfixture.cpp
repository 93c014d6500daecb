/*
 * Makes the input of the print tests and reads their output back. One half fills a new atlas
 * database with plants, draws pictures in their stored form and loads the texts of a language; the
 * other half runs the poppler tools on a finished PDF and parses what they write to standard
 * output. The two halves share no state.
 */
#include "printfixture.h"

#include "atlasdb.h"
#include "data/characteristics.h"
#include "engine/connection.h"
#include "engine/graphiccodec.h"
#include "engine/statement.h"
#include "lang/languagetable.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace florasta::print::test {

QString makeAtlas(const QString &dir, const QList<Plant> &plants) {
    const QString path = tools::createAtlas(dir);
    const auto db = engine::Connection::openFile(path, engine::Connection::Mode::ReadWrite);
    // Same order as the binds below: these ten columns first, then the characteristics. A column
    // added here needs its bind at the same place.
    QStringList columns = {"plant",    "Botname",  "Finname",   "Pollenplant", "Nectarplant",
                           "comments", "PlantPic", "FlowerPic", "PollenPic",   "Pollendraw"};
    for (const data::Characteristic &c : data::characteristics())
        columns << QLatin1String(c.column);
    QStringList marks;
    // Placeholders count from 1, as n does in the binds.
    for (qsizetype i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    engine::Statement insert(*db, QStringLiteral("INSERT INTO Floratab (%1) VALUES (%2)")
                                      .arg(columns.join(u','), marks.join(u',')));
    // An empty text is stored as NULL, so the two cannot be told apart in the atlas.
    const auto text = [](const QString &value) {
        return value.isEmpty() ? engine::SqlValue::null()
                               : engine::SqlValue::fromText(value.toUtf8());
    };
    // Three states: unset gives NULL, false 0 and true 1.
    const auto flag = [](std::optional<bool> value) {
        return value ? engine::SqlValue::fromInteger(*value ? 1 : 0) : engine::SqlValue::null();
    };
    for (const Plant &p : plants) {
        const engine::Statement::Use use(insert);
        int n = 1;
        insert.bind(n++, text(p.plant));
        insert.bind(n++, text(p.botname));
        insert.bind(n++, text(p.finname));
        insert.bind(n++, flag(p.pollen));
        insert.bind(n++, flag(p.nectar));
        insert.bind(n++, text(p.comments));
        for (const QByteArray &picture : p.pictures)
            insert.bind(n++, picture.isEmpty() ? engine::SqlValue::null()
                                               : engine::SqlValue::fromBlob(picture));
        // value() gives an empty string past the end of a short list, so {"Medium"} binds one text
        // and seven NULLs.
        for (int i = 0; i < 8; ++i)
            insert.bind(n++, text(p.characteristics.value(i)));
        insert.step();
    }
    return path;
}

QByteArray storedJpeg(const QSize &size, int quality) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 140));
    QPainter painter(&image);
    // The line is a hundredth of the width but at least 4 pixels: 40 for a picture 4000 wide, 4
    // for one 320 wide.
    painter.setPen(QPen(Qt::darkGreen, std::max(4, size.width() / 100)));
    painter.drawLine(QPoint(0, 0), QPoint(size.width(), size.height()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return engine::wrapGraphic(bytes);
}

SheetTexts textsOf(const char *code) {
    lang::LanguageTable table;
    table.loadFromFile(QStringLiteral(FLORASTA_LANG_SOURCE_DIR "/Wlang32.") + QLatin1String(code));
    // The lambda refers to the local table, so it may be called only before this function returns.
    return SheetTexts::fromRows([&table](int row) { return table.row(row); });
}

bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

namespace {

// A program that cannot be started gives an empty string, which pdfPageCount turns into -1.
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &pdf, int page, bool layout) {
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    // First and last page get the same number, which limits the output to that page; without both
    // options the whole document is read.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    // The closing "-" sends the text to standard output, where run() collects it.
    arguments << pdf << QStringLiteral("-");
    // Ligatures ("ﬂ") read back as their letters.
    return run(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC);
}

int pdfPageCount(const QString &pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace florasta::print::test
