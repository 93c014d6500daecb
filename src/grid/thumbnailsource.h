#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace florasta::engine {
class AtlasLink;
}

namespace florasta::grid {

// What a record's picture column shows at thumbnail size.
enum class ThumbnailState {
    Loading,    // not read yet
    None,       // the record holds no picture there (or is gone)
    Unshowable, // a picture that cannot be shown
    Shown,
};

struct Thumbnail {
    ThumbnailState state = ThumbnailState::Loading;
    QImage image; // fitted into the side asked for; null unless Shown
};

// Reads thumbnails on a link of its own (to the atlas file or its server), so a worker thread can
// use it while the program works the atlas on the GUI thread. Not thread-safe: one call at a time.
class ThumbnailSource {
public:
    // Opens the atlas file (the pollen table's file). Raises EngineError.
    static std::unique_ptr<ThumbnailSource> openAtlas(const QString &tableFile);
    explicit ThumbnailSource(std::unique_ptr<engine::AtlasLink> link);
    ~ThumbnailSource();

    // The kept thumbnail of `column`'s picture of `record`, decoded to fit `side` x `side`. A
    // picture stored without a kept thumbnail gets one made, and kept when the atlas can be
    // written; so the picture itself is read only once. Raises EngineError when the file cannot
    // be read.
    Thumbnail load(qint64 record, const QString &column, int side);

private:
    std::unique_ptr<engine::AtlasLink> m_link;
};

// Decodes a kept thumbnail's JPEG bytes to fit `side` x `side`, in a format that paints without
// conversion; null for bytes that are not a picture.
QImage decodeThumbnail(const QByteArray &jpeg, int side);

} // namespace florasta::grid
