/*
 * Backs the page that lists the sibling apps, shares the user's details with them and offers an
 * update of this app, together with the button that opens that page. load() gathers the installed
 * apps and the merged profile, shows them and goes on to the update check; the same check runs on
 * a press and on a return to the foreground, and m_checking lets one run at a time. New results
 * are stored in members and announced with changed(), after which the view reads the getters
 * again. The check also writes the update count into VelkUpdater, where the button reads it. Pages
 * can be deleted during a wait, so the coroutines watch their object through a QPointer.
 */
#include "velk_apps_page.h"

#include "app_context.h"
#include "core/detach.h"
#include "core/log.h"
#include "delivery_app.h"
#include "link/velk_link_text.h"
#include "link/velk_registry.h"
#include "platform/platform.h"
#include "ui/navigator.h"

#include <QCoroTimer>
#include <QPointer>

VelkAppsPage::VelkAppsPage(QObject *parent) : ScreenController(parent) {}

VelkAppsPage::VelkAppsPage(DeliveryApp &app, QObject *parent) : VelkAppsPage(parent) {
    setApp(&app);
}

void VelkAppsPage::follow(const AppContext &context) {
    // While the page is open it shows every registry accepted and checks again on each return
    // to the foreground, unless a check is under way.
    connect(&context.velkRegistry, &VelkRegistry::velkRegistryVersionChanged, this, &VelkAppsPage::_redraw);
    connect(context.platform.lifecycle.get(), &Lifecycle::changed, this, [this](Lifecycle::State state) {
        if (state == Lifecycle::State::Resumed && !m_checking && !loading())
            startDetached(_checkUpdates(), "update check");
    });
}

void VelkAppsPage::refresh() {
    Q_EMIT changed();
}

void VelkAppsPage::_redraw() {
    Q_EMIT changed();
}

QString VelkAppsPage::title() const {
    return rt(QStringLiteral("KALIVO apps"));
}
QString VelkAppsPage::connectTitle() const {
    return rt(QStringLiteral("Connect my KALIVO apps"));
}
QString VelkAppsPage::connectLine() const {
    return rt(
        QStringLiteral("Shares these details with every KALIVO app on this device, so you enter them once."));
}
QString VelkAppsPage::nothingLine() const {
    return rt(QStringLiteral("Nothing to share yet — fill in your details in this app first."));
}
QString VelkAppsPage::connectText() const {
    return rt(QStringLiteral("Connect"));
}
QString VelkAppsPage::updatesTitle() const {
    return rt(QStringLiteral("Updates"));
}
QString VelkAppsPage::checkAgainText() const {
    return rt(QStringLiteral("Check again"));
}
QString VelkAppsPage::upToDateLine() const {
    return rt(QStringLiteral("All your KALIVO apps are up to date."));
}

QStringList VelkAppsPage::chips() const {
    QStringList shown;
    // Runs over velkProfileKeys() and not over m_profile, so that list fixes the order, and a
    // profile entry outside it is not shown.
    for (const VelkProfileKey &key : velkProfileKeys()) {
        const QString value = m_profile.value(key.key);
        if (!value.isEmpty())
            shown << velkFieldName(key.key) + QStringLiteral(": ") + value;
    }
    return shown;
}

QVariantMap VelkAppsPage::selfRow() const {
    QVariantMap row;
    std::optional<VelkApp> self;
    if (app())
        self = app()->context().velkRegistry.velkAppById(velkSelfId());
    // An app that is not in the registry costs the row just its emoji; the other entries do not
    // depend on it.
    row.insert(QStringLiteral("emoji"), self ? self->emoji : QString());
    row.insert(QStringLiteral("label"), rt(QStringLiteral("This app")));
    row.insert(QStringLiteral("offer"), m_offer.has_value());
    // "offer" and "status" both come from m_offer, so the button and the line beside it agree. The
    // explicit QString gives both branches one type even where string building makes + return an
    // expression object.
    row.insert(QStringLiteral("status"), m_offer ? QString(rt(QStringLiteral("Released")) + QLatin1Char(' ') +
                                                           velkBuildDate(m_offer->build))
                                                 : rt(QStringLiteral("Up to date")));
    row.insert(QStringLiteral("updateText"), rt(QStringLiteral("Update")));
    return row;
}

QVariantList VelkAppsPage::sections() const {
    QVariantList shown;
    if (!app())
        return shown;
    // This app has its own row, so it is taken out before the grouping and does not count in any
    // section.
    QList<VelkApp> others;
    for (const VelkApp &sibling : app()->context().velkRegistry.apps()) {
        if (sibling.id != velkSelfId())
            others << sibling;
    }
    for (const auto &[section, apps] : velkBySection(others)) {
        QVariantList tiles;
        for (const VelkApp &sibling : apps) {
            // The key joins a fixed prefix to the id, so the id "shop" gives "velk-app-shop"; the
            // sections below do the same with their own prefix.
            tiles << QVariantMap{{QStringLiteral("id"), sibling.id},
                                 {QStringLiteral("key"), QString(QStringLiteral("velk-app-") + sibling.id)},
                                 {QStringLiteral("emoji"), sibling.emoji},
                                 {QStringLiteral("name"), sibling.name},
                                 {QStringLiteral("about"), velkAbout(sibling)}};
        }
        shown << QVariantMap{{QStringLiteral("key"), QString(QStringLiteral("velk-section-") + section.key)},
                             {QStringLiteral("emoji"), section.emoji},
                             {QStringLiteral("title"), rt(section.title)},
                             {QStringLiteral("blurb"), rt(section.blurb)},
                             {QStringLiteral("count"), int(apps.size())},
                             {QStringLiteral("apps"), tiles}};
    }
    return shown;
}

void VelkAppsPage::load() {
    if (app())
        startDetached(_load(), "apps page");
}

void VelkAppsPage::checkUpdates() {
    if (app() && !m_checking)
        startDetached(_checkUpdates(), "update check");
}

void VelkAppsPage::connectApps() {
    if (app() && connectEnabled())
        startDetached(_connect(), "connect apps");
}

void VelkAppsPage::update() {
    if (app() && m_offer)
        startDetached(_update(*m_offer), "update");
}

// The id is looked up in the registry as it stands at the press, since a newer registry may no
// longer hold the app of a tile; an unknown id does nothing.
void VelkAppsPage::openApp(const QString &id) {
    if (!app())
        return;
    if (const std::optional<VelkApp> sibling = app()->context().velkRegistry.velkAppById(id))
        _tile(*sibling);
}

// Needs an application when it is called, which load() sees to; after the wait both the page and
// the application are tested again.
QCoro::Task<> VelkAppsPage::_load() {
    const QPointer<VelkAppsPage> self(this);
    VelkLink &link = app()->context().velkLink;
    const QSet<QString> installed = co_await link.installedVelkApps();
    if (!self || !app())
        co_return;
    VelkProfile profile = link.loadVelkProfile();
    // This application's own values win over the file's, when they say anything.
    const VelkProfile own = link.velkProfileOf();
    for (auto it = own.begin(); it != own.end(); ++it) {
        // trimmed() serves the test alone and the value goes in as it was. With "A" in the file,
        // an own value of "B" gives "B", and one of blanks leaves "A".
        if (!it.value().trimmed().isEmpty())
            profile.insert(it.key(), it.value());
    }
    m_installed = installed;
    m_profile = profile;
    // Announced before the update check, so the details do not have to wait for it.
    Q_EMIT changed();
    co_await _checkUpdates();
}

QCoro::Task<> VelkAppsPage::_checkUpdates() {
    const QPointer<VelkAppsPage> self(this);
    if (!app() || m_checking)
        co_return;
    // Raised before the first wait, so a press or a return to the foreground during the check
    // finds it set and starts no second one.
    m_checking = true;
    Q_EMIT changed();
    VelkUpdater &updater = app()->context().velkUpdater;
    VelkLink &link = app()->context().velkLink;
    // Results are gathered in locals and stored after both waits, in one go with lowering
    // m_checking, so the view does not read a half-finished check.
    std::optional<VelkUpdate> offer;
    std::optional<QSet<QString>> installed; // what was known stays when the check fails
    try {
        offer = co_await updater.velkSelfUpdate(true);
        if (!self)
            co_return;
        installed = co_await link.installedVelkApps();
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update check failed:" << e.what();
    }
    if (!self || !app())
        co_return;
    // The count covers this app's own update and is therefore 1 or 0. VelkAppsButton follows it
    // through velkUpdateCountChanged.
    updater.setVelkUpdateCount(offer ? 1 : 0);
    m_offer = offer;
    if (installed)
        m_installed = installed;
    m_checking = false;
    Q_EMIT changed();
}

QCoro::Task<> VelkAppsPage::_connect() {
    const QPointer<VelkAppsPage> self(this);
    m_connecting = true;
    Q_EMIT changed();
    // The write itself is synchronous; the page lets a frame show the indicator first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !app())
        co_return;
    // Shares the profile merged in _load(), the same one that chips() shows. A result below 1 is
    // told to the user as having no app to connect to.
    const int reached = app()->context().velkLink.shareVelkProfile(m_profile);
    m_connecting = false;
    Q_EMIT changed();
    app()->context().navigator.notify(
        reached < 1 ? rt(QStringLiteral("No other KALIVO app to connect yet."))
                    : rt(QStringLiteral("Connected — your other KALIVO apps now have these details.")));
}

// The offer is taken by value, so the coroutine has its own copy, and a check that replaces or
// clears m_offer during the update does not affect it.
QCoro::Task<> VelkAppsPage::_update(VelkUpdate offer) {
    // The guarded pointer is made before the wait: GCC 12 destroys a temporary made inside a
    // co_await expression twice.
    const QPointer<QObject> context(this);
    co_await app()->context().velkUpdater.runVelkUpdate(context, offer);
}

// Relies on openApp() having tested for an application. A sibling that cannot be opened leads to a
// notice and leaves the page as it is.
void VelkAppsPage::_tile(const VelkApp &sibling) {
    if (!app()->context().velkLink.openVelkApp(sibling))
        app()->context().navigator.notify(rt(QStringLiteral("Could not open it.")));
}

VelkAppsButton::VelkAppsButton(QObject *parent) : ScreenController(parent) {}

void VelkAppsButton::follow(const AppContext &context) {
    connect(&context.velkUpdater, &VelkUpdater::velkUpdateCountChanged, this, &VelkAppsButton::changed);
}

void VelkAppsButton::refresh() {
    Q_EMIT changed();
}

// Without an application the count is 0, which also gives the plain tooltip without the update
// wording.
int VelkAppsButton::count() const {
    return app() ? app()->context().velkUpdater.velkUpdateCount() : 0;
}

QString VelkAppsButton::tooltip() const {
    if (count() < 1)
        return rt(QStringLiteral("KALIVO apps"));
    return rt(QStringLiteral("KALIVO apps")) + QStringLiteral(" · ") + rt(QStringLiteral("Update available"));
}

void VelkAppsButton::shown() {
    if (app())
        startDetached(app()->context().velkUpdater.velkCheckForUpdates(this), "update check");
}

void VelkAppsButton::open() {
    if (app() && !m_opened)
        startDetached(_open(), "apps page");
}

// m_opened is raised before the page is pushed and lowered when the wait on it ends, so repeated
// presses do not stack several pages.
QCoro::Task<> VelkAppsButton::_open() {
    if (!app() || m_opened)
        co_return;
    const QPointer<VelkAppsButton> self(this);
    m_opened = true;
    auto *page = new VelkAppsPage(*app());
    co_await app()->context().navigator.push(QStringLiteral("VelkAppsPage"), page);
    // The page is given no parent, so deleting it is up to this coroutine, and it happens before
    // self is tested because the button may have gone first. deleteLater puts the deletion off
    // until the event loop runs, when the view has had time to let go.
    page->deleteLater();
    if (self)
        m_opened = false;
}
