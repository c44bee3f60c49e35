// The application icon as the build rendered it from its drawing: the Windows icon file with one
// image per size Windows shows a program in, and one PNG per size of the desktop's icon theme.
#include "icon_checks.h"

#include <QFile>
#include <QTest>

class TestHostIcon : public QObject {
    Q_OBJECT

    QByteArray m_ico;

private Q_SLOTS:
    void initTestCase() {
        QFile file(QStringLiteral(ICON_DIR "/dropline.ico"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        m_ico = file.readAll();
    }

    // ICONDIR and its entries: one image per size, in order, each stored where its entry says.
    void iconFileHoldsEverySizeOnce() {
        QCOMPARE(icon::u16(m_ico, 0), quint16(0));
        QCOMPARE(icon::u16(m_ico, 2), quint16(1)); // an icon, not a cursor
        const QList<int> sizes = icon::sizesFrom(ICO_SIZES);
        QCOMPARE(sizes.size(), 7);
        QCOMPARE(int(icon::u16(m_ico, 4)), sizes.size());
        qsizetype end = 6 + 16 * sizes.size();
        for (int i = 0; i < sizes.size(); ++i) {
            const qsizetype entry = 6 + 16 * i;
            const int width = uchar(m_ico[entry]) == 0 ? 256 : uchar(m_ico[entry]);
            const int height = uchar(m_ico[entry + 1]) == 0 ? 256 : uchar(m_ico[entry + 1]);
            QCOMPARE(width, sizes[i]);
            QCOMPARE(height, sizes[i]);
            QCOMPARE(icon::u16(m_ico, entry + 6), quint16(32)); // bits per pixel
            const quint32 bytes = icon::u32(m_ico, entry + 8);
            const quint32 offset = icon::u32(m_ico, entry + 12);
            QCOMPARE(qsizetype(offset), end); // images follow each other without gaps or overlaps
            end = offset + bytes;
            QVERIFY(end <= m_ico.size());
        }
        QCOMPARE(end, m_ico.size());
    }

    void iconFileImages_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        const QList<int> sizes = icon::sizesFrom(ICO_SIZES);
        for (int i = 0; i < sizes.size(); ++i)
            QTest::addRow("%d px", sizes[i]) << i << sizes[i];
    }

    // Each image decodes at its size and shows the drawing; the large one is a PNG (as Windows
    // stores 256-pixel images), the small ones 32-bit bitmaps with alpha.
    void iconFileImages() {
        QFETCH(int, index);
        QFETCH(int, size);
        const qsizetype entry = 6 + 16 * index;
        const QByteArray stored = m_ico.mid(icon::u32(m_ico, entry + 12), icon::u32(m_ico, entry + 8));
        if (size >= 256) {
            QVERIFY(stored.startsWith("\x89PNG"));
        } else {
            QCOMPARE(icon::u32(stored, 0), quint32(40)); // BITMAPINFOHEADER
            QCOMPARE(int(icon::u32(stored, 4)), size);
            QCOMPARE(int(icon::u32(stored, 8)), 2 * size); // colour rows and mask rows
            QCOMPARE(icon::u16(stored, 14), quint16(32));
            const int maskStride = ((size + 31) / 32) * 4;
            QCOMPARE(stored.size(), 40 + size * size * 4 + maskStride * size);
        }
        const QImage image = icon::decode(stored);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        const QString problem = icon::lookProblem(image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void themePngs_data() {
        QTest::addColumn<int>("size");
        for (int size : icon::sizesFrom(PNG_SIZES))
            QTest::addRow("%d px", size) << size;
    }

    void themePngs() {
        QFETCH(int, size);
        QFile file(QStringLiteral(ICON_DIR "/%1.png").arg(size));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QImage image = QImage::fromData(file.readAll(), "PNG");
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        const QString problem = icon::lookProblem(image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The look check itself tells a blank or a foreign picture from the icon.
    void lookCheckRefusesOtherPictures() {
        QImage blank(32, 32, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        QVERIFY(!icon::lookProblem(blank).isEmpty());
        QImage white(32, 32, QImage::Format_ARGB32);
        white.fill(Qt::white);
        QVERIFY(!icon::lookProblem(white).isEmpty());
        QImage darkOnly = blank;
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x)
                darkOnly.setPixel(x, y, qRgb(4, 7, 13));
        QVERIFY(!icon::lookProblem(darkOnly).isEmpty()); // the panel without the scooter
    }
};

QTEST_GUILESS_MAIN(TestHostIcon)
#include "tst_host_icon.moc"
