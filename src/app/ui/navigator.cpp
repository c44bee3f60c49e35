/*
 * Lets controllers open views and wait for their results without knowing how they are shown. Each
 * request gets a number and a pending entry, a signal asks the scene to show it, and `closed`
 * later resolves the entry under that number, which resumes the waiting coroutine.
 */
#include "navigator.h"

#include <QJSValue>

Navigator::~Navigator() { closeAll(); }

Deferred<QVariant> Navigator::begin(int &request) {
    request = m_next++;
    Deferred<QVariant> done;
    m_pending.insert(request, done);
    return done;
}

QCoro::Task<QVariant> Navigator::open(Kind kind, QString view, QObject *controller) {
    int request = 0;
    // Registered before the signal goes out, so a receiver can already refer to the number while
    // handling it.
    const Deferred<QVariant> done = begin(request);
    Q_EMIT openRequested(request, kind, view, controller);
    co_return co_await done;
}

QCoro::Task<QVariant> Navigator::push(QString view, QObject *controller) {
    return open(Kind::Page, std::move(view), controller);
}

QCoro::Task<QVariant> Navigator::openSheet(QString view, QObject *controller) {
    return open(Kind::Sheet, std::move(view), controller);
}

QCoro::Task<QVariant> Navigator::openDialog(QString view, QObject *controller) {
    return open(Kind::Dialog, std::move(view), controller);
}

// Number 0 has no pending entry: nobody waits for this notice.
void Navigator::notify(const QString &text) { Q_EMIT noticeRequested(0, text, QString()); }

QCoro::Task<bool> Navigator::notifyWithAction(QString text, QString action) {
    co_return co_await noticeClosed(openNotice(text, action));
}

int Navigator::openNotice(const QString &text, const QString &action) {
    int request = 0;
    begin(request);
    Q_EMIT noticeRequested(request, text, action);
    return request;
}

void Navigator::setNoticeText(int request, const QString &text) {
    if (isOpen(request))
        Q_EMIT noticeTextChanged(request, text);
}

QCoro::Task<bool> Navigator::noticeClosed(int request) {
    const auto it = m_pending.constFind(request);
    if (it == m_pending.cend())
        co_return false;
    // A copy, because the entry is erased before the wait ends.
    const Deferred<QVariant> done = *it;
    const QVariant acted = co_await done;
    co_return acted.toBool();
}

void Navigator::closed(int request, const QVariant &given) {
    // A view that kept its result in a QML property hands it on as a script value; the waiting
    // controller gets plain values.
    const QVariant result =
        given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    // The waiting controller goes on after the view's own signal handler has returned, so it
    // never changes the scene from inside it.
    QMetaObject::invokeMethod(
        this,
        [this, request, result] {
            // Looked up only now, so a second close of the same request, or one overtaken by
            // `closeAll`, does nothing.
            const auto it = m_pending.find(request);
            if (it == m_pending.end())
                return;
            const Deferred<QVariant> done = *it;
            // Erased first, since the resumed controller may open another view and change the map.
            m_pending.erase(it);
            done.resolve(result);
        },
        Qt::QueuedConnection);
}

void Navigator::closeAll() {
    // Emptied before resolving, so requests made by resumed waiters enter a fresh map. Waiters get
    // an invalid value, which `noticeClosed` turns into false.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &done : pending)
        done.resolve(QVariant());
}
