// The photo's scale-and-encode step: every door photo leaves the device at most 1280 pixels
// wide, as a JPEG, under a name of its own; a picture that cannot be read gives no photo.
#include "platform/desktop_pickers.h"
#include "platform/photo_picker.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class TestPhotoFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + QStringLiteral("/temp"); }

    // A picture with detail in it, so the encoder has something to compress.
    static QImage picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
        return image;
    }

private Q_SLOTS:
    void init() { QVERIFY(QDir().mkpath(folder())); }
    void cleanup() { QDir(folder()).removeRecursively(); }

    void aPhotoIsAtMost1280Wide_data() {
        QTest::addColumn<QSize>("given");
        QTest::addColumn<QSize>("saved");
        QTest::newRow("4000x3000") << QSize(4000, 3000) << QSize(1280, 960);
        QTest::newRow("portrait 3000x4000") << QSize(3000, 4000) << QSize(1280, 1707);
        QTest::newRow("exactly 1280 wide") << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("small stays its size") << QSize(640, 480) << QSize(640, 480);
        QTest::newRow("one pixel too wide") << QSize(1281, 3) << QSize(1280, 3);
    }
    void aPhotoIsAtMost1280Wide() {
        QFETCH(QSize, given);
        QFETCH(QSize, saved);
        // From a file, as the file picker gives it, and from an image, as the camera does.
        const QString source = m_dir.path() + QStringLiteral("/source.png");
        QVERIFY(picture(given.width(), given.height()).save(source));
        const std::optional<QString> fromFile = savePhotoFile(source, folder(), PhotoSize{1280, 70});
        const std::optional<QString> fromImage =
            savePhoto(picture(given.width(), given.height()), folder(), {});
        for (const std::optional<QString> &path : {fromFile, fromImage}) {
            QVERIFY(path);
            QCOMPARE(QFileInfo(*path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
            QVERIFY(path->endsWith(QLatin1String(".jpg")));
            QImageReader reader(*path);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QCOMPARE(reader.size(), saved);
        }
        QVERIFY(*fromFile != *fromImage); // every photo has a name of its own
        QVERIFY(QFile::exists(source));   // the partner's own picture is left as it was
    }

    void theQualityIsTheOneAskedFor() {
        const QImage image = picture(800, 600);
        const std::optional<QString> low = savePhoto(image, folder(), PhotoSize{1280, 70});
        const std::optional<QString> high = savePhoto(image, folder(), PhotoSize{1280, 100});
        QVERIFY(low && high);
        QVERIFY(QFileInfo(*low).size() < QFileInfo(*high).size());
    }

    void whatCannotBeReadOrWrittenGivesNoPhoto_data() {
        QTest::addColumn<QByteArray>("content"); // of the source file; empty: there is none
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("not a picture") << QByteArray("this is not a picture") << true;
        QTest::newRow("a cut picture") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << true;
        QTest::newRow("no such file") << QByteArray() << true;
        QTest::newRow("no folder to write in") << QByteArray("png") << false;
    }
    void whatCannotBeReadOrWrittenGivesNoPhoto() {
        QFETCH(QByteArray, content);
        QFETCH(bool, folderExists);
        const QString source = m_dir.path() + QStringLiteral("/source.bin");
        QFile::remove(source);
        if (content == "png")
            QVERIFY(picture(40, 30).save(source, "PNG"));
        else if (!content.isEmpty()) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString into = folderExists ? folder() : m_dir.path() + QStringLiteral("/missing");
        QVERIFY(!savePhotoFile(source, into, PhotoSize{}));
        QVERIFY(QDir(folder()).isEmpty()); // nothing half-made is left behind
    }

    // A desktop without a camera: the picture the partner chooses becomes the door photo, in the
    // temporary folder; choosing nothing, or something that is no picture, gives no photo.
    void withoutACameraAChosenPictureIsTheDoorPhoto_data() {
        QTest::addColumn<QString>("chosen"); // "picture", "text" or "" (cancelled)
        QTest::addColumn<bool>("photo");
        QTest::newRow("a picture") << QStringLiteral("picture") << true;
        QTest::newRow("not a picture") << QStringLiteral("text") << false;
        QTest::newRow("cancelled") << QString() << false;
    }
    void withoutACameraAChosenPictureIsTheDoorPhoto() {
        QFETCH(QString, chosen);
        QFETCH(bool, photo);
        if (DesktopPhotoPicker::hasCamera())
            QSKIP("this machine has a camera");
        FakeFolders folders;
        FakeFilePicker files;
        const QString source = m_dir.path() + QStringLiteral("/chosen.png");
        if (chosen == QLatin1String("picture"))
            QVERIFY(picture(2000, 1500).save(source));
        if (chosen == QLatin1String("text")) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        files.answers = {chosen.isEmpty() ? std::nullopt : std::optional<QString>(source)};
        DesktopPhotoPicker picker(QuickViews(nullptr, nullptr), folders, files);
        const std::optional<QString> taken = testing::await(picker.takePhoto(PhotoSize{1280, 70}));
        QCOMPARE(files.asked, 1);
        QCOMPARE(taken.has_value(), photo);
        if (photo) {
            QCOMPARE(QFileInfo(*taken).absolutePath(), QFileInfo(folders.temp()).absoluteFilePath());
            QCOMPARE(QImageReader(*taken).size(), QSize(1280, 960));
        }
    }

    // Photos left over from earlier days go; today's and other files stay.
    void photosADayOldAreRemoved() {
        const auto make = [&](const QString &name, int hoursOld) {
            QFile file(folder() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            QVERIFY(file.flush()); // else closing writes it, and marks the file new again
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursOld),
                                     QFileDevice::FileModificationTime));
        };
        make(QStringLiteral("door_old.jpg"), 30);
        make(QStringLiteral("door_fresh.jpg"), 2);
        make(QStringLiteral("pod_1-41.jpg"), 30);
        QVERIFY(savePhoto(picture(64, 48), folder(), PhotoSize{}));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/door_old.jpg")));
        QVERIFY(QFile::exists(folder() + QStringLiteral("/door_fresh.jpg")));
        QVERIFY(QFile::exists(folder() + QStringLiteral("/pod_1-41.jpg")));
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("door_*.jpg")}, QDir::Files).size(), 2);
    }

    void anEmptyImageGivesNoPhoto() { QVERIFY(!savePhoto(QImage(), folder(), PhotoSize{})); }
};

QTEST_MAIN(TestPhotoFile)
#include "tst_photo_file.moc"
