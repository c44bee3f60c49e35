// The apps page and the apps button. The page shows, in one column, the card that connects the
// sibling apps through the shared profile, the update state of this application with its
// "Update" button, and the catalogue of the family by section, each app a tile that opens it.
// The button carries the update badge and starts the run's background update check. Every text
// goes through rt().
#pragma once

#include "link/velk_link.h"
#include "link/velk_update.h"
#include "screen_controller.h"

#include <optional>
#include <QCoroTask>
#include <QObject>
#include <qqmlregistration.h>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class VelkAppsPage : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(VelkAppsController)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Installed apps not known yet: only a progress indicator shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY changed)
    Q_PROPERTY(QString connectLine READ connectLine NOTIFY changed)
    // "Label: value" for each filled profile key, in the keys' order.
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString nothingLine READ nothingLine NOTIFY changed)
    Q_PROPERTY(QString connectText READ connectText NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(bool connectEnabled READ connectEnabled NOTIFY changed)
    Q_PROPERTY(QString updatesTitle READ updatesTitle NOTIFY changed)
    Q_PROPERTY(QString checkAgainText READ checkAgainText NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // This application's row: {"emoji", "label", "status", "offer", "updateText"}.
    Q_PROPERTY(QVariantMap selfRow READ selfRow NOTIFY changed)
    Q_PROPERTY(bool upToDateShown READ upToDateShown NOTIFY changed)
    Q_PROPERTY(QString upToDateLine READ upToDateLine NOTIFY changed)
    // The catalogue without this app, by section: {"key", "emoji", "title", "blurb", "count",
    // "apps": [{"id", "key", "emoji", "name", "about"}]}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
public:
    explicit VelkAppsPage(QObject *parent = nullptr);
    explicit VelkAppsPage(DeliveryApp &app, QObject *parent = nullptr);

    QString title() const;
    bool loading() const { return !m_installed.has_value(); }
    QString connectTitle() const;
    QString connectLine() const;
    QStringList chips() const;
    QString nothingLine() const;
    QString connectText() const;
    bool connecting() const { return m_connecting; }
    bool connectEnabled() const { return !m_connecting && !chips().isEmpty(); }
    QString updatesTitle() const;
    QString checkAgainText() const;
    bool checking() const { return m_checking; }
    QVariantMap selfRow() const;
    bool upToDateShown() const { return !m_checking && !m_offer; }
    QString upToDateLine() const;
    QVariantList sections() const;
    const std::optional<VelkUpdate> &selfOffer() const { return m_offer; }
    const VelkProfile &profile() const { return m_profile; }

    // The view's actions.
    Q_INVOKABLE void load();
    Q_INVOKABLE void checkUpdates();
    Q_INVOKABLE void connectApps();
    Q_INVOKABLE void update();
    Q_INVOKABLE void openApp(const QString &id);

    // Installed apps and the profile, then a check for updates.
    QCoro::Task<> _load();
    // A forced check of this application's offer; never two at once.
    QCoro::Task<> _checkUpdates();
    // Shares the profile with the sibling apps and says how it went.
    QCoro::Task<> _connect();
    // The partner-started update of the offer.
    QCoro::Task<> _update(VelkUpdate offer);
    // Opens a sibling app; a notice when it cannot.
    void _tile(const VelkApp &app);
    // The registry changed: everything is shown again.
    void _redraw();

Q_SIGNALS:
    void changed();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    std::optional<QSet<QString>> m_installed;
    VelkProfile m_profile;
    bool m_connecting = false;
    std::optional<VelkUpdate> m_offer;
    bool m_checking = false;
};

// The apps button's controller: the badge and tooltip from the update count, the background
// check after its first frame, and the apps page pushed over what is shown.
class VelkAppsButton : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(VelkAppsButtonController)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(bool badgeShown READ badgeShown NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
public:
    explicit VelkAppsButton(QObject *parent = nullptr);

    int count() const;
    QString badge() const { return QString::number(count()); }
    bool badgeShown() const { return count() > 0; }
    QString tooltip() const;

    // The button's first frame: the run's background update check (once per run).
    Q_INVOKABLE void shown();
    Q_INVOKABLE void open();
    // Pushes a new apps page and waits until it closes; one at a time.
    QCoro::Task<> _open();

Q_SIGNALS:
    void changed();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    bool m_opened = false;
};
