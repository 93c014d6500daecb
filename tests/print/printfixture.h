#pragma once

#include "print/sheettexts.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace florasta::print::test {

struct Plant {
    QString plant;
    QString botname;
    QString finname;
    std::optional<bool> pollen;
    std::optional<bool> nectar;
    QString comments;
    QStringList characteristics; // in the windows' order; missing ones stay empty
    std::array<QByteArray, 4> pictures{};
};

// A new atlas file in `dir` holding `plants` in their order; returns its path.
QString makeAtlas(const QString &dir, const QList<Plant> &plants);

// The stored value of a JPEG picture of `size`: a colour field with a dark diagonal, so a
// picture turned or squeezed shows.
QByteArray storedJpeg(const QSize &size, int quality = 85);

// The texts of a shipped language file (44, 45, ...).
SheetTexts textsOf(const char *code);

// pdftotext and pdfinfo of poppler; tests that need them skip without.
bool havePoppler();
// The text of the PDF's page (1-based), or of every page for 0, in reading order; with
// `layout`, lines as they stand on the page.
QString pdfText(const QString &pdf, int page = 0, bool layout = false);
int pdfPageCount(const QString &pdf);

} // namespace florasta::print::test
