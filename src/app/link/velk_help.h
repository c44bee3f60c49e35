// The help centre's data: the help topics that the maker's service publishes for this app, kept
// on the device (`velk.help.topics`) so that they are there without signal, with a built-in set
// as the last fallback; the question and ticket requests of the help API; and the full help
// centre on the web.
#pragma once

#include "core/json.h"

#include <chrono>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

class Prefs;
class UrlOpener;
class VelkHttp;

// Topic objects as the document holds them, in its order.
using VelkHelpTopics = QList<Json>;

// The help topics document that the application carries: three topics, used while nothing was
// saved on the device.
const QString &builtInVelkHelpDocument();

class VelkHelp {
public:
    struct Limits {
        std::chrono::milliseconds refresh{std::chrono::seconds(8)};
        std::chrono::milliseconds post{std::chrono::seconds(30)};
    };

    // `origin` has no trailing slash; the help centre on the web is its `/help/`.
    VelkHelp(VelkHttp &http, Prefs &prefs, UrlOpener &urls, Limits limits);
    VelkHelp(VelkHttp &http, Prefs &prefs, UrlOpener &urls) : VelkHelp(http, prefs, urls, Limits{}) {}

    // The topics saved on the device, or the built-in ones when none (or none readable) are
    // saved. Never fails.
    VelkHelpTopics velkHelpSaved();
    // Fetches this app's topics in the app's current language (the service gives them in it
    // where it has them); a non-empty list is saved and given back. Nothing, and the saved
    // topics left as they were, on any other answer or none. Never fails.
    QCoro::Task<std::optional<VelkHelpTopics>> velkHelpRefresh();

    // Sends a question, in the app's current language. The service's reply object with
    // `_status` added (an `answer` with "**" marks and its `sources`), or nothing without one.
    QCoro::Task<std::optional<Json>> ask(QString question);
    // Opens a support ticket; the texts are sent trimmed, `name` may be empty. The reply object
    // with `_status` (`ok`, `ticket_id`), or nothing without one.
    QCoro::Task<std::optional<Json>> ticket(QString name, QString contact, QString message);

    // The full help centre on the web.
    QUrl helpCenter() const;
    // Opens it in the browser; false when nothing on this computer could.
    bool openHelpCenter();

private:
    // A JSON POST to `/api/v1/help/<path>`: the reply when it is a JSON object, with the HTTP
    // status added as `_status`; nothing for any other body or no answer.
    QCoro::Task<std::optional<Json>> _post(QString path, Json body);
    // The topic objects of a document that is an object with `topics` or a bare array; other
    // elements are skipped; an empty list for anything else.
    static VelkHelpTopics _decode(const QString &text);

    VelkHttp &m_http;
    Prefs &m_prefs;
    UrlOpener &m_urls;
    Limits m_limits;
};
