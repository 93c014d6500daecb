// floratab: creates, checks and fills pollen atlas files from the command line.

#include "atlascopy.h"
#include "atlasdb.h"
#include "csvexport.h"
#include "csvimport.h"
#include "importlegacy.h"
#include "servercheck.h"
#include "thumbnailcheck.h"

#include "engine/server/pgconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

using florasta::tools::ToolError;

namespace {

// Printed on stdout for --help and on stderr after a usage error. The exit codes listed at its end
// have to agree with ToolError's codes and with what checkCommand() returns.
constexpr auto Usage = R"(Usage:
  floratab create DIR            create an empty atlas DIR/Floratab.db (never overwrites)
  floratab check DIR|FILE|URI    check the file's integrity, its pollen table and that the
                                 thumbnails match their pictures; or a server atlas's layout
  floratab thumbnails DIR|FILE   make every picture's thumbnail afresh
  floratab import DIR|URI FILE.csv
                                 add the records of a UTF-8 CSV file to DIR/Floratab.db,
                                 or to a server atlas
  floratab export DIR|URI FILE.csv [--pictures FOLDER] [--bom]
                                 write every record of DIR/Floratab.db, or of a server
                                 atlas, to a UTF-8 CSV file
  floratab import-legacy OLD_FOLDER NEW_DIR
                                 make a new atlas NEW_DIR/Floratab.db (never overwrites)
                                 from the old program's Floratab.db and Floratab.mb
  floratab copy FROM TO          copy an atlas, FROM and TO each a directory (its
                                 Floratab.db) or a server URI
  floratab --help                show this text

The CSV file's first row names the columns (plant, Botname, Finname, Psize, Pollenplant, ...,
letter case ignored). Text longer than its column holds is shortened; logical columns take
1, 0, true, false or an empty cell. The import adds all records or none. A picture column
(PlantPic, FlowerPic, PollenPic, Pollendraw) holds a picture file's path from the CSV file's
folder. The record numbers (Lbr) are kept when the atlas is empty.

The export writes the record number and every column by name; with --pictures, each picture
as a file in FOLDER (which must be new or empty), named by record and column, the CSV holding
its path; with --bom, a byte order mark that spreadsheets need to read UTF-8. Importing the
file into an empty atlas and exporting that again gives the same file.

The legacy import reads every record in the old table's order and every field by its name;
text that is not UTF-8 is read in the code page the table declares. The new atlas appears
whole or not at all, and the old files are only read. Notes name what could not be taken as
it was (missing fields, re-read text, pictures the atlas cannot show).

The copy takes every record with its number, the pictures, thumbnails, measurements and
samples; the text search is built anew on the target. The target gets the whole atlas or,
after a failure, stays as it was: a directory must not hold Floratab.db yet, and a server
database (postgresql://user@host/atlas, or ?host=/socket/folder&port=5433) must hold no
records; its atlas tables are created when missing. The password comes from ~/.pgpass, a
service file or PGPASSWORD, never from the command line.

Exit codes: 0 done, 1 the check found problems, 2 wrong command line,
3 a file, database or input error.
)";

// Returns the exit code as well as printing, so that a caller can report and leave in one return
// statement. The message comes before the long usage text.
int usageError(const QString &message) {
    QTextStream err(stderr);
    err << "floratab: " << message << "\n\n" << Usage;
    return ToolError::Usage;
}

// A server atlas for a connection URI; DIR/Floratab.db for a directory; a file as it is.
florasta::engine::AtlasLink::Address addressOf(const QString &name) {
    // The first member tells a server from a file. A URI is passed on unchanged, while other names
    // go through atlasPath().
    if (florasta::engine::pg::isServerUri(name))
        return {true, name};
    return {false, florasta::tools::atlasPath(name)};
}

// Takes the options out of its own copy of the arguments, wherever they stand, until just the two
// operands should be left. For example, "A --pictures P B.csv --bom" first loses --bom, then P and
// --pictures, and leaves A and B.csv.
int exportCommand(QStringList args) {
    florasta::tools::ExportOptions options;
    // Goes before the search for --pictures, so that --bom cannot be mistaken for the folder name
    // that follows it. Repeating the option does no harm.
    if (args.removeAll(QStringLiteral("--bom")) > 0)
        options.byteOrderMark = true;
    const qsizetype pictures = args.indexOf(QStringLiteral("--pictures"));
    if (pictures >= 0) {
        // Without this test takeAt() would reach past the end of the list when --pictures comes
        // last.
        if (pictures + 1 >= args.size())
            return usageError(QStringLiteral("--pictures takes a folder"));
        // The folder goes first because it stands behind the option: removing the option first
        // would shift the folder to another index.
        options.picturesFolder = args.takeAt(pictures + 1);
        args.removeAt(pictures);
    }
    // Also catches a second --pictures, since just the first one is taken out and the other stays
    // among the operands.
    if (args.size() != 2)
        return usageError(QStringLiteral("export takes a directory or URI and a CSV file"));
    // Notes go to stderr below, so stdout holds just the closing summary.
    const auto result = florasta::tools::exportCsv(addressOf(args[0]), args[1], options);
    QTextStream err(stderr);
    for (const QString &note : result.notes)
        err << "floratab: note: " << note << "\n";
    QTextStream(stdout) << "Wrote " << result.records << " records and " << result.pictures
                        << " pictures to " << args[1] << "\n";
    return 0;
}

// Where a copy has come, at most once a second, on stderr.
int copyCommand(const QString &from, const QString &to) {
    QTextStream err(stderr);
    QElapsedTimer sinceReport;
    // Relies on a first call with done at 0, which announces the total and starts the timer that
    // later calls read. Calls within a second of the last report print nothing, so the last line
    // shown may fall short of the total; the summary after the copy gives the final counts.
    const auto progress = [&](qint64 done, qint64 total) {
        if (done == 0) {
            err << "floratab: copying " << total << " rows\n";
            // Flushed at once because the stream buffers its text, and progress that appears at
            // the end would be of no use.
            err.flush();
            sinceReport.start();
        } else if (sinceReport.elapsed() >= 1000) {
            err << "floratab: copied " << done << " of " << total << " rows\n";
            err.flush();
            sinceReport.restart();
        }
        return true;
    };
    const auto result = florasta::tools::copyAtlas(from, to, progress);
    QTextStream(stdout) << "Copied " << result.records << " records, " << result.pictures
                        << " pictures, " << result.thumbnails << " thumbnails, "
                        << result.measurements << " measurements, " << result.samples
                        << " samples and " << result.sampleCounts << " sample counts from "
                        << result.from << " to " << result.to << "\n";
    return 0;
}

// Both kinds of atlas give the same CheckResult, so the report below serves either.
int checkCommand(const QString &name) {
    QTextStream out(stdout);
    const bool server = florasta::engine::pg::isServerUri(name);
    // Left empty for a server: checkServerAtlas() fills it in, and the report then shows that
    // location rather than the URI as typed.
    QString where = server ? QString() : florasta::tools::atlasPath(name);
    const auto result = server ? florasta::tools::checkServerAtlas(name, &where)
                               : florasta::tools::checkAtlas(where);
    // Notes do not affect the outcome: an atlas with notes but no problems prints them, then "ok",
    // and returns 0. A single problem makes it 1 and leaves out the "ok" line.
    for (const QString &note : result.notes)
        out << where << ": " << note << "\n";
    for (const QString &problem : result.problems)
        out << where << ": " << problem << "\n";
    if (!result.problems.isEmpty())
        return 1;
    out << where << ": ok\n";
    return 0;
}

// Picks the command by the first argument and returns the exit code. The size tests count the
// command word too, so a size of 2 means one operand. Faults raised by the commands are not
// handled here but pass on to main().
int run(const QStringList &args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString &command = args.first();
    if (command == u"--help" || command == u"-h") {
        out << Usage;
        return 0;
    }
    if (command == u"create") {
        if (args.size() != 2)
            return usageError(QStringLiteral("create takes one directory"));
        const QString created = florasta::tools::createAtlas(args[1]);
        out << "Created " << QDir::toNativeSeparators(created) << "\n";
        return 0;
    }
    if (command == u"check") {
        if (args.size() != 2)
            return usageError(QStringLiteral("check takes one directory, file or server URI"));
        return checkCommand(args[1]);
    }
    if (command == u"copy") {
        if (args.size() != 3)
            return usageError(QStringLiteral("copy takes where from and where to"));
        return copyCommand(args[1], args[2]);
    }
    if (command == u"thumbnails") {
        if (args.size() != 2)
            return usageError(QStringLiteral("thumbnails takes one directory or file"));
        // Resolved once, so that the work and the report name the same file.
        const QString path = florasta::tools::atlasPath(args[1]);
        const int made = florasta::tools::rebuildThumbnails(path);
        out << path << ": made the thumbnails of " << made << " pictures\n";
        return 0;
    }
    if (command == u"import") {
        if (args.size() != 3)
            return usageError(QStringLiteral("import takes a directory or URI and a CSV file"));
        const bool server = florasta::engine::pg::isServerUri(args[1]);
        // Unlike addressOf(), this appends Floratab.db to a name that is not a URI without looking
        // at what the name refers to, so import takes a directory and not the table file itself.
        const florasta::engine::AtlasLink::Address atlas{
            server, server ? args[1] : QDir(args[1]).filePath(QStringLiteral("Floratab.db"))};
        // Returns after all records have gone in; a fault raises an error instead, so the "Added"
        // line is not printed for a failed import.
        const auto result = florasta::tools::importCsv(atlas, args[2]);
        for (const QString &note : result.notes)
            err << "floratab: note: " << note << "\n";
        out << "Added " << result.records << " records";
        if (result.pictures > 0)
            out << " and " << result.pictures << " pictures";
        out << " to " << (atlas.server ? args[1] : atlas.where) << "\n";
        return 0;
    }
    // Drops the command word, so exportCommand() counts just its own operands and options.
    if (command == u"export")
        return exportCommand(args.mid(1));
    if (command == u"import-legacy") {
        if (args.size() != 3)
            return usageError(
                QStringLiteral("import-legacy takes the old atlas's folder and a directory"));
        return florasta::tools::importLegacyCommand(args[1], args[2]);
    }
    // Each branch above returns, so this is reached only when no command matched.
    return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
}

} // namespace

// Turns errors into one line on stderr and an exit code, so the commands can raise them from any
// depth.
int main(int argc, char *argv[]) {
    // Has to exist before arguments() is called, which reads the command line from the application
    // object.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The first entry is the program's own name, which run() does not expect.
    args.removeFirst();
    try {
        return run(args);
    } catch (const ToolError &error) {
        // ToolError is handled ahead of the general error because it brings its own exit code.
        QTextStream(stderr) << "floratab: " << error.message() << "\n";
        return error.exitCode();
    } catch (const florasta::Error &error) {
        // Other errors of the program carry no exit code of their own and all end as Io.
        QTextStream(stderr) << "floratab: " << error.message() << "\n";
        return ToolError::Io;
    }
}
