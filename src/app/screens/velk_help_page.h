// The help centre's page and the button that opens it. The page shows the help topics (saved
// ones at once, then the service's), a search over them, a question box whose answers link to
// the topics they drew on, a contact form that opens a support ticket and the way to the full
// help centre on the web. Its state lives while it is shown; every text goes through rt().
#pragma once

#include "core/json.h"
#include "screen_controller.h"

#include <optional>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QString>
#include <QVariantList>

class DeliveryApp;

class VelkHelpPage : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(VelkHelpController)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString askHint READ askHint NOTIFY changed)
    Q_PROPERTY(QString askText READ askText NOTIFY changed)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY changed)
    Q_PROPERTY(QString contactText READ contactText NOTIFY changed)
    Q_PROPERTY(QString helpCenterText READ helpCenterText NOTIFY changed)
    // The contact form's texts.
    Q_PROPERTY(QString contactTitle READ contactTitle NOTIFY changed)
    Q_PROPERTY(QString nameLabel READ nameLabel NOTIFY changed)
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY changed)
    Q_PROPERTY(QString messageLabel READ messageLabel NOTIFY changed)
    // What the form starts with: the signed-in partner's name and phone from their record, for
    // them to change; empty when nobody is signed in.
    Q_PROPERTY(QString contactName READ contactName NOTIFY changed)
    Q_PROPERTY(QString contactPhone READ contactPhone NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(QString sendText READ sendText NOTIFY changed)
    // The last refresh found no service: the saved topics are shown with the offline line.
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    // A question is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The question box's text and the search query, both written by the view as they are typed.
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Questions and answers, newest first: {"key", "question", "answer", "answered",
    // "sources": [{"key", "id", "label"}]}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    // The topics the search shows, the open one first: {"key", "id", "icon", "title", "summary",
    // "purpose", "expanded", "lists": [{"heading", "lines"}]}.
    Q_PROPERTY(QVariantList topics READ topics NOTIFY topicsChanged)
public:
    explicit VelkHelpPage(QObject *parent = nullptr);
    explicit VelkHelpPage(DeliveryApp &app, QObject *parent = nullptr);

    QString title() const;
    QString askHint() const;
    QString askText() const;
    QString searchHint() const;
    QString offlineText() const;
    QString contactText() const;
    QString helpCenterText() const;
    QString contactTitle() const;
    QString nameLabel() const;
    QString contactLabel() const;
    QString messageLabel() const;
    QString contactName() const;
    QString contactPhone() const;
    QString cancelText() const;
    QString sendText() const;
    bool offline() const { return m_offline; }
    bool busy() const { return m_busy; }
    QString question() const { return m_question; }
    void setQuestion(const QString &text);
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QVariantList entries() const;
    QVariantList topics() const;
    const std::optional<QString> &openTopic() const { return m_open; }

    // The view's actions.
    Q_INVOKABLE void load();
    Q_INVOKABLE void sendQuestion();
    // A source under an answer: that topic opens, first and expanded, and the search is emptied.
    Q_INVOKABLE void openSource(const QString &id);
    // A card opened or closed by the partner; its state stays until the open topic changes it.
    Q_INVOKABLE void setExpanded(const QString &key, bool expanded);
    Q_INVOKABLE void contact();
    // The full help centre in the browser; where nothing on this computer opens it, its address
    // is offered to copy.
    Q_INVOKABLE void openHelpCenter();

    // The saved topics at once, then the service's; without an answer the offline line shows.
    QCoro::Task<> _load();
    // Sends the question box's text unless it is empty or a question is under way.
    QCoro::Task<> _sendQuestion();
    // The contact form, its checks, the ticket and the notice that says how it went.
    QCoro::Task<> _contact();
    // The topics the query finds, in their order, the open one first.
    QList<Json> _shown() const;
    // What the search looks in: title, summary, purpose, tags and steps, lower-cased.
    static QString _text(const Json &topic);

Q_SIGNALS:
    void changed();
    void questionChanged();
    void queryChanged();
    void entriesChanged();
    void topicsChanged();

protected:
    void refresh() override;

private:
    // One question and its answer (nothing while under way), with the topics it drew on.
    struct Chat {
        int serial = 0;
        QString question;
        std::optional<QString> answer;
        QList<Json> sources;
    };

    void _snack(const QString &text);
    QString _keyOf(const Json &topic) const;

    QList<Json> m_topics;
    bool m_offline = false;
    QString m_query;
    std::optional<QString> m_open;
    QString m_question;
    QList<Chat> m_entries;
    int m_serial = 0;
    bool m_busy = false;
    QHash<QString, bool> m_expanded; // cards the partner opened or closed, by key
};

// The help button's controller: its tooltip, and the help page pushed over what is shown.
class VelkHelpButton : public ScreenController {
    Q_OBJECT
    QML_NAMED_ELEMENT(VelkHelpButtonController)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
public:
    explicit VelkHelpButton(QObject *parent = nullptr);

    static QString icon() { return QStringLiteral("🛟"); }
    QString tooltip() const;

    Q_INVOKABLE void open();
    // Pushes a new help page and waits until it closes; one at a time.
    QCoro::Task<> _open();

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    bool m_opened = false;
};
