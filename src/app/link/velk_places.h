// Placements: short pieces the maker's shared service publishes for this app (banners, pictures,
// countdowns, rows of buttons, cards, quotes), shown in strips above and below every page and as
// one pop-up over the window. This holds the run's items and the ids closed today, fetches the
// items once per run, keeps the last good reply per language on the device, and opens their links.
#pragma once

#include "core/json.h"

#include <chrono>
#include <optional>
#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <qqmlregistration.h>
#include <QSet>
#include <QString>

class Clock;
class Prefs;
class UrlOpener;
class VelkHttp;

class VelkPlaces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application at start-up")
public:
    // `limit` bounds the whole fetch.
    VelkPlaces(VelkHttp &http, Prefs &prefs, Clock &clock, UrlOpener &urls,
               std::chrono::milliseconds limit = std::chrono::seconds(8), QObject *parent = nullptr);

    // Once per run: the device copy of the saved language and the ids closed today at once, then,
    // when the work under way is done, a fetch in that language that nobody waits for. Later calls
    // do nothing. Never fails.
    Q_INVOKABLE void start();
    // Fetches the items of a language; a good reply is shown and kept on the device. Never fails.
    QCoro::Task<> refresh(QString lang);
    // Hides the item with this id at once and for the rest of the day (Indian time).
    Q_INVOKABLE void close(const QString &id);
    // Opens an https, http, tel or mailto link outside the application; anything else is ignored.
    Q_INVOKABLE void open(const QString &url);
    // Today in Indian Standard Time, as "2025-03-07".
    QString today() const;

    const QList<Json> &items() const { return m_items; }
    const QSet<QString> &closed() const { return m_closed; }
    Clock &clock() const { return m_clock; }

    // The text an item is closed by and known by: the text form of its id without the white space
    // around it; "" when it has none. Closing and hiding compare this same text, so the close
    // button always hides what it closes.
    static QString idOf(const Json &item);

Q_SIGNALS:
    void itemsChanged();
    void closedChanged();

private:
    friend struct VelkPlaceView;

    // The elements of a JSON array that are objects, in order; nothing for anything else.
    static QList<Json> _list(const Json &value);
    // "#" and six hexadecimal digits (either case) as an opaque colour; anything else is none.
    static std::optional<QColor> _hex(const Json *value);
    QSet<QString> _closedToday();

    VelkHttp &m_http;
    Prefs &m_prefs;
    Clock &m_clock;
    UrlOpener &m_urls;
    std::chrono::milliseconds m_limit;
    bool m_started = false;
    QList<Json> m_items;
    QSet<QString> m_closed;
};
