// The deliver sheet and the fail dialog through their real views, offscreen, opened the way the
// delivery pages open them: the code field has the focus, what is typed and ticked decides the
// confirm button, the field takes six characters, and each closes with what the partner chose.
#include "i18n/i18n.h"
#include "main.h"
#include "platform/desktop_pickers.h"
#include "screens/proof_sheets.h"
#include "support/app_fixture.h"
#include "support/await.h"
#include "support/scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using testing::await;

namespace {
const QByteArray asha =
    jsonText("{'id':17,'business':'Fresh Mart','name':'Asha','active':true,'partner':true}");
} // namespace

class TestDeliverView : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const QString &name) const { return testing::findItem(m_window->contentItem(), name); }
    // Waits until the element is on screen, past the popup's opening transition.
    QQuickItem *shown(const QString &name) const {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = find(name)) && item->isVisible() && item->height() > 0; }))
            return nullptr;
        QTest::qWait(300); // the opening transition
        return item;
    }
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }
    // Types into whatever has the focus, key by key.
    void type(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window.get(), *c);
    }
    static bool enabled(QQuickItem *item) { return item && item->isEnabled(); }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->server->setFallback(ScriptedReply::stall());
        m_app->storeSignedIn(asha);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate(); // the sheet's own Tab is a shortcut of the active window
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_run = m_app->start(m_window.get());
        QVERIFY(m_run);
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
        appLang().set(QStringLiteral("en"));
    }

    void theCodeAndTheCashDecideTheConfirmButton() {
        m_app->device->photos->answers = {QStringLiteral("/tmp/door_1.jpg")};
        auto confirmed = openDeliverSheet(*m_run->root, 349.5, false);
        QQuickItem *code = shown(QStringLiteral("pod-code"));
        QVERIFY(code);
        QTRY_VERIFY(code->hasActiveFocus()); // ready to type as the sheet opens
        QQuickItem *confirm = find(QStringLiteral("pod-confirm"));
        QQuickItem *cash = find(QStringLiteral("pod-cash"));
        QVERIFY(cash && cash->isVisible());
        QCOMPARE(cash->property("text").toString(), QStringLiteral("I have collected ₹349.50"));

        type("482");
        QCOMPARE(code->property("text").toString(), QStringLiteral("482"));
        QVERIFY(!enabled(confirm));
        type("1");
        QVERIFY(!enabled(confirm)); // the cash is not ticked yet
        click(cash);
        QTRY_VERIFY(enabled(confirm));
        click(cash); // unticked again
        QTRY_VERIFY(!enabled(confirm));
        click(cash);
        QTRY_VERIFY(enabled(confirm));

        code->forceActiveFocus();
        type("337");
        QCOMPARE(code->property("text").toString(), QStringLiteral("482133")); // the seventh is refused

        click(find(QStringLiteral("pod-photo")));
        QTRY_COMPARE(find(QStringLiteral("pod-photo"))->property("title").toString(),
                     QStringLiteral("Photo taken"));
        QCOMPARE(find(QStringLiteral("pod-location"))->property("title").toString(),
                 QStringLiteral("Location noted")); // the fake device gives a fix at once

        click(confirm);
        const std::optional<DeliverProof> proof = await(std::move(confirmed));
        QVERIFY(proof);
        QCOMPARE(proof->otp, QStringLiteral("482133"));
        QVERIFY(proof->photo);
        QCOMPARE(proof->photo->path, QStringLiteral("/tmp/door_1.jpg"));
        QVERIFY(proof->at.present);
        QTRY_VERIFY(!find(QStringLiteral("deliver-sheet")));
    }

    // With the location off, a click on its row asks the device again, and Enter on the row
    // reached with Tab does the same.
    void anOffLocationRowAsksAgain() {
        m_app->device->locator->enabled = false;
        auto confirmed = openDeliverSheet(*m_run->root, 0, false);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = find(QStringLiteral("pod-location"))) && row->isVisible() && row->height() > 0);
        QTRY_COMPARE(row->property("title").toString(),
                     QStringLiteral("Location is off — turn it on for the proof."));
        QCOMPARE(row->property("subtitle").toString(), QStringLiteral("Tap to ask for the location again."));
        click(row);
        QTRY_VERIFY(row->property("subtitle").toString().startsWith(QStringLiteral("Turn on location")));

        m_app->device->locator->enabled = true;
        row->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(row->property("title").toString(), QStringLiteral("Location noted"));
        QCOMPARE(row->property("subtitle").toString(), QString());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!await(std::move(confirmed)));
    }

    void aPrepaidCodeNeedsFourCharacters_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("3") << QByteArray("482") << false;
        QTest::newRow("4") << QByteArray("4821") << true;
        QTest::newRow("6") << QByteArray("482133") << true;
        QTest::newRow("3 between blanks") << QByteArray(" 482  ") << false;
    }
    void aPrepaidCodeNeedsFourCharacters() {
        QFETCH(QByteArray, typed);
        QFETCH(bool, enabled);
        auto confirmed = openDeliverSheet(*m_run->root, 0, true);
        QVERIFY(shown(QStringLiteral("pod-code")));
        QVERIFY(!find(QStringLiteral("pod-cash"))->isVisible()); // nothing to collect: no tick box
        QCOMPARE(find(QStringLiteral("pod-title"))->property("text").toString(),
                 QStringLiteral("Confirm pickup"));
        QTRY_VERIFY(find(QStringLiteral("pod-code"))->hasActiveFocus());
        type(typed.constData());
        QCOMPARE(TestDeliverView::enabled(find(QStringLiteral("pod-confirm"))), enabled);
        QTest::keyClick(m_window.get(), Qt::Key_Escape); // any other way out gives nothing
        QVERIFY(!await(std::move(confirmed)));
    }

    void theFailDialogGivesTheEnglishReason() {
        appLang().set(QStringLiteral("hi"));
        auto asked = openFailDialog(*m_run->root);
        QQuickItem *nobody = shown(QStringLiteral("fail-Nobody at home"));
        QVERIFY(nobody);
        QCOMPARE(nobody->property("text").toString(), t(QStringLiteral("Nobody at home")));
        QVERIFY(nobody->property("text").toString() != QStringLiteral("Nobody at home"));
        QVERIFY(!enabled(find(QStringLiteral("fail-ok"))));
        click(nobody);
        QTRY_VERIFY(enabled(find(QStringLiteral("fail-ok"))));
        click(find(QStringLiteral("fail-ok")));
        const std::optional<QString> reason = await(std::move(asked));
        QCOMPARE(reason.value_or(QString()), QStringLiteral("Nobody at home"));
    }

    void somethingElseNeedsWords() {
        auto asked = openFailDialog(*m_run->root);
        QQuickItem *other = shown(QStringLiteral("fail-other"));
        QVERIFY(other);
        QVERIFY(!find(QStringLiteral("fail-other-text"))->isVisible());
        click(other);
        QQuickItem *field = find(QStringLiteral("fail-other-text"));
        QTRY_VERIFY(field->isVisible() && field->hasActiveFocus());
        QVERIFY(!enabled(find(QStringLiteral("fail-ok"))));
        type("   ");
        QVERIFY(!enabled(find(QStringLiteral("fail-ok")))); // blanks are not a reason
        type("Gate locked  ");
        QTRY_VERIFY(enabled(find(QStringLiteral("fail-ok"))));
        click(find(QStringLiteral("fail-ok")));
        const std::optional<QString> reason = await(std::move(asked));
        QCOMPARE(reason.value_or(QString()), QStringLiteral("Gate locked"));
    }

    // The camera/image picker's own views: the camera page (with the picture it shows the
    // camera in) and the file dialog both load with the modules they need.
    void thePickersViewsLoad_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("property");
        QTest::newRow("camera page") << QStringLiteral("CameraPage") << QStringLiteral("viewfinder");
        QTest::newRow("file dialog") << QStringLiteral("PhotoFileDialog") << QStringLiteral("reply");
    }
    void thePickersViewsLoad() {
        QFETCH(QString, view);
        QFETCH(QString, property);
        QQmlComponent component(m_app->engine.get(),
                                QUrl(QStringLiteral("qrc:/Delivery/") + view + QStringLiteral(".qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Shown over the window, as the pickers show them.
        const QVariantMap where{
            {QStringLiteral("parent"), QVariant::fromValue<QQuickItem *>(m_window->contentItem())}};
        const std::unique_ptr<QObject> made(component.createWithInitialProperties(where));
        QVERIFY2(made, qPrintable(component.errorString()));
        QVERIFY(made->metaObject()->indexOfProperty(property.toUtf8().constData()) >= 0);
        if (view == QLatin1String("CameraPage"))
            QVERIFY(made->property("viewfinder").value<QObject *>());
    }

    // Where the picture picker opens: the folder of the last picture while it is still there,
    // else Pictures (or home).
    void thePickerOpensWhereTheLastPictureCameFrom() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(QuickFilePicker::startFolder(folder.path()), folder.path());
        const QString fallback = QuickFilePicker::startFolder(std::nullopt);
        QVERIFY(QFileInfo(fallback).isDir());
        QCOMPARE(QuickFilePicker::startFolder(folder.path() + QStringLiteral("/gone")), fallback);
        QCOMPARE(QuickFilePicker::startFolder(QString()), fallback);
    }

    // The picture picker of a desktop without a camera: it opens in the remembered folder with
    // folders first and only pictures, goes into a folder and up again with the keyboard, gives
    // the picture clicked and remembers its folder; Escape gives nothing.
    void thePickerWalksFoldersAndGivesThePicture() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("door")));
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(root.filePath(QStringLiteral("door/front.png"))));
        QFile notes(root.filePath(QStringLiteral("door/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        FakePrefs &prefs = *m_app->device->prefs;
        prefs.values.insert(QuickFilePicker::folderKey(), root.path());

        QuickFilePicker files(QuickViews(m_window.get(), m_app->engine.get()), prefs);
        auto picking = files.pickImage();
        QQuickItem *grid = shown(QStringLiteral("photo-picker-grid"));
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), 1); // the folder "door"
        QTRY_VERIFY(grid->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return); // into "door"
        QTRY_VERIFY(find(QStringLiteral("photo-picker-tile-front.png")));
        QCOMPARE(grid->property("count").toInt(), 1); // the text file is not offered
        QTest::keyClick(m_window.get(), Qt::Key_Backspace); // up again
        QTRY_VERIFY(find(QStringLiteral("photo-picker-tile-door")));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("photo-picker-tile-front.png")));
        click(find(QStringLiteral("photo-picker-tile-front.png")));
        const std::optional<QString> chosen = await(std::move(picking));
        QCOMPARE(chosen.value_or(QString()), root.filePath(QStringLiteral("door/front.png")));
        QCOMPARE(prefs.values.value(QuickFilePicker::folderKey()).toString(), root.filePath(QStringLiteral("door")));

        auto again = files.pickImage();
        QVERIFY(shown(QStringLiteral("photo-picker-tile-front.png"))); // where the last one came from
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!await(std::move(again)));
    }

    // The whole sheet with the keyboard: Tab goes from the code to the tick box, the photo row
    // and the confirm button, each showing its focus ring; Space ticks and takes the photo;
    // Enter does nothing while the proof is incomplete and confirms once it is complete.
    void theKeyboardWalksTheSheetAndEnterConfirms() {
        m_app->device->photos->answers = {QStringLiteral("/tmp/door_1.jpg")};
        auto confirmed = openDeliverSheet(*m_run->root, 349.5, false);
        QQuickItem *code = shown(QStringLiteral("pod-code"));
        QVERIFY(code);
        QTRY_VERIFY(code->hasActiveFocus());
        type("4821");
        QTest::keyClick(m_window.get(), Qt::Key_Return); // the cash is not ticked yet
        QTest::qWait(100);
        QVERIFY(find(QStringLiteral("deliver-sheet")));

        const auto ringShown = [](QQuickItem *item) {
            QQuickItem *ring = testing::findItem(item, QStringLiteral("focus-ring"));
            return ring && ring->isVisible();
        };
        QQuickItem *cash = find(QStringLiteral("pod-cash"));
        QQuickItem *photo = find(QStringLiteral("pod-photo"));
        QQuickItem *confirm = find(QStringLiteral("pod-confirm"));
        QVERIFY(!ringShown(cash));
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(cash->hasActiveFocus());
        QVERIFY(ringShown(cash));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(cash->property("checked").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(photo->hasActiveFocus());
        QVERIFY(ringShown(photo));
        QVERIFY(!ringShown(cash));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_COMPARE(photo->property("title").toString(), QStringLiteral("Photo taken"));
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(confirm->hasActiveFocus());
        QVERIFY(ringShown(confirm));
        // The sheet keeps Tab: past its last control it comes round to the first, and back.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(code->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(confirm->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        const std::optional<DeliverProof> proof = await(std::move(confirmed));
        QVERIFY(proof);
        QCOMPARE(proof->otp, QStringLiteral("4821"));
        QVERIFY(proof->photo);
    }

    // A click never shows the ring: only focus that came from the keyboard does.
    void aClickShowsNoFocusRing() {
        auto confirmed = openDeliverSheet(*m_run->root, 349.5, false);
        QQuickItem *cash = shown(QStringLiteral("pod-cash"));
        QVERIFY(cash);
        click(cash);
        QTRY_VERIFY(cash->property("checked").toBool());
        QQuickItem *ring = testing::findItem(cash, QStringLiteral("focus-ring"));
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!await(std::move(confirmed)));
    }

    // The photo taken shows small in its row and larger when clicked; closing the larger one
    // leaves the sheet open.
    void thePhotoShowsSmallAndLarger() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("door.png"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
        m_app->device->photos->answers = {path};
        auto confirmed = openDeliverSheet(*m_run->root, 0, false);
        QVERIFY(shown(QStringLiteral("pod-photo")));
        QQuickItem *preview = find(QStringLiteral("pod-photo-preview"));
        QVERIFY(preview && !preview->isVisible());
        click(find(QStringLiteral("pod-photo")));
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->property("source").toUrl(), QUrl::fromLocalFile(path));
        click(preview);
        QTRY_VERIFY(find(QStringLiteral("pod-photo-large")) && find(QStringLiteral("pod-photo-large"))->isVisible());
        QTRY_COMPARE(find(QStringLiteral("pod-photo-large"))->property("source").toUrl(), QUrl::fromLocalFile(path));
        QTest::qWait(300);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("pod-photo-large")) || !find(QStringLiteral("pod-photo-large"))->isVisible());
        QVERIFY(find(QStringLiteral("deliver-sheet")) && find(QStringLiteral("deliver-sheet"))->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!await(std::move(confirmed)));
    }

    // The reasons of the fail dialog are one group of choices: Up and Down move and choose,
    // Enter sends the one chosen.
    void theArrowsChooseAReasonAndEnterSends() {
        auto asked = openFailDialog(*m_run->root);
        QVERIFY(shown(QStringLiteral("fail-Nobody at home")));
        QTest::keyClick(m_window.get(), Qt::Key_Return); // nothing chosen: nothing to send
        QTest::qWait(100);
        QVERIFY(find(QStringLiteral("fail-dialog")));
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QQuickItem *first = find(QStringLiteral("fail-Nobody at home"));
        QTRY_VERIFY(first->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QQuickItem *third = find(QStringLiteral("fail-Wrong or incomplete address"));
        QTRY_VERIFY(third->hasActiveFocus());
        QVERIFY(third->property("checked").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QTRY_VERIFY(find(QStringLiteral("fail-Customer not answering the phone"))->property("checked").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        const std::optional<QString> reason = await(std::move(asked));
        QCOMPARE(reason.value_or(QString()), QStringLiteral("Customer not answering the phone"));
    }

    void cancelGivesNothing() {
        auto asked = openFailDialog(*m_run->root);
        QVERIFY(shown(QStringLiteral("fail-cancel")));
        click(find(QStringLiteral("fail-Customer refused the order")));
        click(find(QStringLiteral("fail-cancel")));
        QVERIFY(!await(std::move(asked)));
    }
};

QTEST_MAIN(TestDeliverView)
#include "tst_deliver_view.moc"
