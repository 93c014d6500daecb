#include "paradoxtable.h"

#include "bytes.h"

#include <QFile>

namespace florasta::legacy {
namespace {

// Where the header keeps what the reader needs.
constexpr int RecordSizeAt = 0x00;
constexpr int HeaderSizeAt = 0x02;
constexpr int FileTypeAt = 0x04;
constexpr int BlockSizeAt = 0x05;
constexpr int RecordCountAt = 0x06;
constexpr int FirstBlockAt = 0x0E;
constexpr int FieldCountAt = 0x21;
constexpr int VersionAt = 0x39;
constexpr int PasswordAt = 0x5C;
constexpr int CodePageAt = 0x6A;
constexpr int ShortHeader = 0x58;
constexpr int LongHeader = 0x78;
constexpr int BlockHeader = 6;

// Tables from version 4 on carry the longer header with the code page; version 7 on keeps
// the table's name in 261 bytes instead of 79.
constexpr int FirstLongHeaderVersion = 5;
constexpr int FirstLongNameVersion = 12;

// A file larger than this is not a pollen table of any size a user keeps.
constexpr qint64 MaxTableFile = qint64(2) << 30;

} // namespace

ParadoxTable::ParadoxTable(const QString &path)
    : m_path(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LegacyError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.size() > MaxTableFile)
        throw damaged(QStringLiteral("the file is too large for a table"));
    m_bytes = file.readAll();
    if (m_bytes.size() != file.size())
        throw LegacyError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    readHeader();
    readChain();
}

LegacyError ParadoxTable::damaged(const QString &what) const {
    return LegacyError(
        QStringLiteral("%1: the table file is damaged or of another kind: %2").arg(m_path, what));
}

const ParadoxField *ParadoxTable::field(const QString &name) const {
    for (const ParadoxField &f : m_fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

void ParadoxTable::readHeader() {
    const QByteArrayView bytes(m_bytes);
    if (bytes.size() < ShortHeader)
        throw damaged(QStringLiteral("it is shorter than a table header"));
    m_recordSize = int(le16(bytes, RecordSizeAt));
    m_headerSize = int(le16(bytes, HeaderSizeAt));
    const int fileType = quint8(bytes[FileTypeAt]);
    // 0: a table with a primary key, 2: one without; the other kinds are index files.
    if (fileType != 0 && fileType != 2)
        throw damaged(QStringLiteral("it is not a table but a file of kind %1").arg(fileType));
    m_blockSize = quint8(bytes[BlockSizeAt]) * 1024;
    m_recordCount = le32(bytes, RecordCountAt);
    m_firstBlock = int(le16(bytes, FirstBlockAt));
    const int version = quint8(bytes[VersionAt]);
    const bool longHeader = version >= FirstLongHeaderVersion;
    if (m_headerSize < (longHeader ? LongHeader : ShortHeader) || m_headerSize > bytes.size())
        throw damaged(QStringLiteral("its header size %1 does not fit the file").arg(m_headerSize));
    if (m_blockSize == 0 || m_blockSize > 32 * 1024)
        throw damaged(QStringLiteral("its block size is %1 bytes").arg(m_blockSize));
    if (m_recordSize == 0 || m_recordSize + BlockHeader > m_blockSize)
        throw damaged(QStringLiteral("its record size is %1 bytes").arg(m_recordSize));
    // The longer header keeps the password's key here; the short one's older scheme is not
    // told apart from its filler bytes, and such tables predate the atlas anyway.
    if (longHeader && le32(bytes, PasswordAt) != 0) {
        throw LegacyError(QStringLiteral("%1: the table is protected by a password; remove the "
                                         "password in the old program, then import it")
                              .arg(m_path));
    }
    // Tables older than the code page in the header were written in the DOS code page.
    m_codePage = longHeader ? int(le16(bytes, CodePageAt)) : 437;
    readFields(longHeader ? LongHeader : ShortHeader, version);
}

void ParadoxTable::readFields(int fieldInfoAt, int version) {
    const QByteArrayView header = QByteArrayView(m_bytes).first(m_headerSize);
    const int count = int(le16(header, FieldCountAt));
    if (count == 0)
        throw damaged(QStringLiteral("it declares no field"));
    // Type and size per field, a pointer to the table's name, a pointer per field name, the
    // table's name, then the field names one after another, each ended by a NUL.
    const qsizetype namesAt = fieldInfoAt + 2 * qsizetype(count) + 4 + 4 * qsizetype(count) +
                              (version >= FirstLongNameVersion ? 261 : 79);
    if (namesAt > header.size())
        throw damaged(QStringLiteral("its %1 fields do not fit its header").arg(count));
    qsizetype at = namesAt;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype end = header.indexOf('\0', at);
        if (end < 0)
            throw damaged(QStringLiteral("the name of field %1 is cut short").arg(i + 1));
        ParadoxField field;
        // Names are plain ASCII in practice; Latin-1 keeps any other byte visible in a message.
        field.name = QString::fromLatin1(header.sliced(at, end - at));
        field.type = quint8(header[fieldInfoAt + 2 * i]);
        field.size = quint8(header[fieldInfoAt + 2 * i + 1]);
        field.offset = offset;
        if (field.size == 0)
            throw damaged(QStringLiteral("field \"%1\" has no size").arg(field.name));
        offset += field.size;
        m_fields << field;
        at = end + 1;
    }
    if (offset != m_recordSize) {
        throw damaged(QStringLiteral("its fields take %1 bytes of a %2-byte record")
                          .arg(offset)
                          .arg(m_recordSize));
    }
}

void ParadoxTable::readChain() {
    const QByteArrayView bytes(m_bytes);
    const qint64 blocksInFile = (bytes.size() - m_headerSize) / m_blockSize + 1;
    QList<bool> seen(blocksInFile + 1, false);
    qint64 held = 0;
    int block = m_recordCount == 0 && m_firstBlock == 0 ? 0 : m_firstBlock;
    while (block != 0) {
        const qint64 start = m_headerSize + qint64(block - 1) * m_blockSize;
        if (block > blocksInFile)
            throw damaged(QStringLiteral("block %1 lies past the end of the file").arg(block));
        if (seen[block])
            throw damaged(QStringLiteral("its blocks are linked in a circle"));
        seen[block] = true;
        // The program always wrote whole blocks: a block that ends early is a cut file, even
        // where its records are still there.
        if (start + m_blockSize > bytes.size()) {
            throw damaged(QStringLiteral("the file is cut short in block %1 (%2 bytes are missing)")
                              .arg(block)
                              .arg(start + m_blockSize - bytes.size()));
        }
        const int next = int(le16(bytes, start));
        const auto lastRecordAt = qint16(le16(bytes, start + 4));
        int records = 0;
        if (lastRecordAt >= 0) {
            if (lastRecordAt % m_recordSize != 0)
                throw damaged(QStringLiteral("block %1 holds part of a record").arg(block));
            records = lastRecordAt / m_recordSize + 1;
        }
        if (BlockHeader + qint64(records) * m_recordSize > m_blockSize)
            throw damaged(QStringLiteral("block %1 holds more than fits in it").arg(block));
        if (records > 0)
            m_chain << Block{start + BlockHeader, records};
        held += records;
        block = next;
    }
    if (held != m_recordCount) {
        throw damaged(QStringLiteral("its header counts %1 records where its blocks hold %2")
                          .arg(m_recordCount)
                          .arg(held));
    }
}

bool ParadoxTable::Cursor::next(QByteArrayView &record) {
    while (m_block < m_table.m_chain.size()) {
        const Block &block = m_table.m_chain[m_block];
        if (m_inBlock < block.records) {
            record = QByteArrayView(m_table.m_bytes)
                         .sliced(block.start + qsizetype(m_inBlock) * m_table.m_recordSize,
                                 m_table.m_recordSize);
            ++m_inBlock;
            return true;
        }
        ++m_block;
        m_inBlock = 0;
    }
    return false;
}

} // namespace florasta::legacy
