/*
 * Gets a photo from the user through pages shown in the application's window and returns the path
 * of the file. A page is made with a PickerReply on the coroutine's frame and opened by name, and
 * the coroutine then sleeps on that reply until it is finished. takePhoto settles the output
 * folder first, then goes to the camera page or to the file picker.
 */
#include "desktop_pickers.h"

#include "core/log.h"
#include "folders.h"
#include "media.h"
#include "prefs.h"

#include <memory>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

QString QuickFilePicker::startFolder(const std::optional<QString> &remembered) {
    // The remembered folder may have been deleted or unmounted since it was stored, so it is
    // tested again at each opening.
    if (remembered && !remembered->isEmpty() && QFileInfo(*remembered).isDir())
        return *remembered;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickImage() {
    if (!m_views.available())
        co_return std::nullopt;
    // Declared before the page and so destroyed after it, because the page is given its address.
    PickerReply reply;
    const QString folder = startFolder(m_prefs.getString(folderKey()));
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue<QQuickItem *>(m_views.window()->contentItem())},
        {QStringLiteral("folder"), QUrl::fromLocalFile(folder)}};
    const std::unique_ptr<QObject> page(m_views.make(QStringLiteral("PhotoFileDialog"), properties, &reply));
    if (!page)
        co_return std::nullopt;
    QMetaObject::invokeMethod(page.get(), "open");
    const std::optional<QString> chosen = co_await reply.done;
    // A cancelled choice leaves the remembered folder alone. Choosing /home/a/pics/x.jpg stores
    // /home/a/pics.
    if (chosen && !chosen->isEmpty())
        m_prefs.setString(folderKey(), QFileInfo(*chosen).absolutePath());
    co_return chosen;
}

QCoro::Task<std::optional<QString>> DesktopPhotoPicker::takePhoto(PhotoSize size) {
    QString folder;
    try {
        // Asked for before anything opens, so the user never takes a photo that has no folder to
        // go to.
        folder = m_folders.temp();
    } catch (const std::exception &e) {
        qCWarning(lcPlatform) << "no folder for the photo:" << e.what();
        co_return std::nullopt;
    }
    if (!hasCamera())
        co_return co_await _fromFile(folder, size);
    co_return co_await _fromCamera(folder, size);
}

bool DesktopPhotoPicker::hasCamera() {
    Media *const cameras = media();
    return cameras && cameras->hasCamera();
}

QCoro::Task<std::optional<QString>> DesktopPhotoPicker::_fromFile(QString folder, PhotoSize size) {
    const std::optional<QString> chosen = co_await m_files.pickImage();
    if (!chosen)
        co_return std::nullopt;
    co_return savePhotoFile(*chosen, folder, size);
}

QCoro::Task<std::optional<QString>> DesktopPhotoPicker::_fromCamera(QString folder, PhotoSize size) {
    if (!m_views.available())
        co_return std::nullopt;
    PickerReply reply;
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue<QQuickItem *>(m_views.window()->contentItem())}};
    const std::unique_ptr<QObject> page(m_views.make(QStringLiteral("CameraPage"), properties, &reply));
    if (!page)
        co_return std::nullopt;
    QObject *const shown = page.get();
    // The callbacks use the page and the reply by address. The camera is declared after both, so
    // it is destroyed first.
    const std::unique_ptr<CameraCapture> camera = media()->camera({
        .readyChanged = [shown](bool ready) { shown->setProperty("ready", ready); },
        .captured = [&reply, folder, size](const QImage &image) {
            // The reply is finished even when savePhoto gives nothing, with an empty string,
            // because the wait below ends only through the reply.
            reply.finish(savePhoto(image, folder, size).value_or(QString()));
        },
        .failed = [&reply](const QString &why) {
            qCWarning(lcPlatform) << "the camera cannot take the photo:" << why;
            reply.finish();
        },
    });
    camera->setViewfinder(page->property("viewfinder").value<QObject *>());
    // readyChanged tells only of changes, so the state the camera already has is copied to the
    // page once.
    shown->setProperty("ready", camera->ready());
    QObject::connect(&reply, &PickerReply::captureRequested, &reply, [&camera] { camera->capture(); });
    camera->start();
    QMetaObject::invokeMethod(shown, "open");
    const std::optional<QString> taken = co_await reply.done;
    camera->stop();
    // The viewfinder belongs to the page, so the camera lets go of it while the page still exists.
    camera->setViewfinder(nullptr);
    co_return taken;
}
