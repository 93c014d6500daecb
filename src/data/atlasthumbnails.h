#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::data {

// The thumbnail of one picture of a record, read through a link to its atlas: the kept one of
// the Thumbnails table, or, for a picture stored without one, one made from the picture. Nothing
// when the record holds no picture there (or is gone); empty bytes for a picture that cannot be
// shown.
//
// `keep`: a thumbnail made here is stored when the atlas can be written, so the picture is read
// only once; a failure to store it is no failure to show it.
std::optional<QByteArray> atlasThumbnail(engine::AtlasLink &link, qint64 record,
                                         const QString &column, bool keep);

} // namespace florasta::data
