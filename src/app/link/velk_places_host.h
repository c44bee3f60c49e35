// What the placements host shows around the page: which items stand in the top strip, the bottom
// strip and the pop-up, and for each item every block, text, colour and link its view lays out;
// and the countdown of a countdown item. The views (VelkPlacesHost.qml and its parts) only bind.
#pragma once

#include "core/json.h"
#include "velk_places.h"

#include <memory>
#include <optional>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class RepeatingTimer;

// A button of an item: the item's own ("label", "url") or one of a "buttons" row.
struct VelkPlaceButton {
    QString label;
    QString url;
    bool primary = true; // filled; otherwise outlined
    bool enabled() const { return !url.isEmpty(); }
    QVariantMap toVariant() const;
};

// One card of a "cards" or "slider" item.
struct VelkPlaceCard {
    QString url;
    QString picture; // `img`
    QString icon;
    QString title;
    QString text; // shown only without a picture
    QVariantMap toVariant() const;
};

// One placement item as it is laid out.
struct VelkPlaceView {
    enum class Kind { Plain, Image, Video, Countdown, Buttons, Cards, Quote };

    QString id;       // the trimmed id text, "" when the item has none
    QString key;      // "velk-place-" + id
    QString closeKey; // "velk-place-close-" + id
    QString pos;      // "top", "bottom", "popup", or anything else (not shown)
    Kind kind = Kind::Plain;

    // A left-to-right gradient from bg1 to bg2 (bg1 alone when bg2 is no colour), only with a
    // valid bg1; the foreground is then `color` or white. Without a background the foreground is
    // the theme's on-surface colour (`themeForeground`).
    bool hasBackground = false;
    QColor bg1, bg2;
    bool themeForeground = true;
    QColor foreground;

    QString title; // shown only by plain, countdown and card items
    bool showTitle = false;
    QString text; // the body, shown only by plain items
    bool showText = false;
    std::optional<VelkPlaceButton> button; // plain and countdown items with a label

    QString picture, pictureLink, pictureAlt, caption; // "image"
    QString videoKey, videoLabel, videoUrl;            // "video"
    QString until, after;                              // "countdown"
    QList<VelkPlaceButton> buttons;                    // "buttons", empty labels left out
    QList<VelkPlaceCard> cards;                        // "cards" and "slider"
    QString quote, quoteBy;                            // "quote": the words in quotes, "— " + by
    // What a screen reader names a pop-up of this item by: the first of the texts it shows.
    QString spoken;

    static VelkPlaceView of(const Json &item);
    static QString kindName(Kind kind);
    QVariantMap toVariant() const;
};

// The items the host shows: those not closed today, split by place, in their order.
class VelkPlacesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VelkPlaces *places READ places WRITE setPlaces NOTIFY placesChanged)
    Q_PROPERTY(QVariantList top READ top NOTIFY changed)
    Q_PROPERTY(QVariantList bottom READ bottom NOTIFY changed)
    // The pop-up shows the first pop-up item; closing it shows the next.
    Q_PROPERTY(QVariantMap popup READ popup NOTIFY changed)
    Q_PROPERTY(bool hasTop READ hasTop NOTIFY changed)
    Q_PROPERTY(bool hasBottom READ hasBottom NOTIFY changed)
    Q_PROPERTY(bool hasPopup READ hasPopup NOTIFY changed)
public:
    explicit VelkPlacesModel(QObject *parent = nullptr);

    VelkPlaces *places() const { return m_places; }
    void setPlaces(VelkPlaces *places);

    const QList<VelkPlaceView> &topViews() const { return m_top; }
    const QList<VelkPlaceView> &bottomViews() const { return m_bottom; }
    const QList<VelkPlaceView> &popupViews() const { return m_popups; }

    QVariantList top() const;
    QVariantList bottom() const;
    QVariantMap popup() const;
    bool hasTop() const { return !m_top.isEmpty(); }
    bool hasBottom() const { return !m_bottom.isEmpty(); }
    bool hasPopup() const { return !m_popups.isEmpty(); }

Q_SIGNALS:
    void placesChanged();
    void changed();

private:
    void rebuild();

    QPointer<VelkPlaces> m_places;
    QList<VelkPlaceView> m_top, m_bottom, m_popups;
};

// The text of a countdown item, kept current every 30 seconds while it is shown.
class VelkCountdown : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(VelkPlaces *places READ places WRITE setPlaces NOTIFY changed)
    Q_PROPERTY(QString until READ until WRITE setUntil NOTIFY changed)
    Q_PROPERTY(QString after READ after WRITE setAfter NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit VelkCountdown(QObject *parent = nullptr);
    ~VelkCountdown() override;

    // The moment counted down to: `until` read as a date and time in Indian Standard Time (the
    // service writes "2025-03-07T18:30"), else `until` as it stands (with its own offset, or in
    // the device's time); nothing when neither can be read.
    static std::optional<QDateTime> targetOf(const QString &until);
    // "1d 2h 5m" while the target is ahead ("0h 45m" under a day); `after` once it has passed
    // or when there is no target.
    static QString textAt(const QString &until, const QString &after, const QDateTime &now);

    VelkPlaces *places() const { return m_places; }
    void setPlaces(VelkPlaces *places);
    QString until() const { return m_until; }
    void setUntil(const QString &until);
    QString after() const { return m_after; }
    void setAfter(const QString &after);
    QString text() const { return m_text; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    void update();
    void follow();

    QPointer<VelkPlaces> m_places;
    QString m_until, m_after, m_text;
    bool m_complete = false;
    std::unique_ptr<RepeatingTimer> m_timer;
};
