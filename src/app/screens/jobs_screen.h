// The jobs tab's controller: the partner's working list in one column — no-signal banner, the
// online switch, the cash carried, codes for the store, runs, orders to collect, return pickups,
// the board of open jobs, and the empty or loading state. It reads the session, the jobs store
// and the proof queue and rebuilds its rows whenever any of them changes. From it the partner
// goes online or offline, accepts board jobs and opens a run, a waiting order or a pickup.
#pragma once

#include "core/json.h"
#include "home_shell.h"
#include "jobs_rows.h"
#include "screen_controller.h"

#include <functional>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QSet>

class DeliveryApp;

class PodQueue;

class JobsScreen : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(JobsController)
    // The shell whose refresh runs after every action and on pull-to-refresh.
    Q_PROPERTY(HomeShell *shell READ shell WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(JobsRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY textsChanged)
public:
    using Refresh = std::function<QCoro::Task<>()>;

    explicit JobsScreen(QObject *parent = nullptr);
    explicit JobsScreen(DeliveryApp &app, Refresh refreshAction = {}, QObject *parent = nullptr);

    HomeShell *shell() const { return m_shell; }
    void setShell(HomeShell *shell);
    void setRefresh(Refresh refreshAction) { m_refresh = std::move(refreshAction); }
    // What pulling the list runs: the shell's refresh that ends with a word when it fails; the
    // refresh action when none is given.
    void setPullRefresh(Refresh pullAction) { m_pullRefresh = std::move(pullAction); }

    JobsRows *rows() { return &m_rows; }
    bool switching() const { return m_switching; }
    bool refreshing() const { return m_refreshing; }
    bool accepting(qint64 id) const { return m_accepting.contains(id); }
    QString acceptText() const;

    // The view's actions.
    Q_INVOKABLE void setOnline(bool value);
    Q_INVOKABLE void accept(qint64 id);
    Q_INVOKABLE void open(qint64 id);
    Q_INVOKABLE void openPickup(qint64 id);
    Q_INVOKABLE void pull();

    // The rows of the list, in order, only those whose condition holds.
    QList<JobsRow> build() const;
    QCoro::Task<> _online(bool value);
    QCoro::Task<> _accept(qint64 id);
    QCoro::Task<> _open(qint64 id);
    QCoro::Task<> _openPickup(qint64 id);
    QCoro::Task<> _pull();

    // Pieces of the rows, public for their tests.
    static JobsRow _head(const QString &key, const QString &text, std::optional<qsizetype> n = std::nullopt);
    static QVariantMap _chip(const QString &text, QRgb color);
    static JobsRow _runCard(const Json &run, const PodQueue &queue, qsizetype place = 0);

Q_SIGNALS:
    void shellChanged();
    void switchingChanged();
    void refreshingChanged();
    void textsChanged();

protected:
    void follow(const AppContext &context) override;
    void refresh() override;

private:
    void rebuild();
    void setSwitching(bool on);
    QCoro::Task<> runRefresh();
    QCoro::Task<> _openPage(QString view, qint64 id);

    QPointer<HomeShell> m_shell;
    Refresh m_refresh;
    Refresh m_pullRefresh;
    JobsRows m_rows;
    bool m_switching = false;
    bool m_refreshing = false;
    QSet<qint64> m_accepting;
};
