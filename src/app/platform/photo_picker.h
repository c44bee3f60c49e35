// The camera or image picker: one new photo for a proof, kept as a small JPEG in the temporary
// folder. On a device with a camera it is taken there and then (the rear camera when the device
// has one); on a device without a camera the partner chooses an image file instead.
#pragma once

#include <optional>
#include <QCoroTask>
#include <QString>

class QImage;

// How large a photo may be and how hard it is compressed.
struct PhotoSize {
    int maxWidth = 1280;
    int quality = 70;
};

class PhotoPicker {
public:
    virtual ~PhotoPicker() = default;
    // The path of the new photo, or none when the partner went back or anything failed.
    virtual QCoro::Task<std::optional<QString>> takePhoto(PhotoSize size) = 0;
};

// The scale-and-encode step shared by every source of photos: `image` at most `size.maxWidth`
// pixels wide (aspect kept, never enlarged), written as a JPEG of `size.quality` under a new
// name of its own in `folder` ("door_…jpg"; such photos a day old are removed on the way). None
// when the image is empty or cannot be written.
std::optional<QString> savePhoto(const QImage &image, const QString &folder, PhotoSize size);
// The same for an image file, turned upright as its camera recorded; none when it cannot be
// read as an image.
std::optional<QString> savePhotoFile(const QString &source, const QString &folder, PhotoSize size);
// A copy of the photo at `source`, byte for byte, under a new name of its own in `folder`
// ("door_…jpg", as savePhoto names them). None when it cannot be read or written.
std::optional<QString> copyPhoto(const QString &source, const QString &folder);
