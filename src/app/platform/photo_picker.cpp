#include "photo_picker.h"

#include "core/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

namespace {

const QString photoPattern = QStringLiteral("door_*.jpg");

// A door photo has gone into the proof queue or to the service within moments of being taken;
// the ones a day old are left over (a sheet dismissed, a photo taken again) and go.
void removeOldPhotos(const QString &folder) {
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QFileInfoList photos = QDir(folder).entryInfoList({photoPattern}, QDir::Files);
    for (const QFileInfo &photo : photos) {
        if (photo.lastModified().toUTC() < dayAgo)
            QFile::remove(photo.absoluteFilePath());
    }
}

// A file for a new photo under a name nobody else holds: it is created exclusively, so nothing
// is overwritten, not even a photo that a waiting proof still names.
bool openNewPhotoFile(QTemporaryFile &file, const QString &folder) {
    removeOldPhotos(folder);
    file.setFileTemplate(folder + QStringLiteral("/door_XXXXXX.jpg"));
    file.setAutoRemove(false);
    if (file.open())
        return true;
    qCWarning(lcPlatform) << "cannot create a photo file in" << folder;
    return false;
}

} // namespace

std::optional<QString> savePhoto(const QImage &image, const QString &folder, PhotoSize size) {
    if (image.isNull() || size.maxWidth <= 0)
        return std::nullopt;
    const QImage scaled =
        image.width() > size.maxWidth ? image.scaledToWidth(size.maxWidth, Qt::SmoothTransformation) : image;
    QTemporaryFile file;
    if (!openNewPhotoFile(file, folder))
        return std::nullopt;
    QImageWriter writer(&file, "jpg");
    writer.setQuality(size.quality);
    if (!writer.write(scaled.convertToFormat(QImage::Format_RGB32)) || !file.flush()) {
        qCWarning(lcPlatform) << "cannot write the photo:" << writer.errorString();
        file.remove();
        return std::nullopt;
    }
    return file.fileName();
}

std::optional<QString> savePhotoFile(const QString &source, const QString &folder, PhotoSize size) {
    QImageReader reader(source);
    reader.setAutoTransform(true); // phone pictures are often stored sideways with a turn mark
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcPlatform) << "cannot read the picture:" << reader.errorString();
        return std::nullopt;
    }
    return savePhoto(image, folder, size);
}

std::optional<QString> copyPhoto(const QString &source, const QString &folder) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QTemporaryFile out;
    if (!openNewPhotoFile(out, folder))
        return std::nullopt;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n == 0 && out.flush())
            return out.fileName();
        if (n < 0 || out.write(block.constData(), n) != n) {
            qCWarning(lcPlatform) << "cannot copy the photo:" << in.errorString() << out.errorString();
            out.remove();
            return std::nullopt;
        }
    }
}
