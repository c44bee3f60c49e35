// Awaitable navigation for controllers: push a page and wait until it closes, open a bottom
// sheet or a dialog and wait for its result, show notices. The QML root carries it out.
#pragma once

#ifndef Q_MOC_RUN // moc cannot read the standard coroutine headers
#include "core/deferred.h"
#endif

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <qqmlregistration.h>

class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application at start-up")
public:
    enum class Kind { Page, Sheet, Dialog };
    Q_ENUM(Kind)

    using QObject::QObject;
    ~Navigator() override;

    // `view` names a QML file of the application module without ".qml" ("JobScreen");
    // `controller` is handed to it as its `controller` property. The result is what the view
    // closed with (nothing when it was simply closed).
    QCoro::Task<QVariant> push(QString view, QObject *controller = nullptr);
    QCoro::Task<QVariant> openSheet(QString view, QObject *controller = nullptr);
    QCoro::Task<QVariant> openDialog(QString view, QObject *controller = nullptr);

    // A one-line notice at the bottom of the window that goes away by itself.
    void notify(const QString &text);
    // A notice with one action that stays until dismissed; true when the action was used. It
    // stays beside the notices that go by themselves and beside the other staying ones; only a
    // newer one that offers the same action replaces it.
    QCoro::Task<bool> notifyWithAction(QString text, QString action);
    // The same in steps, for a notice whose text changes while it is shown: `openNotice` shows it
    // and gives its request, `setNoticeText` changes its text, `noticeClosed` waits for its end.
    int openNotice(const QString &text, const QString &action);
    void setNoticeText(int request, const QString &text);
    QCoro::Task<bool> noticeClosed(int request);
    // The request is still open (its view or notice is shown).
    bool isOpen(int request) const { return m_pending.contains(request); }

    // Requests still open (views shown, notices with an action on screen).
    int openRequests() const { return int(m_pending.size()); }

    // Called by a view to close itself with a result.
    Q_INVOKABLE void close(int request, const QVariant &result = {}) { Q_EMIT closeRequested(request, result); }
    // Called by the QML root when a view or a notice with an action has gone away.
    Q_INVOKABLE void closed(int request, const QVariant &result = {});
    // Ends every open request with an empty result (the root is going away).
    void closeAll();

Q_SIGNALS:
    void openRequested(int request, Navigator::Kind kind, const QString &view, QObject *controller);
    void noticeRequested(int request, const QString &text, const QString &action);
    void noticeTextChanged(int request, const QString &text);
    void closeRequested(int request, const QVariant &result);

private:
    QCoro::Task<QVariant> open(Kind kind, QString view, QObject *controller);
    Deferred<QVariant> begin(int &request);

    int m_next = 1;
    QHash<int, Deferred<QVariant>> m_pending;
};
