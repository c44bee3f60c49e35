// The camera/image picker and the file picker of a desktop: views of the application module in
// the application's window.
#pragma once

#include "file_picker.h"
#include "photo_picker.h"
#include "quick_views.h"

class Folders;
class Prefs;

// The application's own picture picker (`PhotoFileDialog`), over the whole window. It opens in
// the folder the last picture came from, kept on the device, or the first time in the user's
// Pictures folder.
class QuickFilePicker final : public FilePicker {
public:
    QuickFilePicker(QuickViews views, Prefs &prefs) : m_views(std::move(views)), m_prefs(prefs) {}
    QCoro::Task<std::optional<QString>> pickImage() override;

    // The device's key for the folder of the last picture chosen.
    static QString folderKey() { return QStringLiteral("delivery.photo.folder"); }
    // Where the picker opens: `remembered` while it is still a folder, else the Pictures folder
    // when there is one, else the home folder.
    static QString startFolder(const std::optional<QString> &remembered);

private:
    QuickViews m_views;
    Prefs &m_prefs;
};

// With a camera: a camera page over the window (a live picture, a shutter and a way back),
// using the rear camera when the device reports one and the default camera otherwise. Without
// a camera: a picture file chosen through the file picker. Either way the picture is scaled
// and saved by `savePhoto` in the temporary folder.
class DesktopPhotoPicker final : public PhotoPicker {
public:
    DesktopPhotoPicker(QuickViews views, Folders &folders, FilePicker &files)
        : m_views(std::move(views)), m_folders(folders), m_files(files) {}
    QCoro::Task<std::optional<QString>> takePhoto(PhotoSize size) override;
    // The device reports a camera (else an image file is chosen).
    static bool hasCamera();

private:
    QCoro::Task<std::optional<QString>> _fromCamera(QString folder, PhotoSize size);
    QCoro::Task<std::optional<QString>> _fromFile(QString folder, PhotoSize size);

    QuickViews m_views;
    Folders &m_folders;
    FilePicker &m_files;
};
