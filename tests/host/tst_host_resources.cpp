// dropline's Windows resources as the resource compiler wrote them (the .res file that
// scripts/check-windows.sh makes with windres): the icon group, the version record and the
// manifest, read the way Windows reads them from the program.
#include "icon_checks.h"

#include <algorithm>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

namespace {

constexpr int rtIcon = 3;
constexpr int rtGroupIcon = 14;
constexpr int rtVersion = 16;
constexpr int rtManifest = 24;

qsizetype align4(qsizetype at) {
    return (at + 3) & ~qsizetype(3);
}

// A resource's type or name: a number, or (never used by dropline) a text.
struct Id {
    int number = -1;
    QString text;
};

struct Resource {
    Id type;
    Id name;
    QByteArray data;
};

Id readId(const QByteArray &bytes, qsizetype &at) {
    Id id;
    if (icon::u16(bytes, at) == 0xFFFF) {
        id.number = icon::u16(bytes, at + 2);
        at += 4;
        return id;
    }
    while (at + 2 <= bytes.size() && icon::u16(bytes, at) != 0) {
        id.text += QChar(icon::u16(bytes, at));
        at += 2;
    }
    at += 2;
    return id;
}

// The .res format: each resource is DataSize, HeaderSize, TYPE, NAME (numbers after 0xFFFF, or
// UTF-16 texts), padding, DataVersion, MemoryFlags, LanguageId, Version, Characteristics, then the
// data, padded to four bytes. The first, empty entry only marks the file as 32-bit.
QList<Resource> readRes(const QByteArray &bytes, QString &error) {
    QList<Resource> resources;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 dataSize = icon::u32(bytes, at);
        const quint32 headerSize = icon::u32(bytes, at + 4);
        if (headerSize < 32 || at + qsizetype(headerSize) + qsizetype(dataSize) > bytes.size()) {
            error = QStringLiteral("a resource header at %1 runs past the file").arg(at);
            return {};
        }
        qsizetype field = at + 8;
        Resource r;
        r.type = readId(bytes, field);
        r.name = readId(bytes, field);
        if (align4(field) + 16 != at + qsizetype(headerSize)) {
            error = QStringLiteral("a resource header at %1 has the wrong size").arg(at);
            return {};
        }
        r.data = bytes.mid(at + headerSize, dataSize);
        if (!(dataSize == 0 && r.type.number == 0))
            resources << r;
        at = align4(at + headerSize + dataSize);
    }
    return resources;
}

// One block of a version record: wLength, wValueLength, wType (1: text), its key, padding, its
// value (text values count UTF-16 units), padding, then its child blocks.
struct VersionBlock {
    QString key;
    QByteArray value;
    bool text = false;
    QList<VersionBlock> children;

    QString textValue() const {
        QString s;
        for (qsizetype i = 0; i + 1 < value.size() && icon::u16(value, i) != 0; i += 2)
            s += QChar(icon::u16(value, i));
        return s;
    }
    const VersionBlock *child(const QString &name) const {
        for (const VersionBlock &c : children)
            if (c.key == name)
                return &c;
        return nullptr;
    }
};

bool readBlock(const QByteArray &bytes, qsizetype at, qsizetype limit, VersionBlock &block) {
    const quint16 length = icon::u16(bytes, at);
    const quint16 valueLength = icon::u16(bytes, at + 2);
    block.text = icon::u16(bytes, at + 4) == 1;
    const qsizetype end = at + length;
    if (length < 6 || end > limit)
        return false;
    qsizetype p = at + 6;
    while (p + 2 <= end && icon::u16(bytes, p) != 0) {
        block.key += QChar(icon::u16(bytes, p));
        p += 2;
    }
    p = align4(p + 2);
    if (p > end)
        return false;
    // Windows reads a value no further than its block's end, whatever its length field says.
    const qsizetype valueBytes = std::min<qsizetype>(block.text ? 2 * valueLength : valueLength, end - p);
    block.value = bytes.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p < end) {
        VersionBlock child;
        if (!readBlock(bytes, p, end, child))
            return false;
        block.children << child;
        p = align4(p + icon::u16(bytes, p));
    }
    return true;
}

} // namespace

class TestHostResources : public QObject {
    Q_OBJECT

    QList<Resource> m_resources;
    VersionBlock m_version;

    QList<const Resource *> ofType(int type) const {
        QList<const Resource *> found;
        for (const Resource &r : m_resources)
            if (r.type.number == type)
                found << &r;
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        QFile file(QStringLiteral(RES_PATH));
        if (!file.exists())
            QSKIP("No compiled resources: the Windows check was skipped (no cross compiler).");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        m_resources = readRes(file.readAll(), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!m_resources.isEmpty());
        if (const Resource *version = ofType(rtVersion).value(0))
            QVERIFY(readBlock(version->data, 0, version->data.size(), m_version));
    }

    // Group 101 lists seven images, each an icon resource of the size the group says, and it is
    // the only group, so Explorer and the taskbar show it.
    void iconGroup101HoldsTheSevenImages() {
        const QList<const Resource *> groups = ofType(rtGroupIcon);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0]->name.number, 101);
        const QByteArray &dir = groups[0]->data;
        QCOMPARE(icon::u16(dir, 0), quint16(0));
        QCOMPARE(icon::u16(dir, 2), quint16(1));
        const QList<int> sizes = icon::sizesFrom(ICO_SIZES);
        QCOMPARE(int(icon::u16(dir, 4)), sizes.size());
        QCOMPARE(dir.size(), 6 + 14 * sizes.size()); // GRPICONDIRENTRY: 14 bytes each
        QCOMPARE(ofType(rtIcon).size(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i) {
            const qsizetype entry = 6 + 14 * i;
            const int width = uchar(dir[entry]) == 0 ? 256 : uchar(dir[entry]);
            QCOMPARE(width, sizes[i]);
            const quint32 bytes = icon::u32(dir, entry + 8);
            const int id = icon::u16(dir, entry + 12);
            const Resource *image = nullptr;
            for (const Resource *r : ofType(rtIcon))
                if (r->name.number == id)
                    image = r;
            QVERIFY2(image, qPrintable(QStringLiteral("no icon image %1").arg(id)));
            QCOMPARE(quint32(image->data.size()), bytes);
            const QImage decoded = icon::decode(image->data);
            QCOMPARE(decoded.size(), QSize(sizes[i], sizes[i]));
            const QString problem = icon::lookProblem(decoded);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // VS_FIXEDFILEINFO: version numbers 1.0.0.1 for the file and the product, an application for
    // 32- and 64-bit Windows.
    void versionNumbers() {
        const QList<const Resource *> versions = ofType(rtVersion);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0]->name.number, 1);
        QCOMPARE(m_version.key, QStringLiteral("VS_VERSION_INFO"));
        const QByteArray &fixed = m_version.value;
        QCOMPARE(fixed.size(), 52);
        QCOMPARE(icon::u32(fixed, 0), quint32(0xFEEF04BD));
        QCOMPARE(icon::u32(fixed, 8), quint32(0x00010000));  // file 1.0
        QCOMPARE(icon::u32(fixed, 12), quint32(0x00000001)); // .0.1
        QCOMPARE(icon::u32(fixed, 16), quint32(0x00010000)); // product 1.0
        QCOMPARE(icon::u32(fixed, 20), quint32(0x00000001)); // .0.1
        QCOMPARE(icon::u32(fixed, 32), quint32(0x00040004)); // VOS_NT_WINDOWS32
        QCOMPARE(icon::u32(fixed, 36), quint32(1));          // VFT_APP
        // The one string table is US English in UTF-16, as the translation record says.
        const VersionBlock *files = m_version.child(QStringLiteral("StringFileInfo"));
        QVERIFY(files);
        QCOMPARE(files->children.size(), 1);
        QCOMPARE(files->children[0].key.toLower(), QStringLiteral("040904b0"));
        const VersionBlock *vars = m_version.child(QStringLiteral("VarFileInfo"));
        QVERIFY(vars && vars->child(QStringLiteral("Translation")));
        const QByteArray translation = vars->child(QStringLiteral("Translation"))->value;
        QCOMPARE(icon::u16(translation, 0), quint16(0x409));
        QCOMPARE(icon::u16(translation, 2), quint16(1200));
    }

    void versionTexts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("company") << QStringLiteral("CompanyName") << QStringLiteral("com.velk");
        QTest::newRow("description") << QStringLiteral("FileDescription")
                                     << QStringLiteral("KALIVO Delivery");
        QTest::newRow("product") << QStringLiteral("ProductName") << QStringLiteral("KALIVO Delivery");
        QTest::newRow("file version") << QStringLiteral("FileVersion") << QStringLiteral("1.0.0+1");
        QTest::newRow("product version") << QStringLiteral("ProductVersion") << QStringLiteral("1.0.0+1");
        QTest::newRow("internal name") << QStringLiteral("InternalName") << QStringLiteral("dropline");
        QTest::newRow("file name") << QStringLiteral("OriginalFilename") << QStringLiteral("dropline.exe");
    }

    void versionTexts() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const VersionBlock *files = m_version.child(QStringLiteral("StringFileInfo"));
        QVERIFY(files && !files->children.isEmpty());
        const VersionBlock *entry = files->children[0].child(key);
        QVERIFY2(entry, qPrintable(key));
        QVERIFY(entry->text);
        QCOMPARE(entry->textValue(), value);
    }

    // The manifest Windows reads when it starts the program (resource 1 of type 24).
    void manifest() {
        const QList<const Resource *> manifests = ofType(rtManifest);
        QCOMPARE(manifests.size(), 1);
        QCOMPARE(manifests[0]->name.number, 1);
        QXmlStreamReader xml(manifests[0]->data);
        QString level, uiAccess, dpiAwareness;
        QStringList supported;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == QLatin1String("requestedExecutionLevel")) {
                level = xml.attributes().value(QLatin1String("level")).toString();
                uiAccess = xml.attributes().value(QLatin1String("uiAccess")).toString();
            } else if (name == QLatin1String("dpiAwareness")) {
                QCOMPARE(xml.namespaceUri().toString(),
                         QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings"));
                dpiAwareness = xml.readElementText().trimmed();
            } else if (name == QLatin1String("supportedOS")) {
                supported << xml.attributes().value(QLatin1String("Id")).toString().toLower();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(level, QStringLiteral("asInvoker"));
        QCOMPARE(uiAccess, QStringLiteral("false"));
        QCOMPARE(dpiAwareness, QStringLiteral("PerMonitorV2"));
        QCOMPARE(supported,
                 QStringList{QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}); // Windows 10
    }
};

QTEST_GUILESS_MAIN(TestHostResources)
#include "tst_host_resources.moc"
