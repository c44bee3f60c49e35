// The deliver sheet's and the fail dialog's controllers on a fake device: when the proof may be
// confirmed, the wording of each mode, the photo and the location as they come (and after the
// sheet has gone), the form the proof travels in, and the reasons of a failed delivery.
#ifndef Q_MOC_RUN // moc cannot read the standard coroutine headers
#include "core/deferred.h"
#endif
#include "data/jobs.h"
#include "i18n/i18n.h"
#include "screens/deliver_sheet.h"
#include "screens/fail_dialog.h"
#include "screens/proof_sheets.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <cmath>
#include <QSignalSpy>
#include <QTest>

using testing::await;

// The data tables keep their cells by meta type, so both types have to be known to it before they
// can be columns: LocationFix in the location and proof tables, the optional text in the fail
// dialog's table.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(LocationFix)

namespace {

// The partner that init() stores as signed in before the app starts, so every test here begins in
// a session of a business with partner rights.
const QByteArray asha =
    jsonText("{'id':17,'business':'Fresh Mart','name':'Asha','active':true,'partner':true}");

// A location lookup that answers when the test says so.
QCoro::Task<LocationFix> fixWhenGiven(Deferred<LocationFix> given) {
    // The Deferred comes in by value, so the coroutine keeps its own copy while it is suspended
    // here. The test resolves another copy, and that wakes this one: copies share one answer.
    const LocationFix fix = co_await given;
    co_return fix;
}

// A QCoro task runs as soon as it is called, and nothing in here waits, so the fix is ready when
// the caller gets the task back. Use it where the moment of the answer does not matter;
// fixWhenGiven() is for tests that look at the time before it.
QCoro::Task<LocationFix> fixAtOnce(LocationFix fix) {
    co_return fix;
}

// A camera that answers when the test says so.
QCoro::Task<std::optional<UploadFile>> photoWhenGiven(Deferred<std::optional<UploadFile>> given) {
    // Works as fixWhenGiven() does. An empty optional would stand for a camera that gave no
    // picture.
    const std::optional<UploadFile> photo = co_await given;
    co_return photo;
}

} // namespace

class TestDeliverSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Borrowed from m_app, which owns the app, and set anew by init() for each test. It must not
    // be used after cleanup() has reset m_app; sheets that are local to a test are destroyed
    // before that.
    AppRuntime *m_run = nullptr;

    // The location lookup of the jobs store, held until `given` is delivered.
    void holdLocation(const Deferred<LocationFix> &given) {
        // The lambda keeps its own copy of `given`, so it may outlive the caller's variable. Call
        // this before begin() or before opening a sheet, because a lookup that has already started
        // would not use the new function.
        m_run->jobs.setLocate([given] { return fixWhenGiven(given); });
    }

private Q_SLOTS:
    // Qt Test runs this before every test and every data row, so no state of the app carries over.
    // The server's fallback and the stored session are set before start(), so that the app finds
    // both from its first moment.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->server->setFallback(ScriptedReply::stall());
        m_app->storeSignedIn(asha);
        m_run = m_app->start();
    }
    // Runs after a failed test too, which matters because a failing QCOMPARE leaves the test at
    // once. The language is shared by the whole process, so a test that switched to Hindi would
    // otherwise break the English texts expected by the next one.
    void cleanup() {
        m_app.reset();
        appLang().set(QStringLiteral("en"));
    }

    // The length that counts is the one after trimming: "  482 " has six characters but only three
    // remain, so it is refused, while " 4821  " leaves four and passes. The tick matters only for
    // an amount above zero, which is why -20 can be confirmed without it.
    void confirmNeedsFourCharactersAndTheCash_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("collected");
        QTest::addColumn<bool>("canConfirm");
        QTest::newRow("3 characters") << 0.0 << QStringLiteral("482") << false << false;
        QTest::newRow("4 characters") << 0.0 << QStringLiteral("4821") << false << true;
        QTest::newRow("5 characters") << 0.0 << QStringLiteral("48213") << false << true;
        QTest::newRow("6 characters") << 0.0 << QStringLiteral("482133") << false << true;
        QTest::newRow("letters count too") << 0.0 << QStringLiteral("ab12") << false << true;
        QTest::newRow("blanks around 3 do not make 4") << 0.0 << QStringLiteral("  482 ") << false << false;
        QTest::newRow("blanks around 4") << 0.0 << QStringLiteral(" 4821  ") << false << true;
        QTest::newRow("only blanks") << 0.0 << QStringLiteral("      ") << false << false;
        QTest::newRow("empty") << 0.0 << QString() << false << false;
        QTest::newRow("cash not ticked") << 349.5 << QStringLiteral("4821") << false << false;
        QTest::newRow("cash ticked") << 349.5 << QStringLiteral("4821") << true << true;
        QTest::newRow("cash ticked, short code") << 349.5 << QStringLiteral("482") << true << false;
        QTest::newRow("nothing to collect, ticked anyway") << 0.0 << QStringLiteral("4821") << true << true;
        QTest::newRow("a negative amount collects nothing")
            << -20.0 << QStringLiteral("4821") << false << true;
    }
    void confirmNeedsFourCharactersAndTheCash() {
        QFETCH(double, amount);
        QFETCH(QString, code);
        QFETCH(bool, collected);
        QFETCH(bool, canConfirm);
        DeliverSheet sheet(*m_run->root, amount, false);
        // The spy has to exist before the setters run, or their signals would be missed.
        QSignalSpy changed(&sheet, &DeliverSheet::changed);
        sheet.setCode(code);
        sheet.setCollected(collected);
        QCOMPARE(sheet.canConfirm(), canConfirm);
        // Only the row with an empty code and no tick expects silence: both setters are then given
        // the values the sheet already has. The row with only blanks does expect a signal,
        // although the code still cannot be confirmed.
        QCOMPARE(changed.isEmpty(), code.isEmpty() && !collected); // the view follows every change
    }

    void cashIsAskedOnlyWhenThereIsCashToCollect() {
        DeliverSheet cod(*m_run->root, 349.5, false);
        QVERIFY(cod.showCash());
        // The amount is written with two decimals, so 349.5 reads as 349.50.
        QCOMPARE(cod.cashText(), QStringLiteral("I have collected ₹349.50"));
        cod.setCode(QStringLiteral("4821"));
        QVERIFY(!cod.canConfirm());
        cod.setCollected(true);
        QVERIFY(cod.canConfirm());
        cod.setCollected(false); // unticking takes it back
        QVERIFY(!cod.canConfirm());

        DeliverSheet prepaid(*m_run->root, 0, false);
        QVERIFY(!prepaid.showCash());
        QCOMPARE(prepaid.cashText(), QString());
    }

    void eachModeHasItsOwnWording_data() {
        QTest::addColumn<bool>("pickup");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("codeLabel");
        QTest::addColumn<QString>("photoHint");
        QTest::newRow("delivery") << false << QStringLiteral("Confirm delivery")
                                  << QStringLiteral("Code from the customer")
                                  << QStringLiteral("The parcel at the door or in the customer’s hand.");
        QTest::newRow("pickup") << true << QStringLiteral("Confirm pickup")
                                << QStringLiteral("Pickup code from the customer")
                                << QStringLiteral("What you collected, with its pack and labels.");
    }
    void eachModeHasItsOwnWording() {
        QFETCH(bool, pickup);
        QFETCH(QString, title);
        QFETCH(QString, codeLabel);
        QFETCH(QString, photoHint);
        DeliverSheet sheet(*m_run->root, 0, pickup);
        QCOMPARE(sheet.title(), title);
        QCOMPARE(sheet.confirmText(), title);
        QCOMPARE(sheet.codeLabel(), codeLabel);
        QCOMPARE(sheet.photoHint(), photoHint);
        QCOMPARE(sheet.photoText(), QStringLiteral("Take a photo at the door"));

        // Another language turns every text, and tells the view.
        QSignalSpy changed(&sheet, &DeliverSheet::changed);
        // The sheet was built in English and is not built again, so its texts must be looked up
        // when they are asked for and not stored at construction.
        appLang().set(QStringLiteral("hi"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(sheet.title(), t(title));
        // Needed beside the comparison above: if the Hindi text were missing and t() gave the
        // English back, that comparison would still hold.
        QVERIFY(sheet.title() != title);
    }

    void aSecondPhotoReplacesTheFirst() {
        FakePhotoPicker *camera = m_app->device->photos;
        // The fake camera hands out its answers in order, one for each request.
        camera->answers = {QStringLiteral("/tmp/first.jpg"), QStringLiteral("/tmp/second.jpg")};
        DeliverSheet sheet(*m_run->root, 0, false);

        sheet.takePhoto();
        QTRY_VERIFY(sheet.hasPhoto());
        // The upload name is the same for whatever file the camera gives; only the path tells the
        // two photos apart.
        QCOMPARE(sheet.photo()->filename, QStringLiteral("door.jpg"));
        QCOMPARE(sheet.photo()->path, QStringLiteral("/tmp/first.jpg"));
        QCOMPARE(sheet.photoText(), QStringLiteral("Photo taken"));
        QCOMPARE(sheet.photoIcon(), QStringLiteral("check-circle"));
        QCOMPARE(sheet.photoTint(), QStringLiteral("mint"));

        sheet.takePhoto();
        // hasPhoto() is already true from the first photo, so waiting for it would prove nothing.
        // The wait has to be for the new path.
        QTRY_COMPARE(sheet.photo()->path, QStringLiteral("/tmp/second.jpg"));
        QCOMPARE(camera->requests.size(), 2);
        // What the camera is asked for: at most 1280 pixels wide, JPEG quality 70.
        QCOMPARE(camera->requests.first().maxWidth, 1280);
        QCOMPARE(camera->requests.first().quality, 70);
    }

    void noPhotoChangesNothing_data() {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("failing");
        QTest::newRow("cancelled, none before") << false << false;
        QTest::newRow("cancelled, one before") << true << false;
        QTest::newRow("camera fails, none before") << false << true;
        QTest::newRow("camera fails, one before") << true << true;
    }
    void noPhotoChangesNothing() {
        QFETCH(bool, earlier);
        QFETCH(bool, failing);
        FakePhotoPicker *camera = m_app->device->photos;
        DeliverSheet sheet(*m_run->root, 0, false);
        if (earlier) {
            camera->answers = {QStringLiteral("/tmp/first.jpg")};
            sheet.takePhoto();
            QTRY_VERIFY(sheet.hasPhoto());
        }
        // An empty answer is a partner who backs out of the camera. The `failing` flag makes the
        // camera fail instead, and both must end the same way.
        camera->answers = {std::nullopt};
        camera->failing = failing;
        sheet.takePhoto();
        // The end of the attempt is the only thing to wait for here, since the photo is expected
        // to stay as it was: the first one if there was one, otherwise none.
        QTRY_VERIFY(!sheet.takingPhoto());
        QCOMPARE(sheet.hasPhoto(), earlier);
        if (earlier)
            QCOMPARE(sheet.photo()->path, QStringLiteral("/tmp/first.jpg"));
        else
            QCOMPARE(sheet.photoText(), QStringLiteral("Take a photo at the door"));
        // The proof can still be confirmed without a photo.
        sheet.setCode(QStringLiteral("4821"));
        QVERIFY(sheet.canConfirm());
    }

    void oneCameraAtATime() {
        const Deferred<std::optional<UploadFile>> given;
        // Counts how often the sheet really opens the camera. It is declared before the sheet
        // because the lambda stored in the sheet refers to it, and locals are destroyed in reverse
        // order.
        int asked = 0;
        DeliverSheet sheet(*m_run->root, 0, false);
        sheet.setTakePhoto([given, &asked] {
            ++asked;
            return photoWhenGiven(given);
        });
        sheet.takePhoto();
        QVERIFY(sheet.takingPhoto());
        sheet.takePhoto(); // a second tap while the camera is open
        // The first request is still unanswered, so takingPhoto() is true and the second call must
        // return without asking. Without that guard the count would be 2.
        QCOMPARE(asked, 1);
        given.resolve(UploadFile{QStringLiteral("door.jpg"), QStringLiteral("/tmp/a.jpg")});
        QTRY_VERIFY(!sheet.takingPhoto());
        QVERIFY(sheet.hasPhoto());
    }

    void theLocationRowFollowsTheLookup_data() {
        QTest::addColumn<LocationFix>("fix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tint");
        // The three numbers are latitude, longitude and accuracy. A default LocationFix, as in the
        // next row, has `present` false and means that no location could be had.
        QTest::newRow("a fix") << LocationFix::at(12.97, 77.59, 8) << QStringLiteral("Location noted")
                               << QStringLiteral("location") << QStringLiteral("mint");
        QTest::newRow("location off")
            << LocationFix() << QStringLiteral("Location is off — turn it on for the proof.")
            << QStringLiteral("location-off") << QStringLiteral("amber");
    }
    void theLocationRowFollowsTheLookup() {
        QFETCH(LocationFix, fix);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(QString, tint);
        const Deferred<LocationFix> given;
        holdLocation(given);
        DeliverSheet sheet(*m_run->root, 0, false);
        sheet.begin();
        QCOMPARE(sheet.locationState(), DeliverSheet::LocationState::Finding);
        QCOMPARE(sheet.locationText(), QStringLiteral("Finding where you are…"));
        QCOMPARE(sheet.locationIcon(), QStringLiteral("my-location"));
        QCOMPARE(sheet.locationTint(), QStringLiteral("amber"));
        // Confirmed while still finding: the proof goes with an empty location.
        sheet.setCode(QStringLiteral("4821"));
        QCOMPARE(DeliverProof::fromResult(sheet.result())->at.present, false);

        given.resolve(fix);
        // The row must leave Finding for either answer. Location off is a final state with its own
        // text, not a lookup that goes on.
        QTRY_VERIFY(sheet.locationState() != DeliverSheet::LocationState::Finding);
        QCOMPARE(sheet.locationText(), text);
        QCOMPARE(sheet.locationIcon(), icon);
        QCOMPARE(sheet.locationTint(), tint);
        const LocationFix at = DeliverProof::fromResult(sheet.result())->at;
        QCOMPARE(at.present, fix.present);
        QCOMPARE(at.lat, fix.lat);
        QCOMPARE(at.lng, fix.lng);
    }

    // "Location is off" can be acted on: the row asks the device again; once asking again did
    // not help it says how to turn the location on, and a fix that comes ends it.
    void anOffLocationIsAskedForAgain() {
        QList<LocationFix> fixes = {LocationFix(), LocationFix(), LocationFix::at(12.97, 77.59, 8)};
        int lookups = 0;
        m_run->jobs.setLocate([&fixes, &lookups] { return fixAtOnce(fixes.at(lookups++)); });
        DeliverSheet sheet(*m_run->root, 0, false);
        QVERIFY(!sheet.canRetryLocation()); // nothing to ask again while it is being found
        sheet.begin();
        QTRY_COMPARE(sheet.locationState(), DeliverSheet::LocationState::Off);
        QVERIFY(sheet.canRetryLocation());
        QCOMPARE(sheet.locationHint(), QStringLiteral("Tap to ask for the location again."));

        sheet.retryLocation();
        QTRY_COMPARE(lookups, 2);
        QTRY_COMPARE(sheet.locationState(), DeliverSheet::LocationState::Off);
#ifdef Q_OS_WIN
        QCOMPARE(sheet.locationHint(),
                 QStringLiteral(
                     "Turn on Location in Windows Settings › Privacy & security › Location, then tap here."));
#else
        QCOMPARE(sheet.locationHint(),
                 QStringLiteral("Turn on location services in this computer’s settings, then tap here."));
#endif
        sheet.retryLocation();
        QTRY_COMPARE(sheet.locationState(), DeliverSheet::LocationState::Noted);
        QCOMPARE(lookups, 3);
        QVERIFY(!sheet.canRetryLocation());
        QCOMPARE(sheet.locationHint(), QString());
        sheet.retryLocation(); // a noted location is not looked up again
        QCOMPARE(lookups, 3);
        sheet.end();
    }

    void whatArrivesAfterTheSheetHasGoneIsDropped() {
        const Deferred<LocationFix> fix;
        holdLocation(fix);
        const Deferred<std::optional<UploadFile>> photo;
        DeliverSheet sheet(*m_run->root, 0, false);
        sheet.setTakePhoto([photo] { return photoWhenGiven(photo); });
        sheet.begin();
        sheet.takePhoto();
        // Both lookups are still open at this point. Their answers arrive below and must change
        // neither the location nor the photo, but takingPhoto() still has to fall back to false
        // once the camera is done.
        sheet.end();
        fix.resolve(LocationFix::at(12.97, 77.59, 8));
        photo.resolve(UploadFile{QStringLiteral("door.jpg"), QStringLiteral("/tmp/late.jpg")});
        QTRY_VERIFY(!sheet.takingPhoto());
        QCOMPARE(sheet.locationState(), DeliverSheet::LocationState::Finding);
        QVERIFY(!sheet.hasPhoto());
        sheet.takePhoto(); // nothing opens any more
        QVERIFY(!sheet.takingPhoto());

        // And a sheet that no longer exists is not touched at all.
        const Deferred<LocationFix> later;
        // The first Deferred has been answered already, so a new one is needed to hold the second
        // sheet's lookup open.
        holdLocation(later);
        auto *gone = new DeliverSheet(*m_run->root, 0, false);
        gone->begin();
        // Deleted without end(), so destruction alone has to cut the lookup off. No check follows
        // the last line: the test passes by getting through it without touching freed memory.
        delete gone;
        later.resolve(LocationFix::at(1, 2, 3)); // resumes the lookup at once; it finds no sheet
    }

    void theProofTravelsWhole_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<LocationFix>("fix");
        QTest::newRow("everything") << QStringLiteral(" 4821 ") << true
                                    << LocationFix::at(12.9716, 77.5946, 8.5);
        QTest::newRow("no photo, no location") << QStringLiteral("482133") << false << LocationFix();
        // NaN as the accuracy means that it is unknown. The fix still counts as present and its
        // coordinates must arrive.
        QTest::newRow("location without accuracy")
            << QStringLiteral("4821") << false << LocationFix::at(-33.5, 151.25, std::nan(""));
    }
    void theProofTravelsWhole() {
        QFETCH(QString, code);
        QFETCH(bool, photo);
        QFETCH(LocationFix, fix);
        m_run->jobs.setLocate([fix] { return fixAtOnce(fix); });
        // Without a queued answer the camera gives nothing, yet takePhoto() below is called in
        // every row, so the form must also come out right after an attempt that brought no photo.
        if (photo)
            m_app->device->photos->answers = {QStringLiteral("/tmp/door_1.jpg")};
        DeliverSheet sheet(*m_run->root, 0, false);
        sheet.begin();
        sheet.takePhoto();
        sheet.setCode(code);
        // Photo and location finish independently, so the form is read only once both have
        // settled.
        QTRY_VERIFY(!sheet.takingPhoto() && sheet.locationState() != DeliverSheet::LocationState::Finding);

        const QVariantMap form = sheet.result();
        QCOMPARE(form.value(QStringLiteral("otp")).toString(), code.trimmed());
        QCOMPARE(form.contains(QStringLiteral("photo")), photo);
        // With no fix the location travels as an empty map, from which fromResult() makes a fix
        // with `present` false.
        QCOMPARE(form.value(QStringLiteral("at")).toMap().isEmpty(), !fix.present);

        const std::optional<DeliverProof> proof = DeliverProof::fromResult(form);
        QVERIFY(proof);
        QCOMPARE(proof->otp, code.trimmed());
        QCOMPARE(proof->photo.has_value(), photo);
        if (photo) {
            QCOMPARE(proof->photo->filename, QStringLiteral("door.jpg"));
            QCOMPARE(proof->photo->path, QStringLiteral("/tmp/door_1.jpg"));
        }
        QCOMPARE(proof->at.present, fix.present);
        if (fix.present) {
            QCOMPARE(proof->at.lat, fix.lat);
            QCOMPARE(proof->at.lng, fix.lng);
            // NaN is not equal to itself, so the test first checks that both sides agree on being
            // NaN and compares the values only when they are real numbers.
            QCOMPARE(std::isnan(proof->at.acc), std::isnan(fix.acc));
            if (!std::isnan(fix.acc))
                QCOMPARE(proof->at.acc, fix.acc);
        }
    }

    void onlyTheSheetsOwnFormIsAProof_data() {
        QTest::addColumn<QVariant>("result");
        // An invalid QVariant is what the navigator is closed with when the partner leaves without
        // confirming. A map needs the `otp` entry to count as a proof.
        QTest::newRow("dismissed") << QVariant();
        QTest::newRow("a text") << QVariant(QStringLiteral("4821"));
        QTest::newRow("a map without the code")
            << QVariant(QVariantMap{{QStringLiteral("at"), QVariantMap{}}});
    }
    void onlyTheSheetsOwnFormIsAProof() {
        QFETCH(QVariant, result);
        QVERIFY(!DeliverProof::fromResult(result));
    }

    // The delivery pages open the sheet and wait: the controller they hand to the view carries
    // the amount and the mode, and what the view closes with comes back as the proof.
    void openingTheSheetGivesWhatItClosedWith() {
        const Deferred<LocationFix> fix;
        holdLocation(fix);
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        // The call runs up to its first wait, so the request is already in the spy on the next
        // line. Its arguments are the id to close with, the kind, the view's name and the
        // controller.
        auto confirmed = openDeliverSheet(*m_run->root, 349.5, false);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(1).value<Navigator::Kind>(), Navigator::Kind::Sheet);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("DeliverSheet"));
        // A QPointer turns null when its object is destroyed; the end of this part uses that to
        // see that the sheet has been let go after closing.
        QPointer<DeliverSheet> sheet = qobject_cast<DeliverSheet *>(opened.first().at(3).value<QObject *>());
        QVERIFY(sheet);
        QCOMPARE(sheet->amount(), 349.5);
        QVERIFY(!sheet->pickup());
        sheet->setCode(QStringLiteral(" 4821 "));
        sheet->setCollected(true);
        // Plays the view: closing under the same id with the sheet's form wakes the waiting
        // coroutine, which turns the form into the proof.
        m_run->navigator.closed(opened.first().at(0).toInt(), sheet->result());
        const std::optional<DeliverProof> proof = await(std::move(confirmed));
        QVERIFY(proof);
        QCOMPARE(proof->otp, QStringLiteral("4821"));
        QVERIFY(!proof->at.present); // still finding when confirmed
        // The fix that comes now belongs to nobody.
        fix.resolve(LocationFix::at(12.97, 77.59, 8));
        QTRY_VERIFY(!sheet);

        auto dismissed = openDeliverSheet(*m_run->root, 0, true);
        QCOMPARE(opened.count(), 2);
        QVERIFY(qobject_cast<DeliverSheet *>(opened.last().at(3).value<QObject *>())->pickup());
        // The second request is the last one in the spy, with an id of its own. Closing it with an
        // invalid QVariant gives the caller an empty optional.
        m_run->navigator.closed(opened.last().at(0).toInt(), QVariant());
        QVERIFY(!await(std::move(dismissed)));
    }

    void failReasonsAreOfferedInOrder() {
        FailDialog dialog;
        const QVariantList choices = dialog.choices();
        const QStringList values = {QStringLiteral("Nobody at home"),
                                    QStringLiteral("Customer not answering the phone"),
                                    QStringLiteral("Wrong or incomplete address"),
                                    QStringLiteral("Customer refused the order"),
                                    QStringLiteral("Customer asked to come another day"),
                                    QStringLiteral("other")};
        QCOMPARE(choices.size(), values.size());
        for (int i = 0; i < choices.size(); ++i) {
            const QVariantMap choice = choices[i].toMap();
            QCOMPARE(choice.value(QStringLiteral("value")).toString(), values[i]);
            // The five fixed reasons carry a key made of "fail-" and the English value, for
            // example "fail-Nobody at home". The view tests find the buttons by these names, so
            // changing a reason's English text changes its key as well.
            if (i < 5)
                QCOMPARE(choice.value(QStringLiteral("key")).toString(),
                         QString(QStringLiteral("fail-") + values[i]));
        }
        QCOMPARE(choices.last().toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("Something else"));
        QCOMPARE(dialog.title(), QStringLiteral("Why could it not be delivered?"));
        QCOMPARE(dialog.otherHint(), QStringLiteral("What happened?"));
    }

    // An empty `result` means that canSend() must be false. The value sent is the English text
    // even when the labels are in Hindi, and own text counts only with "other", where it is
    // trimmed: three blanks and a tab leave nothing. A reason that is not in the list, such as
    // "Rain", cannot be sent.
    void failSendsTheEnglishReasonOrTheOwnText_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("result"); // empty: Send stays disabled
        QTest::newRow("nothing chosen") << QStringLiteral("en") << QString() << QString() << QString();
        QTest::newRow("a fixed reason") << QStringLiteral("en") << QStringLiteral("Nobody at home")
                                        << QString() << QStringLiteral("Nobody at home");
        QTest::newRow("a fixed reason, shown in Hindi")
            << QStringLiteral("hi") << QStringLiteral("Customer refused the order") << QString()
            << QStringLiteral("Customer refused the order");
        QTest::newRow("own text ignored for a fixed reason")
            << QStringLiteral("en") << QStringLiteral("Wrong or incomplete address") << QStringLiteral("gate")
            << QStringLiteral("Wrong or incomplete address");
        QTest::newRow("something else, nothing typed")
            << QStringLiteral("en") << QStringLiteral("other") << QString() << QString();
        QTest::newRow("something else, only blanks")
            << QStringLiteral("en") << QStringLiteral("other") << QStringLiteral("   \t ") << QString();
        QTest::newRow("something else, typed")
            << QStringLiteral("hi") << QStringLiteral("other")
            << QStringLiteral("  Gate locked, guard away  ") << QStringLiteral("Gate locked, guard away");
        QTest::newRow("a reason not on offer")
            << QStringLiteral("en") << QStringLiteral("Rain") << QString() << QString();
    }
    void failSendsTheEnglishReasonOrTheOwnText() {
        QFETCH(QString, lang);
        QFETCH(QString, reason);
        QFETCH(QString, other);
        QFETCH(QString, result);
        appLang().set(lang);
        FailDialog dialog;
        dialog.setReason(reason);
        dialog.setOther(other);
        QCOMPARE(dialog.canSend(), !result.isEmpty());
        QCOMPARE(dialog.result(), result);
        // Choosing "other" counts at once, even while nothing is typed and Send is still disabled.
        QCOMPARE(dialog.otherChosen(), reason == QLatin1String("other"));
        if (lang != QLatin1String("en")) // the partner reads the labels in their language
            QVERIFY(dialog.choices().first().toMap().value(QStringLiteral("label")).toString() !=
                    QStringLiteral("Nobody at home"));
    }

    void openingTheFailDialogGivesTheReason_data() {
        QTest::addColumn<QVariant>("closedWith");
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::newRow("send") << QVariant(QStringLiteral("Nobody at home"))
                              << std::optional<QString>(QStringLiteral("Nobody at home"));
        QTest::newRow("cancel") << QVariant() << std::optional<QString>();
    }
    void openingTheFailDialogGivesTheReason() {
        QFETCH(QVariant, closedWith);
        QFETCH(std::optional<QString>, reason);
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        auto asked = openFailDialog(*m_run->root);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(1).value<Navigator::Kind>(), Navigator::Kind::Dialog);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("FailDialog"));
        QVERIFY(qobject_cast<FailDialog *>(opened.first().at(3).value<QObject *>()));
        m_run->navigator.closed(opened.first().at(0).toInt(), closedWith);
        const std::optional<QString> given = await(std::move(asked));
        // Checked before the texts, because value_or() would make a cancelled dialog and an empty
        // reason look the same.
        QCOMPARE(given.has_value(), reason.has_value());
        QCOMPARE(given.value_or(QString()), reason.value_or(QString()));
    }
};

// Provides main() and runs the private slots, feeding each test the rows of the slot with the same
// name plus _data. The moc include has to follow because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestDeliverSheet)
#include "tst_deliver_sheet.moc"
