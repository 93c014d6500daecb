#pragma once

#include <QString>

namespace florasta::lang {

class LanguageTable;

// Texts the program shows beyond the 534 rows every language file has: each has a row after
// them in the shipped language files, and a file that lacks it reads the English text.
enum class Added : int {
    ConfirmTitle = 534,
    DeleteRecordQuestion,
    UnsavedChangesTo,
    UnsavedChangesToNewRecord,
    SaveChangesBeforeEnd,
    SaveNewRecordBeforeEnd,
    RecordCannotBeSaved,
    DiscardOrGoBack,
    GoOnQuit,
    GoOnChangeDataFolder,
    GoOnEmptyAtlas,
    AtlasEmptiedBackup,
    AtlasHeldNoRecordBackupKept,
    AtlasHeldNoRecord,
    GoingBackFailedToo,
    SavePictureTitle,
    SaveButton,

    // The picture pages.
    PictureMetafileRefused = 551,
    PictureCannotRead,
    PictureUnknownFormat,
    PictureCannotLoad,
    PictureSaveUnreadable,
    PictureCannotWrite,
    PictureNoMetafileWrite,
    PictureNoSuchWriter,
    PictureTableClosed,
    PictureNotEditableBecause,
    PictureNotEditable,
    PictureRecordUnreadable,
    PictureNothingToSave,
    PictureNone,
    PictureCannotBeShown,
    PictureFitted,
    PictureZoom,

    // The quick search, and the record window's place in its list.
    QuickSearchTitle = 600,
    QuickSearchItem = 601,
    QuickSearchLabel = 602,
    QuickSearchHint = 603,
    QuickSearchResults = 604,
    EnglishNameColumn = 605,
    LocalNameColumn = 606,
    BotanicNameColumn = 607,
    PlantsFound = 608,
    QuickSearchFailed = 609,
    RecordOfCount = 610,

    // Moving atlases in and out as CSV.
    ExportCsvItem = 650,
    ImportCsvItem,
    ExportResultItem,
    ExportResultButton,
    ExportResultHint,
    CsvFiles,
    CsvExportTitle,
    CsvImportTitle,
    ForSpreadsheets,
    WithPictures,
    WritingCsv,
    ReadingCsv,
    CancelButton,
    ExportDone,
    ImportDone,
    ExportCancelled,
    ImportCancelled,
    TransferNotes,

    // Identification by characteristics: rows 670-689.

    // Picture grid: rows 700-714.

    // Legacy atlas import: rows 720-749.
    ImportLegacyItem = 720,
    LegacyTableTitle,
    LegacyTableFiles,
    LegacyFolderTitle,
    LegacyFolderHasAtlas,
    ImportingLegacy,
    LegacyImportDone,
    LegacyImportCancelled,
    LegacySwitchQuestion,
    LegacyMoreNotes,

    // Record sheet and printed atlas: rows 760-789.
};

// The text of `row` in the language table in force. Code far from any window (a navigator's
// question, a message raised deep in a command) has no program context to ask, so the context
// puts every table it takes in force here as well. Safe to call from any thread.
QString text(Added row);
void putInForce(const LanguageTable &table);

} // namespace florasta::lang
