#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace florasta::legacy {

// A table file that cannot be read: damaged, cut short, of another kind, or protected.
class LegacyError : public Error {
public:
    using Error::Error;
};

// The field types of the old table files that the atlas has a use for; any other type is read
// as raw bytes and left to the caller to refuse.
enum class ParadoxType : quint8 {
    Alpha = 0x01,
    Short = 0x03,
    Long = 0x04,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Graphic = 0x10,
    AutoIncrement = 0x16,
};

struct ParadoxField {
    QString name;
    quint8 type = 0;
    int size = 0;   // bytes the record holds for it
    int offset = 0; // where it starts in the record
};

// One table file (.db) of the old desktop database, read into memory once and then walked
// record by record in the table's own order: the chain of data blocks from the first block
// on. Every count, size and block number the file declares is checked against the file's size
// before it is used, so a damaged file raises LegacyError instead of reading past its end.
// The file is opened read-only.
class ParadoxTable {
public:
    // Raises LegacyError naming the file and what is wrong with it.
    explicit ParadoxTable(const QString &path);

    const QString &path() const { return m_path; }
    const QList<ParadoxField> &fields() const { return m_fields; }
    // The field named `name`, letter case ignored; nullptr when the table has none.
    const ParadoxField *field(const QString &name) const;
    // The code page the header declares for the table's text (1252, 437, 850, 865, ...).
    int codePage() const { return m_codePage; }
    qint64 recordCount() const { return m_recordCount; }
    int recordSize() const { return m_recordSize; }

    // The records in table order: `next` hands out each record's bytes (valid until the table
    // is destroyed) and returns false after the last.
    class Cursor {
    public:
        bool next(QByteArrayView &record);

    private:
        friend class ParadoxTable;
        explicit Cursor(const ParadoxTable &table)
            : m_table(table) {}
        const ParadoxTable &m_table;
        qsizetype m_block = 0; // index into the chain
        int m_inBlock = 0;
    };
    Cursor records() const { return Cursor(*this); }

private:
    void readHeader();
    void readFields(int fieldInfoAt, int version);
    void readChain();
    LegacyError damaged(const QString &what) const;

    struct Block {
        qint64 start; // of the first record
        int records;
    };

    QString m_path;
    QByteArray m_bytes;
    QList<ParadoxField> m_fields;
    QList<Block> m_chain;
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    int m_firstBlock = 0;
    int m_codePage = 0;
    qint64 m_recordCount = 0;
};

} // namespace florasta::legacy
