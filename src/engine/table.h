#pragma once

#include "field.h"
#include "keyset.h"
#include "session.h"
#include "tableschema.h"
#include "tablestore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace florasta::engine {

class DataLink;

// A cursor over one table file of a database: the current record in the order of the current
// index, and its edit state.
//
// Database name: an alias of the session or a directory path (with or without a trailing
// separator). Table name: "Floratab.db", or "Floratab" for the same file; the file holds the
// SQLite table named after the file. A server alias or a server address as the database name
// opens the table of that name ("Floratab") on the server instead, through the session's
// connection to it.
//
// States: Inactive (closed), Browse, Edit, Insert. Every operation but open, close, emptyTable
// and the name setters raises EngineError while the table is closed. Leaving a record (a move,
// a key search, insert, refresh, a change of index) first ends an edit: pending control text
// is written, then a modified record is posted and an unmodified one cancelled. Closing
// discards an unposted edit.
class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Table(Session &session = Session::defaultSession(), QObject *parent = nullptr);
    ~Table() override;

    // Set while closed; raise EngineError while open.
    void setDatabaseName(const QString &name);
    const QString &databaseName() const { return m_databaseName; }
    Session &session() const { return m_session; }
    void setTableName(const QString &name);
    const QString &tableName() const { return m_tableName; }
    // The table file the names lead to now; raises EngineError for an unknown database or one
    // on a server.
    QString tableFilePath() const;
    // Whether the database name leads to a server.
    bool isOnServer() const;

    // "" follows the record number; else the name of a one-column index of the table, letter
    // case ignored. On an open table the current record stays current; an unknown name raises
    // EngineError and leaves the index unchanged.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }

    // No effect when open. Raises EngineError naming the file when it is missing, not a
    // database, truncated, or lacks the table or the index. Positions on the first record.
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // In Edit or Insert: a record is open for changes and not yet posted.
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(index).get(); }
    Field *findField(const QString &name) const;   // letter case ignored; null when absent
    Field *fieldByName(const QString &name) const; // raises EngineError when absent
    QStringList fieldNames() const;

    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return !m_current && m_state != State::Insert; }
    // The current record's number, -1 when there is none (empty table, a new record).
    qint64 recordNumber() const;
    // Where the current record stands in the current index's order (0 for the first), -1 when
    // there is none; and how many records the table holds. Both are counted in the table file
    // and remembered while the file stays as it was: a step moves the remembered place by one,
    // so a title that shows the place after every step costs no count.
    qint64 recordIndex();
    qint64 recordCount();

    // No effect while editing or inserting; on an empty table it starts a new record.
    void edit();
    void insert();
    void append() { insert(); }
    // Stores the record inside a transaction; on failure raises EngineError and the record
    // stays in its edit state. No effect while browsing. When another user changed the record
    // since it was read (on a server), raises RecordChangedError unless `mode` overwrites their
    // version; when they deleted it, raises RecordDeletedError in either mode.
    void post(PostMode mode = PostMode::CheckVersion);
    void cancel();
    // Discards an edit and shows the record as stored now (the other user's version after a
    // conflict); when it is gone, moves on as refresh does.
    void cancelAndReload();
    // Deletes the current record whatever another user did to it meanwhile: one who changed
    // it loses the change, and one already gone is no error.
    void deleteRecord();
    void refresh();
    bool isModified() const { return m_modified; }
    // Asks every link to write its pending text into the record.
    void updateRecord();
    // Ends an edit as a move does: posts a modified record, cancels an unmodified one.
    void checkBrowseMode();

    // Makes the first record (in index order) whose current-index key equals `key` current and
    // returns true; otherwise keeps the position and returns false.
    bool findKey(const QString &key);
    // Deletes every record, open or closed.
    void emptyTable();

    // The thumbnail (JPEG bytes, longest side 256 px) of picture field `fieldName` of record
    // `record` as posted, or of the current record. Every post stores the thumbnails of the
    // pictures it changes in the same transaction, and deleting a record removes them; a
    // picture stored without one gets it made here (and kept, when the file can be written).
    // Empty when the record holds no picture or one that cannot be shown. Raises EngineError
    // for a field that is not a picture field.
    QByteArray thumbnail(qint64 record, const QString &fieldName);
    QByteArray thumbnail(const QString &fieldName);
    // The thumbnail kept for the current record's picture, never made here (making one decodes
    // the picture): empty when none is kept.
    QByteArray keptThumbnail(const QString &fieldName);

    // For fields and links.
    const SqlValue &recordValue(int column);
    void setRecordValue(int column, const SqlValue &value);
    // The thumbnail of the picture just set in `column`, made by the caller already, so the post
    // need not make it again.
    void setThumbnailMade(int column, const QByteArray &jpeg);
    void addLink(DataLink *link);
    void removeLink(DataLink *link);

private:
    std::vector<PendingThumbnail> pendingThumbnails() const;
    std::unique_ptr<TableStore> openStore();
    void checkActive() const;
    EngineError failure(const QString &what) const;
    std::unique_ptr<Keyset> makeKeyset(const QString &indexName) const;
    void setCurrent(const std::optional<Row> &row);
    void clearBuffer();
    void writeRecord(PostMode mode = PostMode::CheckVersion);
    EngineError deleteFailure(const EngineError &error) const;
    void setState(State state);
    void notifyActive();
    void notifyRecord(Field *field = nullptr);
    template <typename F> void forEachLink(F &&call);

    Session &m_session;
    QString m_databaseName;
    QString m_tableName;
    QString m_indexName;
    State m_state = State::Inactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;

    QString m_filePath; // or the server's location
    std::unique_ptr<TableStore> m_store;
    std::unique_ptr<Keyset> m_keyset;
    std::vector<std::unique_ptr<Field>> m_fields;
    QVector<int> m_rowPosition; // per column: position in a keyset row, -1 when read on demand

    std::optional<Row> m_current;      // the record as stored
    std::optional<Row> m_beforeInsert; // current record when the insert began
    QVector<SqlValue> m_buffer;        // the record as edited, per column
    QVector<bool> m_loaded;            // graphic values are read on demand
    QVector<bool> m_changed;
    QHash<int, QByteArray> m_thumbnailsMade; // per picture column set with its thumbnail

    // The counted place of the current record and the record count, -1 when not known, valid
    // while the store's data version is `m_placeVersion`.
    void forgetPlaceIfFileChanged();
    void stepKnownPlace(const std::optional<qint64> &index);
    qint64 m_knownIndex = -1;
    qint64 m_knownCount = -1;
    quint64 m_placeVersion = 0;

    QList<DataLink *> m_links;
};

} // namespace florasta::engine
