#include "job_screen.h"

#include "api/api.h"
#include "core/detach.h"
#include "core/log.h"
#include "data/door_drafts.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "platform/folders.h"
#include "platform/photo_picker.h"
#include "platform/platform.h"
#include "proof_sheets.h"

#include <cmath>

JobScreen::JobScreen(DeliveryApp &app, qint64 id, QObject *parent)
    : OrderPage(app, id, QStringLiteral("jobs"), "job", app.context().jobs.byId(id), parent) {
    // The codes of this order and its queued proof are read from the stores as they change.
    connect(&app.context().jobs, &Jobs::changed, this, &OrderPage::changed);
    connect(&app.context().queue, &PodQueue::changed, this, &OrderPage::changed);
    followStore();
    startDetached(_load(), "fetching a job");
}

QString JobScreen::storeState() const {
    if (!app())
        return {};
    const Jobs &jobs = app()->context().jobs;
    const std::pair<const char *, const QList<Json> *> lists[] = {
        {"runs", &jobs.runs()}, {"waiting", &jobs.waiting()}, {"board", &jobs.board()}};
    for (const auto &[name, list] : lists) {
        for (const Json &record : *list) {
            if (idOf(record) == id())
                return QLatin1String(name) + QLatin1Char(':') + text(record, "status");
        }
    }
    return {};
}

bool JobScreen::dispatched() const {
    return record() && text(*record(), "status") == QLatin1String("dispatched");
}

std::optional<Json> JobScreen::proof() const {
    return app() ? app()->context().queue.forOrder(id()) : std::nullopt;
}

QString JobScreen::title() const {
    const QString orderNo = record() ? text(*record(), "order_no") : QString();
    return orderNo.isEmpty() ? t(QStringLiteral("Delivery")) : orderNo;
}

QString JobScreen::name() const {
    if (!record())
        return {};
    const QString name = text(*record(), "name");
    // The area stands in when the record has no customer name.
    return name.isEmpty() ? text(*record(), "area") : name;
}

bool JobScreen::cod() const {
    return record() && flag(*record(), "cod");
}

QString JobScreen::cashText() const {
    if (cod())
        return t(QStringLiteral("Collect cash")) + QStringLiteral(": ") + money(toD(*record(), "collect"));
    return t(QStringLiteral("Already paid — collect nothing"));
}

QString JobScreen::proofState() const {
    const std::optional<Json> queued = proof();
    if (!queued)
        return {};
    // The presence of an error alone separates the two states: a queued proof without one is still
    // waiting.
    return present(*queued, "error") ? QStringLiteral("refused") : QStringLiteral("waiting");
}

QString JobScreen::proofTitle() const {
    const QString state = proofState();
    if (state == QLatin1String("waiting"))
        return t(QStringLiteral("Delivered — waiting to send"));
    if (state == QLatin1String("refused"))
        return t(QStringLiteral("The store refused this delivery"));
    return {};
}

QString JobScreen::proofSubtitle() const {
    const std::optional<Json> queued = proof();
    if (!queued)
        return {};
    if (present(*queued, "error"))
        return t(text(*queued, "error"));
    return t(QStringLiteral("It is sent by itself when there is signal."));
}

QString JobScreen::redoText() const {
    return t(QStringLiteral("Do it again"));
}

QVariantList JobScreen::codes() const {
    QVariantList cards;
    if (!record() || !app())
        return cards;
    const QString orderNo = text(*record(), "order_no");
    // A proof on this device means the goods were collected: a pickup code still in the lists
    // saved before is over.
    const bool collected = proof().has_value();
    const QList<Json> &all = app()->context().jobs.codes();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (text(all[i], "order_no") == orderNo &&
            !(collected && text(all[i], "kind") == QLatin1String("pickup")))
            cards << _codeCard(all[i], i);
    }
    return cards;
}

bool JobScreen::showCollect() const {
    // With a proof waiting the order is at the door, whatever the lists saved earlier say.
    if (!record() || proof())
        return false;
    const QString status = text(*record(), "status");
    return status != QLatin1String("dispatched") && status != QLatin1String("delivered");
}

QString JobScreen::collectTitle() const {
    return t(QStringLiteral("Collect from the store"));
}

QString JobScreen::collectSubtitle() const {
    return t(QStringLiteral("Go to the store — they hand it over and ask for your pickup code."));
}

bool JobScreen::showSendCode() const {
    // A queued proof hides this even when it was refused; the way on is then redo(), which takes
    // that proof back first.
    return dispatched() && !proof();
}

QString JobScreen::sendCodeTitle() const {
    return t(record() && flag(*record(), "otp_sent")
                 ? QStringLiteral("Send the code again")
                 : QStringLiteral("At the door: send the code to the customer"));
}

QString JobScreen::sendCodeSubtitle() const {
    return t(QStringLiteral(
        "The customer gets a code by SMS and tells it to you — that is the proof of delivery."));
}

QString JobScreen::itemsHead() const {
    return itemsHeading(t(QStringLiteral("Items")));
}

QString JobScreen::notes() const {
    return record() ? text(*record(), "notes") : QString();
}

bool JobScreen::showActions() const {
    return dispatched() && !proof();
}

QString JobScreen::failText() const {
    return t(QStringLiteral("Couldn’t deliver"));
}

QString JobScreen::deliverText() const {
    return t(QStringLiteral("Delivered — enter code"));
}

QString JobScreen::refusalTitle() const {
    return t(QStringLiteral("Not delivered yet"));
}

QString JobScreen::refusal() const {
    // The reason is stored untranslated and translated on reading, so it follows a change of
    // language.
    return t(m_refusal);
}

QString JobScreen::okText() const {
    return t(QStringLiteral("OK"));
}

void JobScreen::deliver() {
    if (!busy())
        startDetached(_deliver(), "delivering");
}

void JobScreen::fail() {
    if (!busy())
        startDetached(_fail(), "reporting a failed delivery");
}

void JobScreen::redo() {
    startDetached(_redo(), "taking back a refused proof");
}

namespace {

// What a refused proof in the queue gives the next try: what the partner had entered (its code,
// the cash tick that its confirmation needed, and a copy of its photo of the sheet's own: the
// queue's copy goes with the proof) and its location. The copy has a name of its own, like every
// photo taken: a waiting proof whose own copy could not be made names it, and another order's
// retake must never write over it.
std::pair<DoorDraft, LocationFix> keptFrom(const Json &queued, bool cod, const QString &folder) {
    DoorDraft draft{text(queued, "otp"), cod, std::nullopt};
    LocationFix at;
    const Json *lat = member(queued, "lat");
    const Json *lng = member(queued, "lng");
    if (lat && lng && lat->is_number() && lng->is_number())
        at = LocationFix::at(lat->get<double>(), lng->get<double>(), std::nan(""));
    const QString photo = text(queued, "photo");
    if (!photo.isEmpty() && !folder.isEmpty()) {
        if (const std::optional<QString> copy = copyPhoto(photo, folder))
            draft.photo = UploadFile{QStringLiteral("door.jpg"), *copy};
    }
    return {draft, at};
}

} // namespace

QCoro::Task<> JobScreen::_redo() {
    const std::optional<Json> queued = proof();
    if (!app() || !queued || !present(*queued, "error"))
        co_return;
    const QPointer<JobScreen> self(this);
    const AppContext &c = app()->context();
    QString folder;
    try {
        folder = c.platform.folders->temp();
    } catch (const std::exception &e) {
        qCWarning(lcData) << "no folder for the kept photo:" << e.what();
    }
    const auto [draft, at] = keptFrom(*queued, cod(), folder);
    c.drafts.keep(c.session.scope(), id(), draft);
    m_keptAt = at;
    // The queue outlives the page, so the removal may finish after the page has gone.
    PodQueue &queue = c.queue;
    co_await queue.remove(text(*queued, "uid"));
    if (self)
        co_await _deliver();
}

QCoro::Task<> JobScreen::_deliver() {
    if (!app() || busy() || !record())
        co_return;
    const QPointer<JobScreen> self(this);
    DeliveryApp &root = *app();
    const AppContext &c = root.context();
    Navigator &notices = c.navigator;
    PodQueue &queue = c.queue;
    Jobs &jobs = c.jobs;
    Api &api = c.api;
    DoorDrafts &drafts = c.drafts;
    const QString scope = c.session.scope();
    const qint64 oid = id();

    // The sheet starts with what the partner entered at this door before and keeps what it holds.
    const double amount = cod() ? toD(*record(), "collect") : 0.0;
    const std::optional<DeliverProof> proofGiven =
        co_await openDeliverSheet(root, amount, false, oid, m_keptAt);
    if (!proofGiven || !self)
        co_return;
    setBusy(true);
    const QString orderNo = record() ? text(*record(), "order_no") : QString();

    // From here on the delivery is kept on the device whatever happens.
    bool queued = false;
    try {
        co_await queue.add(proofGiven->at, oid, orderNo, proofGiven->otp, proofGiven->photo);
        queued = true;
    } catch (const std::exception &e) {
        qCWarning(lcData) << "the proof could not be queued:" << e.what();
    }
    if (queued) {
        try {
            co_await queue.sendAll(api);
        } catch (const std::exception &e) {
            qCWarning(lcData) << "sending the queue failed:" << e.what();
        }
    }
    if (!self)
        co_return;
    setBusy(false);
    if (!queued)
        co_return; // nothing was kept or sent: the buttons are back for another try

    const std::optional<Json> after = queue.forOrder(oid);
    // Accepted or kept on the device to go later: the door is done with.
    if (!after || !present(*after, "error"))
        drafts.drop(scope, oid);
    if (!after) {
        leaving(); // the refresh below no longer lists it
        notices.notify(t(QStringLiteral("Delivered ✓")));
        try {
            co_await jobs.refresh(api);
        } catch (const std::exception &) {
        }
        if (self)
            closePage();
        co_return;
    }
    if (!present(*after, "error")) {
        notices.notify(t(QStringLiteral("Saved on this phone — it is sent by itself when there is signal.")));
        closePage();
        co_return;
    }
    // Refused: the proof goes, so the partner can deliver again, and the store's reason shows.
    // What the partner entered stays with the order, so a wrong digit is corrected, not the
    // customer asked again.
    m_refusal = text(*after, "error");
    m_keptAt = proofGiven->at;
    co_await queue.remove(text(*after, "uid"));
    if (!self)
        co_return;
    Q_EMIT changed();
    co_await notices.openDialog(QStringLiteral("NotDeliveredDialog"), this);
}

QCoro::Task<> JobScreen::_fail() {
    if (!app() || busy())
        co_return;
    const QPointer<JobScreen> self(this);
    DeliveryApp &root = *app();
    Navigator &notices = root.context().navigator;
    Api &api = root.context().api;
    const QString where = path(QStringLiteral("/fail"));

    const std::optional<QString> reason = co_await openFailDialog(root);
    // An empty optional means the dialog was closed without a reason, and nothing is sent.
    if (!reason || !self)
        co_return;
    setBusy(true);
    Json body = {{"reason", toStd(*reason)}};
    // Set only when the post succeeds. After a refusal or a lost connection the page stays open,
    // so the partner can report again.
    bool noted = false;
    QString notice;
    try {
        co_await api.postJson(where, std::move(body));
        noted = true;
        notice = t(QStringLiteral("Noted. Bring the goods back to the store."));
    } catch (const ApiException &refused) {
        notice = t(refused.message);
    } catch (const std::exception &) {
        notice = t(QStringLiteral("Could not reach KALIVO — check your internet connection."));
    }
    // Shown before the page check, so the partner learns the outcome even if the page has closed;
    // the navigator does not belong to the page.
    notices.notify(notice);
    if (!self)
        co_return;
    setBusy(false);
    if (noted)
        closePage();
}
