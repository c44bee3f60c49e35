// The home shell's controller: the screen of a signed-in, approved partner. It switches the
// stores to the partner, runs the periodic work (jobs refresh and location ping, automatic proof
// sending), follows the window to the background and back, announces new board jobs, opens the
// tab an incoming link asks for, and computes the top bar and the bottom navigation.
#pragma once

#include "platform/lifecycle.h"
#include "screen_controller.h"

#include <optional>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>

class DeliveryApp;

class HomeShell : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeController)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The queue button: shown while proofs are queued, with their number, a sync icon while a
    // send pass runs, and a red badge once the store refused one (amber otherwise).
    Q_PROPERTY(bool showQueue READ showQueue NOTIFY changed)
    Q_PROPERTY(int queueCount READ queueCount NOTIFY changed)
    Q_PROPERTY(bool queueRefused READ queueRefused NOTIFY changed)
    Q_PROPERTY(QString queueIcon READ queueIcon NOTIFY changed)
    Q_PROPERTY(QColor queueBadgeColor READ queueBadgeColor NOTIFY changed)
    Q_PROPERTY(QString queueTip READ queueTip NOTIFY changed)
    // What a screen reader says after the button's name: the badge, and that one was refused.
    Q_PROPERTY(QString queueAbout READ queueAbout NOTIFY changed)
    // The bottom navigation: labels, the number of runs on Jobs, the cash dot on Money, and
    // what a screen reader says of the badge and the dot after a tab's name.
    Q_PROPERTY(QString jobsText READ jobsText NOTIFY changed)
    Q_PROPERTY(QString moneyText READ moneyText NOTIFY changed)
    Q_PROPERTY(QString meText READ meText NOTIFY changed)
    Q_PROPERTY(int runsCount READ runsCount NOTIFY changed)
    Q_PROPERTY(bool cashDot READ cashDot NOTIFY changed)
    Q_PROPERTY(QString jobsAbout READ jobsAbout NOTIFY changed)
    Q_PROPERTY(QString moneyAbout READ moneyAbout NOTIFY changed)
public:
    explicit HomeShell(QObject *parent = nullptr);
    explicit HomeShell(DeliveryApp &app, QObject *parent = nullptr);
    ~HomeShell() override;

    // 0 Jobs, 1 Money, 2 Me.
    int tab() const { return m_tab; }
    void setTab(int tab);
    // The tab names an incoming link may ask for, in tab order.
    static const QStringList &tabNames();

    QString title() const;
    bool showQueue() const;
    int queueCount() const;
    bool queueRefused() const;
    QString queueIcon() const;
    QColor queueBadgeColor() const;
    QString queueTip() const;
    QString queueAbout() const;
    QString jobsText() const;
    QString moneyText() const;
    QString meText() const;
    int runsCount() const;
    bool cashDot() const;
    QString jobsAbout() const;
    QString moneyAbout() const;

    // The view's actions: `start` once its first frame is drawn, `sendQueue` from the button.
    Q_INVOKABLE void start();
    Q_INVOKABLE void sendQueue();

    // Switches the stores to the partner, starts the periodic work, honours a tab asked for
    // before the shell existed, sends the waiting proofs and refreshes. Runs once per shell.
    QCoro::Task<> _start();
    // Refreshes the jobs; a refused token makes the session check itself with the service.
    // Nothing once the shell is gone. The jobs screen uses it as its refresh action.
    QCoro::Task<> _refresh();
    // A refresh the partner asked for (pulling the list, F5, Ctrl+R, the wheel): the same, and
    // when it fails a notice says so — the service's refusal, or that it could not be reached
    // (also after a stalled request gave up) — so it never ends without a word.
    QCoro::Task<> _refreshAsked();
    // The queue button: sends, refreshes, then says how it went. `refusedWhenDrawn` is what the
    // button showed when it was pressed.
    QCoro::Task<> _sendQueue(bool refusedWhenDrawn);
    void _openAsked();
    void _newJob();
    void _lifecycle(Lifecycle::State state);

Q_SIGNALS:
    void changed();
    void tabChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    // `_refresh`, giving the sentence for the partner when it failed.
    QCoro::Task<std::optional<QString>> _refreshed();
    QCoro::Task<> _awaitNewJobNotice(int request);
    QCoro::Task<> _sendThenRefresh();

    int m_tab = 0;
    bool m_started = false;
    int m_newJobNotice = 0; // the request of the new-job notice on screen, or 0
    int m_unseenJobs = 0;   // the jobs it announces
};
