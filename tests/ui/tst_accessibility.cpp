// What a screen reader finds on every screen, page, sheet and dialog, in English and in Tamil:
// every element the partner can use has a role and a name, every text on screen can be read,
// nothing is read twice or read out of the order it is shown in, nothing decorative is in the
// tree, names are in the partner's language, sheets and dialogs are dialogs that hold the focus,
// and notices are alerts. The scenes are the layout check's.
#include "accessibility.h"
#include "i18n/i18n.h"
#include "link/velk_link_text.h"
#include "scenes.h"
#include "support/scene.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The roles of elements a partner uses.
bool usable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

// Roles whose element is read as one: what lies inside it is said by its name.
bool readAsOne(QAccessible::Role role) {
    return usable(role) && role != QAccessible::EditableText;
}

// Roles that read out a part of the window of their own: a reader takes what they hold apart
// from the rest.
bool ownContext(QAccessible::Role role) {
    return role == QAccessible::Dialog || role == QAccessible::AlertMessage ||
           role == QAccessible::Notification || role == QAccessible::PopupMenu;
}

// The item's Accessible attached object, when it has one.
const QObject *accessibleOf(const QQuickItem *item) {
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool ignored(const QQuickItem *item) {
    const QObject *attached = accessibleOf(item);
    return attached && attached->property("ignored").toBool();
}

QString describe(const QQuickItem *item) {
    if (!item)
        return QStringLiteral("the window");
    const QString text = item->property("text").toString().left(40);
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            return QStringLiteral("%1 \"%2\" (in %3)")
                .arg(QString::fromUtf8(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0), text,
                     at->objectName());
    }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(item->metaObject()->className()), text);
}

bool showsText(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
           item->inherits("QQuickTextInput") || item->inherits("GlowText");
}

// An element the partner can press, tick, choose or type into.
bool usableItem(const QQuickItem *item) {
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox"))
        return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    if (item->inherits("QQuickMouseArea")) // its own "enabled": whether it takes the mouse
        return item->property("enabled").toBool() && item->isEnabled();
    for (const QObject *handler : item->children()) {
        if (handler->inherits("QQuickTapHandler") && handler->property("enabled").toBool() &&
            (handler->property("acceptedButtons").toInt() & Qt::LeftButton))
            return true;
    }
    return item->activeFocusOnTab();
}

class SceneTree {
public:
    explicit SceneTree(QQuickWindow &window) : m_window(window), m_nodes(accessibleTree(window)) {
        for (qsizetype i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i].item)
                m_index.insert(m_nodes[i].item, i);
        }
    }

    const QList<AccessibleNode> &nodes() const { return m_nodes; }

    // The node that speaks for an item: its own, or that of the nearest item holding it that
    // has one (the window's at the top).
    qsizetype nodeFor(const QQuickItem *item) const {
        for (; item; item = item->parentItem()) {
            const auto it = m_index.constFind(item);
            if (it != m_index.constEnd())
                return *it;
        }
        return 0;
    }

    bool within(qsizetype node, qsizetype ancestor) const {
        for (; node >= 0; node = m_nodes[node].parent) {
            if (node == ancestor)
                return true;
        }
        return false;
    }

    // What a node gives a reader: its name, description and the text it holds.
    QString said(qsizetype node) const {
        const AccessibleNode &n = m_nodes[node];
        return n.name + QLatin1Char('\n') + n.description + QLatin1Char('\n') + n.value;
    }

    bool saidWithin(qsizetype node, const QString &text) const {
        for (qsizetype i = node; i < m_nodes.size() && within(i, node); ++i) {
            if (said(i).contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    QQuickWindow &window() const { return m_window; }

private:
    QQuickWindow &m_window;
    QList<AccessibleNode> m_nodes;
    QHash<const QQuickItem *, qsizetype> m_index;
};

void eachShownItem(const QQuickItem *item, const std::function<void(const QQuickItem *)> &visit) {
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    visit(item);
    for (const QQuickItem *child : item->childItems())
        eachShownItem(child, visit);
}

// Every element the partner can use is read as one with a role of its kind and a name.
void checkUsable(const SceneTree &tree, QStringList &faults) {
    eachShownItem(tree.window().contentItem(), [&](const QQuickItem *item) {
        // What is left out on purpose (a veil that only takes taps) is no element.
        if (!usableItem(item) || ignored(item))
            return;
        const qsizetype at = tree.nodeFor(item);
        const AccessibleNode &node = tree.nodes()[at];
        if (!usable(node.role))
            faults << describe(item) + QStringLiteral(": usable but read as a ") + roleName(node.role) +
                          (at == 0 ? QString()
                                   : QStringLiteral(" (") + describe(node.item) + QLatin1Char(')'));
        else if (node.name.trimmed().isEmpty() &&
                 !(node.role == QAccessible::EditableText && !node.description.trimmed().isEmpty()))
            faults << describe(node.item) + QStringLiteral(": a ") + roleName(node.role) +
                          QStringLiteral(" without a name");
    });
}

// Every text shown can be read: it is a node of its own, or part of what the element holding it
// says; a text left out of the tree is said by another node. Texts of no letter or digit (emoji
// used as icons) are pictures. Letter case does not count: an upper-case heading is named in
// its own case.
void checkTextsRead(const SceneTree &tree, QStringList &faults) {
    static const QRegularExpression letterOrDigit(QStringLiteral("[\\p{L}\\p{N}]"));
    eachShownItem(tree.window().contentItem(), [&](const QQuickItem *item) {
        if (!showsText(item))
            return;
        const QString text = item->property("text").toString().trimmed();
        if (!text.contains(letterOrDigit))
            return;
        if (ignored(item)) {
            if (!tree.saidWithin(0, text))
                faults << describe(item) + QStringLiteral(": left out, and said by nothing else");
            return;
        }
        const qsizetype at = tree.nodeFor(item);
        const AccessibleNode &node = tree.nodes()[at];
        if (node.item == item) {
            if (!tree.said(at).contains(text, Qt::CaseInsensitive))
                faults << describe(item) + QStringLiteral(": read as \"") + node.name + QLatin1Char('"');
            return;
        }
        const bool said = readAsOne(node.role) ? tree.said(at).contains(text, Qt::CaseInsensitive)
                                               : tree.saidWithin(at, text);
        if (!said)
            faults << describe(item) + QStringLiteral(": shown but not read") +
                          (at == 0 ? QString()
                                   : QStringLiteral(" (inside ") + describe(node.item) + QLatin1Char(')'));
    });
}

// Nothing is in the tree that says nothing (a decoration, an empty text), and nothing is read a
// second time inside an element that is read as one.
void checkNothingIdle(const SceneTree &tree, QStringList &faults) {
    const QList<AccessibleNode> &nodes = tree.nodes();
    for (qsizetype i = 1; i < nodes.size(); ++i) {
        const AccessibleNode &node = nodes[i];
        const bool leaf = i + 1 >= nodes.size() || nodes[i + 1].parent != i;
        if (leaf && node.role != QAccessible::EditableText && node.role != QAccessible::ScrollBar &&
            tree.said(i).trimmed().isEmpty())
            faults << describe(node.item) + QStringLiteral(": a ") + roleName(node.role) +
                          QStringLiteral(" that says nothing");
        for (qsizetype up = node.parent; up > 0; up = nodes[up].parent) {
            if (readAsOne(nodes[up].role)) {
                faults << describe(node.item) + QStringLiteral(": read again inside ") +
                              describe(nodes[up].item);
                break;
            }
        }
    }
}

// What is read follows what is shown: top to bottom, and left to right along a line. Dialogs,
// alerts and menus are read apart from the rest.
void checkReadingOrder(const SceneTree &tree, QStringList &faults) {
    const QList<AccessibleNode> &nodes = tree.nodes();
    QHash<qsizetype, qsizetype> last; // the last node read in each part of the window
    for (qsizetype i = 1; i < nodes.size(); ++i) {
        const AccessibleNode &node = nodes[i];
        qsizetype context = 0;
        for (qsizetype up = node.parent; up > 0; up = nodes[up].parent) {
            if (ownContext(nodes[up].role)) {
                context = up;
                break;
            }
        }
        if (node.state.offscreen || node.seen.isEmpty() || tree.said(i).trimmed().isEmpty() ||
            ownContext(node.role))
            continue;
        const auto before = last.constFind(context);
        if (before != last.constEnd()) {
            // What is seen of them: a list cuts off the rows it has scrolled out of sight.
            const QRectF a = nodes[*before].seen, b = node.seen;
            // A column to the right (a card's code beside its texts) is read after the one to
            // its left, however high it starts.
            const bool sameColumn = b.left() < a.right() && a.left() < b.right();
            const bool above = sameColumn && b.bottom() < a.top();
            const bool alongside = b.top() < a.bottom() && a.top() < b.bottom();
            const bool leftOf = alongside && b.right() < a.left() && !tree.within(i, *before);
            if (above || leftOf)
                faults << describe(node.item) + QStringLiteral(" is read after ") +
                              describe(nodes[*before].item) + QStringLiteral(", which is shown ") +
                              (above ? QStringLiteral("below it") : QStringLiteral("to its right"));
        }
        last.insert(context, i);
    }
}

// A sheet or a dialog (and a placement's pop-up) is read as a dialog named by its title, and the
// keyboard's focus, which a screen reader follows, is inside it.
void checkDialogs(const SceneTree &tree, QStringList &faults) {
    QList<const QQuickItem *> layers;
    if (const QQuickItem *over =
            testing::findItem(tree.window().contentItem(), QStringLiteral("over-pages"))) {
        for (const QQuickItem *layer : over->childItems()) {
            if (layer->isVisible())
                layers << layer;
        }
    }
    const QQuickItem *popup =
        testing::findItem(tree.window().contentItem(), QStringLiteral("velk-places-popup"));
    if (popup && popup->isVisible())
        layers << popup;
    for (const QQuickItem *layer : layers) {
        const AccessibleNode &node = tree.nodes()[tree.nodeFor(layer)];
        if (node.item != layer || node.role != QAccessible::Dialog || node.name.trimmed().isEmpty())
            faults << describe(layer) + QStringLiteral(": read as a ") + roleName(node.role) +
                          QStringLiteral(" \"") + node.name +
                          QStringLiteral("\", not as a dialog with its title");
    }
    // A pop-up of the toolkit shown as a dialog (the photo picker) is named by its title, which
    // only a dialog of the toolkit has: the name itself is given once a screen reader is on.
    for (const AccessibleNode &node : tree.nodes()) {
        if (node.role == QAccessible::Dialog && node.item && node.item->inherits("QQuickPopupItem") &&
            node.item->parent() && node.item->parent()->property("title").toString().trimmed().isEmpty())
            faults << describe(node.item) + QStringLiteral(": a pop-up read as a dialog without a title");
    }
    if (!layers.isEmpty()) {
        const QQuickItem *focus = tree.window().activeFocusItem();
        bool inside = false;
        for (const QQuickItem *at = focus; at && !inside; at = at->parentItem())
            inside = at == layers.last();
        if (!inside)
            faults << describe(layers.last()) + QStringLiteral(": the focus is not in it but on ") +
                          describe(focus);
    }
}

// Notices and the no-signal banner are alerts, which a screen reader announces when they show.
void checkAlerts(const SceneTree &tree, QStringList &faults) {
    for (const char *name : {"notice", "notice-sticky", "offline-banner"}) {
        const QQuickItem *item = testing::findItem(tree.window().contentItem(), QString::fromUtf8(name));
        if (!item || !item->isVisible())
            continue;
        const AccessibleNode &node = tree.nodes()[tree.nodeFor(item)];
        if (node.item != item || node.role != QAccessible::AlertMessage || node.name.trimmed().isEmpty())
            faults << describe(item) + QStringLiteral(": read as a ") + roleName(node.role) +
                          QStringLiteral(", not as an alert that says it");
    }
}

// A help topic's card ("help-" + id + "-" + open): what the service publishes, or the built-in
// topics in English, shown as they are.
bool inHelpTopic(const QQuickItem *item) {
    static const QRegularExpression card(QStringLiteral("^help-.+-(true|false)$"));
    for (; item; item = item->parentItem()) {
        if (card.match(item->objectName()).hasMatch())
            return true;
    }
    return false;
}

// In another language no name is a text of the application's own still in English: each part of
// what a node says (the parts a name is joined from) that the catalogue or the link texts
// translate is shown translated.
void checkTranslated(const SceneTree &tree, QStringList &faults) {
    static const QRegularExpression joins(QStringLiteral("[,·:\\n()]"));
    for (qsizetype i = 1; i < tree.nodes().size(); ++i) {
        const AccessibleNode &node = tree.nodes()[i];
        if (inHelpTopic(node.item))
            continue;
        for (const QString &said : {node.name, node.description}) {
            for (QString part : QStringList{said} + said.split(joins)) {
                part = part.trimmed();
                if (!part.isEmpty() && (t(part) != part || rt(part) != part))
                    faults << describe(node.item) + QStringLiteral(": says \"") + part +
                                  QStringLiteral("\" in English");
            }
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(StageOptions)

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // A view that cannot be made is a scene with nothing to read, not a scene that reads well.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/")));
    }

    void aScreenReaderCanWorkEveryScene_data() {
        QTest::addColumn<StageOptions>("options");
        for (const Scene &s : stagedScenes()) {
            for (const char *lang : {"en", "ta"}) {
                StageOptions options = s.options;
                options.size = QSize(420, 820);
                options.lang = QString::fromUtf8(lang);
                QTest::addRow("%s, %s", s.name, lang) << options;
            }
        }
    }
    void aScreenReaderCanWorkEveryScene() {
        QFETCH(StageOptions, options);
        Stage stage(options);
        stage.settle(400);
        turnOnAccessibility(stage.window);
        const SceneTree tree(stage.window);
        QStringList faults;
        checkUsable(tree, faults);
        checkTextsRead(tree, faults);
        checkNothingIdle(tree, faults);
        checkReadingOrder(tree, faults);
        checkDialogs(tree, faults);
        checkAlerts(tree, faults);
        if (options.lang != QLatin1String("en"))
            checkTranslated(tree, faults);
        faults.removeDuplicates();
        if (!faults.isEmpty())
            qWarning().noquote() << faults.join(QLatin1Char('\n')) + QStringLiteral("\n\nWhat is read:\n") +
                                        readout(tree.nodes());
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults (listed above)").arg(faults.size())));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
