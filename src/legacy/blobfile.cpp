/*
 * Turns the pointer kept in a record's memo or graphic field into the bytes of the value.
 * BlobPointer::of splits the field, and BlobFile::read picks the source by the pointer's offset:
 * the leader itself, a block holding one value, or a slot of a shared block. Reads from the disk
 * go through readAt, which checks the range against the size taken when the file was opened. A
 * pointer or block that contradicts itself raises LegacyError and yields no partial value.
 */
#include "blobfile.h"

#include "bytes.h"

#include <QFileInfo>

namespace florasta::legacy {
namespace {

constexpr qint64 Chunk = 4096;
constexpr int PointerSize = 10;
constexpr int SingleValue = 0xFF; // the slot byte of a value with a block of its own
constexpr int OwnBlockType = 2;
constexpr int SharedBlockType = 3;
constexpr int OwnBlockHeader = 9; // type, chunks, length, modification number
constexpr int SlotTableAt = 12;   // in a shared block
constexpr int Slots = 64;
constexpr int SlotSize = 5; // offset / 16, length / 16 rounded up, mod. number, rest
constexpr int SlotStep = 16;

} // namespace

// The pointer is the last 10 bytes, so a 250-byte field has a leader of 240. The leader is a view
// into `field`, whose bytes must outlive the pointer. The final two bytes, the modification
// number, are not read.
BlobPointer BlobPointer::of(QByteArrayView field) {
    if (field.size() < PointerSize)
        throw LegacyError(
            QStringLiteral("a blob field of %1 bytes holds no pointer").arg(field.size()));
    BlobPointer pointer;
    const qsizetype at = field.size() - PointerSize;
    pointer.leader = field.first(at);
    pointer.offset = le32(field, at);
    pointer.length = le32(field, at + 4);
    return pointer;
}

BlobFile::BlobFile(const QString &path)
    : m_file(path) {
    // A missing file is no error yet: m_file stays closed, and read() raises only when a value
    // really needs it.
    if (!QFileInfo::exists(path))
        return;
    if (!m_file.open(QIODevice::ReadOnly))
        throw LegacyError(QStringLiteral("%1: %2").arg(path, m_file.errorString()));
    m_size = m_file.size();
}

LegacyError BlobFile::damaged(const QString &what) const {
    return LegacyError(
        QStringLiteral("%1: the blob file is damaged: %2").arg(m_file.fileName(), what));
}

QByteArray BlobFile::read(const BlobPointer &pointer) {
    if (pointer.length == 0)
        return {};
    if (pointer.offset == 0) {
        // Short values live in the record alone.
        if (pointer.length > quint32(pointer.leader.size())) {
            throw LegacyError(
                QStringLiteral("a value of %1 bytes points nowhere").arg(pointer.length));
        }
        return pointer.leader.first(pointer.length).toByteArray();
    }
    if (!exists()) {
        throw LegacyError(QStringLiteral("%1: the blob file is missing, and the table's "
                                         "pictures and long comments are kept in it")
                              .arg(m_file.fileName()));
    }
    // The low byte of the offset is the slot and the rest is the block: 0x12305 means slot 5 of
    // the block at 0x12300, and 0x123FF means the one value filling the block at 0x12300.
    const qint64 block = pointer.offset & ~quint32(0xFF);
    const int slot = int(pointer.offset & 0xFF);
    // Block 0 is the file's header.
    if (block == 0 || block + OwnBlockHeader > m_size)
        throw damaged(QStringLiteral("a value points past its end, at %1").arg(block));
    if (pointer.length > m_size)
        throw damaged(
            QStringLiteral("a value of %1 bytes is longer than the file").arg(pointer.length));
    if (slot == SingleValue)
        return readOwnBlock(block, pointer.length);
    // Slots 0 to 63 exist; a byte from 64 to 254 names none, and would index past the slot table
    // that readSlot loads.
    if (slot >= Slots)
        throw damaged(QStringLiteral("a value points at slot %1 of a block").arg(slot));
    return readSlot(block, slot, pointer.length);
}

QByteArray BlobFile::readAt(qint64 at, qint64 length) {
    // The sum cannot overflow: both parts come from 32-bit values and small constants and are
    // added in 64 bits.
    if (at < 0 || length < 0 || at + length > m_size) {
        throw damaged(QStringLiteral("%1 bytes at %2 lie past its end (%3 bytes)")
                          .arg(length)
                          .arg(at)
                          .arg(m_size));
    }
    QByteArray bytes;
    if (!m_file.seek(at))
        throw damaged(m_file.errorString());
    bytes = m_file.read(length);
    // A short read raises an error, so callers can rely on getting exactly `length` bytes.
    if (bytes.size() != length)
        throw damaged(QStringLiteral("%1 bytes at %2 cannot be read").arg(length).arg(at));
    return bytes;
}

QByteArray BlobFile::readOwnBlock(qint64 block, quint32 length) {
    const QByteArray head = readAt(block, OwnBlockHeader);
    if (quint8(head[0]) != OwnBlockType)
        throw damaged(QStringLiteral("the block at %1 holds no value of its own").arg(block));
    // The chunk count covers the header too: 2 chunks hold at most 2 * 4096 - 9 = 8183 bytes of
    // value.
    const qint64 capacity = qint64(le16(head, 1)) * Chunk - OwnBlockHeader;
    const quint32 declared = le32(head, 3);
    // The length is stored twice, here and in the record's pointer, and the value is read only
    // when both agree.
    if (declared != length) {
        throw damaged(QStringLiteral("the block at %1 holds %2 bytes where the table expects %3")
                          .arg(block)
                          .arg(declared)
                          .arg(length));
    }
    if (length > capacity)
        throw damaged(QStringLiteral("the block at %1 is smaller than its value").arg(block));
    return readAt(block + OwnBlockHeader, length);
}

QByteArray BlobFile::readSlot(qint64 block, int slot, quint32 length) {
    // Header and slot table are read together, 12 + 64 * 5 = 332 bytes, so the entry of any slot
    // below 64 lies inside `head`.
    const QByteArray head = readAt(block, SlotTableAt + Slots * SlotSize);
    if (quint8(head[0]) != SharedBlockType)
        throw damaged(QStringLiteral("the block at %1 holds no small values").arg(block));
    const int entry = SlotTableAt + slot * SlotSize;
    // Slot 3 has its entry at byte 12 + 3 * 5 = 27; a first byte of 21 there puts the value at 21
    // * 16 = 336, the lowest start that clears the 332 bytes of header and table.
    const qint64 start = qint64(quint8(head[entry])) * SlotStep;
    // With 7 steps, lengths from 97 to 112 are accepted: 96 would have needed only 6 steps, and
    // 113 needs 8.
    const quint32 steps = quint8(head[entry + 1]);
    // The slot keeps the length in 16-byte steps, rounded up: it must agree with the table's.
    if (steps == 0 || length > steps * SlotStep || length <= (steps - 1) * SlotStep) {
        throw damaged(QStringLiteral("slot %1 of the block at %2 does not hold a value of %3 "
                                     "bytes")
                          .arg(slot)
                          .arg(block)
                          .arg(length));
    }
    // A shared block is a single chunk, so the value must end within 4096 bytes even when the file
    // goes on after it.
    if (start < SlotTableAt + Slots * SlotSize || start + length > Chunk)
        throw damaged(QStringLiteral("slot %1 of the block at %2 points outside the block")
                          .arg(slot)
                          .arg(block));
    return readAt(block + start, length);
}

} // namespace florasta::legacy
