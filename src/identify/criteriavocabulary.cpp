#include "criteriavocabulary.h"

#include "data/characteristics.h"

#include <QDir>
#include <QRegularExpression>

namespace florasta::identify {

namespace {

// The languages that have a list of `characteristic` in `folder`: the country codes of its files.
QStringList listedCodes(const QString &folder, const data::Characteristic &characteristic) {
    const QString stem = QLatin1String(characteristic.stem);
    // The stem's letter case is part of the file name; only the country code varies.
    const QRegularExpression name(
        QStringLiteral("^%1(\\d{1,3})\\.txt$").arg(QRegularExpression::escape(stem)));
    QStringList codes;
    const QDir dir(folder + QStringLiteral("criteria"));
    for (const QString &file : dir.entryList({stem + QStringLiteral("*.txt")}, QDir::Files)) {
        if (const auto match = name.match(file); match.hasMatch())
            codes.append(match.captured(1));
    }
    return codes;
}

// The list in `countryCode`, else the built-in items.
const QStringList &listIn(const CriteriaVocabulary::Lists &lists, const QString &countryCode) {
    const auto list = lists.constFind(countryCode);
    return list != lists.cend() ? *list : *lists.constFind(QString());
}

void addLinesOf(const QStringList &list, const QString &key, QSet<int> &lines) {
    for (int i = 0; i < list.size(); ++i)
        if (matchKey(list.at(i)) == key)
            lines.insert(i);
}

} // namespace

QString matchKey(const QString &value) {
    return value.simplified().toUpper();
}

CriteriaVocabulary CriteriaVocabulary::load(const records::CriteriaFolders &folders) {
    QList<Lists> all;
    for (const data::Characteristic &characteristic : data::characteristics()) {
        Lists lists;
        lists.insert(QString(), characteristic.builtinItems);
        QStringList codes = listedCodes(folders.shipped, characteristic);
        if (folders.user != folders.shipped)
            codes += listedCodes(folders.user, characteristic);
        for (const QString &code : codes) {
            if (lists.contains(code))
                continue;
            if (auto values = records::readCriteriaFile(folders.fileToRead(characteristic, code)))
                lists.insert(code, *values);
        }
        all.append(lists);
    }
    return CriteriaVocabulary(std::move(all));
}

QStringList CriteriaVocabulary::valuesIn(int characteristic, const QString &countryCode) const {
    QStringList values = listIn(m_lists.at(characteristic), countryCode);
    // An empty line is an empty value: nothing a user could tick.
    values.removeIf([](const QString &value) { return matchKey(value).isEmpty(); });
    return values;
}

QSet<QString> CriteriaVocabulary::expand(int characteristic, const QString &ticked,
                                         const QString &countryCode) const {
    const QString key = matchKey(ticked);
    QSet<QString> keys{key};
    const Lists &lists = m_lists.at(characteristic);
    // The line in the list in force decides; a value ticked from elsewhere is looked up in every
    // list.
    QSet<int> lines;
    addLinesOf(listIn(lists, countryCode), key, lines);
    if (lines.isEmpty()) {
        for (const QStringList &list : lists)
            addLinesOf(list, key, lines);
    }
    for (const QStringList &list : lists) {
        for (int line : lines) {
            if (line < list.size() && !matchKey(list.at(line)).isEmpty())
                keys.insert(matchKey(list.at(line)));
        }
    }
    return keys;
}

} // namespace florasta::identify
