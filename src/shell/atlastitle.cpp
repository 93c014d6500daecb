/*
 * Shows the atlas in use in a window's title. refresh() puts up the place at once, then has a
 * worker count the rows of the pollen table and shows the title again with the number. Each
 * refresh takes a new number from m_asked, and a count is shown only when its number is still the
 * latest, so overlapping counts may finish in any order. The session and the members are used on
 * the GUI thread; the worker gets the address and hands back a plain number.
 */
#include "atlastitle.h"

#include "app/programcontext.h"
#include "app/sharedatlas.h"
#include "data/pollenschema.h"
#include "engine/atlaslink.h"
#include "engine/databasefile.h"
#include "engine/session.h"
#include "engine/tableschema.h"
#include "lang/addedtexts.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>

namespace florasta::shell {

namespace {

// Runs on a worker: never raises, -1 when there is nothing to count.
qint64 countPlants(const engine::AtlasLink::Address &address) {
    // An exception let out of the worker would be kept in the future and raised by result() in
    // refresh()'s finished handler, so each failure becomes -1 here.
    try {
        // Only a folder atlas is looked for on disk: for a server, `where` holds connection info
        // and not a path.
        if (address.where.isEmpty() || (!address.server && !QFileInfo::exists(address.where)))
            return -1;
        const auto link = engine::AtlasLink::open(address, engine::AtlasLink::Access::ReadOnly);
        qint64 count = -1;
        link->each(QStringLiteral("SELECT count(*) FROM %1")
                       .arg(engine::sqlIdentifier(QLatin1String(data::PollenTableName))),
                   {}, [&](const engine::AtlasRow &row) {
                       count = row.integer(0);
                       return false;
                   });
        return count;
    } catch (...) {
        // A folder without an atlas, a server away: the title names the place alone.
        return -1;
    }
}

} // namespace

AtlasTitle::AtlasTitle(app::ProgramContext &context, QWidget *window, QString caption)
    : QObject(window)
    , m_context(context)
    , m_window(window)
    , m_caption(std::move(caption)) {}

AtlasTitle::~AtlasTitle() = default;

QString AtlasTitle::compose(const QString &caption, const QString &place, qint64 plants) {
    // Without a place the caption stands alone, whatever `plants` says.
    if (place.isEmpty())
        return caption;
    QString title = caption + QStringLiteral(" - ") + place;
    // Zero is a real count and is shown; only a negative one leaves the brackets out. With 1 the
    // singular text is used, with 0 or 45 the other one.
    if (plants >= 0) {
        const QString count = plants == 1 ? lang::text(lang::Added::PlantCountOne)
                                          : lang::text(lang::Added::PlantCountMany).arg(plants);
        title += QStringLiteral(" (%1)").arg(count);
    }
    return title;
}

QString AtlasTitle::place() const {
    const app::RunValues &values = m_context.values();
    if (!values.sharedAtlas.isEmpty()) {
        try {
            const app::ServerAddress server =
                app::SharedAtlas(m_context).address(values.sharedAtlas);
            // PostgreSQL takes a host that begins with "/" as the directory of a local socket, so
            // it means this computer just as an empty host does.
            const QString host = server.host.isEmpty() || server.host.startsWith(u'/')
                                     ? lang::text(lang::Added::ThisComputer)
                                     : server.host;
            // Both values go into one arg() call: with two calls in a row, a "%1" or "%2" inside
            // the alias could be replaced by the host.
            return lang::text(lang::Added::SharedAtlasOnServer).arg(values.sharedAtlas, host);
        } catch (const Error &) {
            return values.sharedAtlas;
        }
    }
    if (values.dataDir.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(values.dataDir));
}

void AtlasTitle::refresh() {
    m_place = place();
    // The old count may belong to another atlas, so it goes before the new place is shown.
    m_plants = -1;
    show();
    // The number moves on before the early return below, so an older count is dropped even when no
    // new one can be started. After two quick refreshes m_asked is 2, and the count that carries 1
    // is ignored.
    const quint64 asked = ++m_asked;
    // Where to count is read here, on the GUI thread: the session is not the worker's to touch.
    engine::AtlasLink::Address address;
    const app::RunValues &values = m_context.values();
    try {
        if (!values.sharedAtlas.isEmpty())
            address = {true, m_context.session().serverConnInfo(values.sharedAtlas)};
        else if (!values.dataDir.isEmpty())
            address = {false,
                       engine::findTableFile(values.dataDir, QLatin1String(data::PollenTableFile))};
    } catch (const Error &) {
        return;
    }
    auto *watcher = new QFutureWatcher<qint64>(this);
    connect(watcher, &QFutureWatcher<qint64>::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        if (asked != m_asked)
            return;
        m_plants = watcher->result();
        show();
    });
    // The future is set after the connection is made, so that a count that ends at once is not
    // missed.
    watcher->setFuture(QtConcurrent::run(countPlants, address));
}

void AtlasTitle::retranslate() {
    // The place is made again because it can hold translated words. The count and m_asked stay as
    // they are, so a count still under way will be shown when it arrives.
    m_place = place();
    show();
}

void AtlasTitle::show() {
    m_window->setWindowTitle(compose(m_caption, m_place, m_plants));
}

} // namespace florasta::shell
