#pragma once

#include <QString>
#include <QStringList>

namespace florasta::lang {

// The ordered user-interface texts of one language, numbered from 0; row 0 is the language's own
// name. A control that shows a translated text carries its row number as its tag.
class LanguageTable {
public:
    // Rows in the built-in English table, the layout every language file follows.
    static constexpr int BuiltinRowCount = 534;
    // Rows in the shipped language files: the table's rows, then one per added text (Added).
    static constexpr int ShippedRowCount = 1040;

    // An empty table: every row reads as the built-in text.
    LanguageTable() = default;
    explicit LanguageTable(QStringList rows);

    // The English table compiled into the program from resources/lang/Wlang32.44.
    static LanguageTable builtin();

    // Replaces every row by the lines of a language file (Windows-1252; CR, LF or CR LF line
    // ends; a NUL byte ends the text). All or nothing: when the file cannot be read,
    // platform::TextFileError is raised and the table keeps the rows it held.
    void loadFromFile(const QString &path);

    // The text of row n, exactly as stored. A row past the end of a short language file reads as
    // the English text of that row (the built-in table's, or an added text's), so no control goes
    // blank when a translator has not caught up; a row outside the shipped English file (or
    // negative) reads as empty text.
    QString row(int n) const;

    int size() const { return int(m_rows.size()); }
    const QStringList &rows() const { return m_rows; }

    friend bool operator==(const LanguageTable &, const LanguageTable &) = default;

private:
    QStringList m_rows;
};

} // namespace florasta::lang
