// How the placements host shares the window's height between the strips and the page. The two
// strips together take at most 30 % of it, so the page always keeps at least 70 %: a strip that
// needs less than half of that room takes only what it needs and leaves the rest to the other,
// and each scrolls inside what it gets. When a strip shrinks (the partner closed one of its
// items) while the mouse pointer rests over the window, the page keeps its place (and the other
// strip does not grow into the share it was left) until the pointer moves, so the next click
// lands on what was under it; then the page eases into the room it has gained.
#pragma once

#include <optional>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <qqmlregistration.h>
#include <QQuickItem>

struct VelkStripHeights {
    qreal top = 0;
    qreal bottom = 0;
};

class VelkPlacesRoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The host: its height is shared, and the pointer is followed over its window.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged)
    // The heights the strips would take to show all their items (0 without a strip).
    Q_PROPERTY(qreal topWanted READ topWanted WRITE setTopWanted NOTIFY changed)
    Q_PROPERTY(qreal bottomWanted READ bottomWanted WRITE setBottomWanted NOTIFY changed)
    // What the strips get.
    Q_PROPERTY(qreal topHeight READ topHeight NOTIFY changed)
    Q_PROPERTY(qreal bottomHeight READ bottomHeight NOTIFY changed)
    // The page's top and bottom edges in the host.
    Q_PROPERTY(qreal pageTop READ pageTop NOTIFY changed)
    Q_PROPERTY(qreal pageBottom READ pageBottom NOTIFY changed)
    // True while the page moves because a pointer that rested has moved on: the view eases it.
    Q_PROPERTY(bool easing READ easing NOTIFY easingChanged)
public:
    static constexpr qreal share = 0.3;   // of the height, for both strips together
    static constexpr qreal stillness = 4; // how far the pointer may drift and still rest

    explicit VelkPlacesRoom(QObject *parent = nullptr);

    // The strips' heights for what they want within `height`.
    static VelkStripHeights heightsFor(qreal topWanted, qreal bottomWanted, qreal height);

    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    qreal topWanted() const { return m_topWanted; }
    void setTopWanted(qreal wanted);
    qreal bottomWanted() const { return m_bottomWanted; }
    void setBottomWanted(qreal wanted);
    qreal topHeight() const { return m_strips.top; }
    qreal bottomHeight() const { return m_strips.bottom; }
    qreal pageTop() const { return m_pageTop; }
    qreal pageBottom() const { return m_pageBottom; }
    bool easing() const { return m_easing; }

    // The pointer over the window, at `at` in the host's coordinates, or gone from it. The
    // window's own pointer events call these; tests and tools may too.
    void pointerAt(QPointF at);
    void pointerLeft();

Q_SIGNALS:
    void hostChanged();
    void changed();
    void easingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    // Shares the height anew; `eased` when the page moves because the pointer moved on.
    void update(bool eased = false);
    void release();
    void setEasing(bool easing);

    QPointer<QQuickItem> m_host;
    QPointer<QObject> m_window;
    qreal m_height = 0;
    qreal m_topWanted = 0;
    qreal m_bottomWanted = 0;
    VelkStripHeights m_strips;
    qreal m_pageTop = 0;
    qreal m_pageBottom = 0;
    // What stays while the pointer rests after a strip shrank, and where it rests.
    struct Held {
        qreal pageTop, pageBottom;
        VelkStripHeights strips;
    };
    std::optional<Held> m_held;
    std::optional<QPointF> m_pointer;
    QPointF m_restingAt;
    bool m_easing = false;
};
