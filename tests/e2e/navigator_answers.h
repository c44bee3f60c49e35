// The root view's part of navigation, played by a test that drives the controllers without
// views: pages stay open until their controller closes them, sheets and dialogs are answered as
// the test says for their view, and notices are collected.
#pragma once

#include "ui/navigator.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class NavigatorAnswers : public QObject {
public:
    // What a sheet or a dialog of one view closes with, read from its controller while it opens.
    using Answer = std::function<QVariant(QObject *controller)>;

    struct Opened {
        int request = 0;
        Navigator::Kind kind = Navigator::Kind::Page;
        QString view;
        QPointer<QObject> controller;
    };

    explicit NavigatorAnswers(Navigator &navigator) : m_navigator(navigator) {
        connect(&navigator, &Navigator::openRequested, this, &NavigatorAnswers::_open);
        connect(&navigator, &Navigator::closeRequested, this, &NavigatorAnswers::_close);
        connect(&navigator, &Navigator::noticeRequested, this,
                [this](int, const QString &text, const QString &) { notices << text; });
    }

    // Sheets and dialogs of `view` close at once with what `answer` gives; without an answer
    // they stay open until the test closes them.
    void answer(const QString &view, Answer answer) { m_answers.insert(view, std::move(answer)); }

    // Everything opened so far, in order, and the views open now.
    QList<Opened> opened;
    QList<Opened> openViews() const { return m_open; }
    QStringList notices;

    // The latest view of this name that was opened, or nullptr.
    const Opened *last(const QString &view) const {
        for (auto it = opened.crbegin(); it != opened.crend(); ++it)
            if (it->view == view)
                return &*it;
        return nullptr;
    }
    bool isOpen(int request) const {
        for (const Opened &o : m_open)
            if (o.request == request)
                return true;
        return false;
    }
    // Closes a view as the partner would (going back, dismissing).
    void dismiss(int request, const QVariant &result = {}) { _close(request, result); }

private:
    void _open(int request, Navigator::Kind kind, const QString &view, QObject *controller) {
        const Opened o{request, kind, view, controller};
        opened << o;
        const auto answer = m_answers.constFind(view);
        if (kind != Navigator::Kind::Page && answer != m_answers.constEnd()) {
            m_navigator.closed(request, (*answer)(controller));
            return;
        }
        m_open << o;
    }

    void _close(int request, const QVariant &result) {
        for (qsizetype i = 0; i < m_open.size(); ++i)
            if (m_open[i].request == request) {
                m_open.removeAt(i);
                m_navigator.closed(request, result);
                return;
            }
    }

    Navigator &m_navigator;
    QHash<QString, Answer> m_answers;
    QList<Opened> m_open;
};
