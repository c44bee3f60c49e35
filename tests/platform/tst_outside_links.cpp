// Addresses from outside by scheme: what each use hands to the system through the URL opener,
// and from which addresses a picture loads. A stranger's record must not open a file, a Windows
// share, a script or another program.
#include "platform/outside_links.h"
#include "support/fake_platform.h"

#include <QTest>

Q_DECLARE_METATYPE(LinkUse)

class TestOutsideLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachUseOpensItsOwnSchemes_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<LinkUse>("use");
        QTest::addColumn<bool>("opens");
        const struct {
            const char *name, *address;
            LinkUse use;
            bool opens;
        } rows[] = {
            {"page: https", "https://pay.example/d/21", LinkUse::Page, true},
            {"page: http", "http://pay.example/d/21", LinkUse::Page, true},
            {"page: upper-case scheme", "HTTPS://Pay.Example/d", LinkUse::Page, true},
            {"page: no host", "https:pay.example", LinkUse::Page, false},
            {"page: empty host", "https:///d/21", LinkUse::Page, false},
            {"page: a local file", "file:///C:/Windows/System32/calc.exe", LinkUse::Page, false},
            {"page: a file on a share", "file://server/share/pay.html", LinkUse::Page, false},
            {"page: a Windows share", "\\\\server\\share\\pay.html", LinkUse::Page, false},
            {"page: smb", "smb://server/share", LinkUse::Page, false},
            {"page: a script", "javascript:alert(1)", LinkUse::Page, false},
            {"page: data", "data:text/html,<b>pay</b>", LinkUse::Page, false},
            {"page: ftp", "ftp://pay.example/d", LinkUse::Page, false},
            {"page: another program's scheme", "ms-settings:privacy", LinkUse::Page, false},
            {"page: a map scheme", "geo:12.97,77.59", LinkUse::Page, false},
            {"page: a call", "tel:+919845012345", LinkUse::Page, false},
            {"page: a mail", "mailto:partners@kalivo.example", LinkUse::Page, false},
            {"page: nothing", "", LinkUse::Page, false},
            {"call: tel", "tel:+91 98450 12345", LinkUse::Call, true},
            {"call: nobody to call", "tel:", LinkUse::Call, false},
            {"call: a page", "https://pay.example/d", LinkUse::Call, false},
            {"call: sms", "sms:+919845012345", LinkUse::Call, false},
            {"placement: https", "https://kalivo.example/help/", LinkUse::Placement, true},
            {"placement: http", "http://kalivo.example/help/", LinkUse::Placement, true},
            {"placement: tel", "tel:+918041234567", LinkUse::Placement, true},
            {"placement: mailto", "mailto:partners@kalivo.example", LinkUse::Placement, true},
            {"placement: nobody to write to", "mailto:", LinkUse::Placement, false},
            {"placement: a script", "javascript:alert(1)", LinkUse::Placement, false},
            {"placement: another app's scheme", "whatsapp://send?text=hi", LinkUse::Placement, false},
            {"placement: a local file", "file:///etc/passwd", LinkUse::Placement, false},
            {"placement: a Windows share", "\\\\server\\share", LinkUse::Placement, false},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.address) << row.use << row.opens;
    }
    void eachUseOpensItsOwnSchemes() {
        QFETCH(QString, address);
        QFETCH(LinkUse, use);
        QFETCH(bool, opens);
        const QUrl url(address);
        QCOMPARE(mayOpen(url, use), opens);
        // The opener holds the rule: what its use does not open never reaches the system.
        FakeUrlOpener opener;
        QCOMPARE(opener.open(url, use), opens);
        QCOMPARE(opener.opened, opens ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void picturesLoadOnlyFromTheWeb_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("loaded"); // empty: no picture
        QTest::newRow("https") << "https://cdn.example/p.png"
                               << "https://cdn.example/p.png";
        QTest::newRow("http, with blanks around") << " http://127.0.0.1:8443/static/img/banner.png "
                                                  << "http://127.0.0.1:8443/static/img/banner.png";
        QTest::newRow("a local file") << "file:///home/partner/p.png"
                                      << "";
        QTest::newRow("the application's own files") << "qrc:/Delivery/icon.png"
                                                     << "";
        QTest::newRow("an image provider") << "image://hud/icon"
                                           << "";
        QTest::newRow("a Windows share") << "\\\\server\\share\\p.png"
                                         << "";
        QTest::newRow("a share without a scheme") << "//server/share/p.png"
                                                  << "";
        QTest::newRow("a file on a share") << "file://server/share/p.png"
                                           << "";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo="
                              << "";
        QTest::newRow("ftp") << "ftp://cdn.example/p.png"
                             << "";
        QTest::newRow("no host") << "https:p.png"
                                 << "";
        QTest::newRow("a relative path") << "p.png"
                                         << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void picturesLoadOnlyFromTheWeb() {
        QFETCH(QString, given);
        QFETCH(QString, loaded);
        QCOMPARE(pictureAddress(given), loaded);
        QCOMPARE(mayLoadPicture(QUrl(given.trimmed())), !loaded.isEmpty());
    }
};

QTEST_MAIN(TestOutsideLinks)
#include "tst_outside_links.moc"
