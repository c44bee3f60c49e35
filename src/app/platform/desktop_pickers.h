// The camera/image picker and the file picker of a desktop: views of the application module in
// the application's window.
#pragma once

#include "file_picker.h"
#include "photo_picker.h"
#include "quick_views.h"

class Folders;

// The system's file dialog (the toolkit's own where the system has none), over the window.
class QuickFilePicker final : public FilePicker {
public:
    explicit QuickFilePicker(QuickViews views) : m_views(std::move(views)) {}
    QCoro::Task<std::optional<QString>> pickImage() override;

private:
    QuickViews m_views;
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
