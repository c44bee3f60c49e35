#include "accessibility.h"

#include <map>
#include <QCoreApplication>
#include <QQuickWindow>

void turnOnAccessibility(QQuickWindow &window) {
    Q_UNUSED(window)
    QAccessible::setActive(true);
    QCoreApplication::processEvents();
}

namespace {

QRectF seenPart(const QQuickItem *item) {
    QRectF seen = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (holder->clip())
            seen &= holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height()));
    }
    return seen;
}

void walk(QAccessibleInterface *node, int depth, int parent, QList<AccessibleNode> &into) {
    if (!node || !node->isValid() || depth > 200)
        return;
    const QAccessible::State state = node->state();
    const QRect rect = node->rect();
    if (depth > 0 && (state.invisible || rect.isEmpty()))
        return;
    AccessibleNode found;
    found.role = node->role();
    found.name = node->text(QAccessible::Name);
    found.description = node->text(QAccessible::Description);
    if (found.role == QAccessible::EditableText)
        found.value = node->text(QAccessible::Value);
    found.state = state;
    found.rect = rect;
    found.item = qobject_cast<QQuickItem *>(node->object());
    if (found.item)
        found.seen = seenPart(found.item);
    found.depth = depth;
    found.parent = parent;
    into << found;
    const int at = int(into.size()) - 1;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1, at, into);
}

} // namespace

QList<AccessibleNode> accessibleTree(QQuickWindow &window) {
    QList<AccessibleNode> tree;
    walk(QAccessible::queryAccessibleInterface(&window), 0, -1, tree);
    if (!tree.isEmpty()) {
        tree.first().rect = QRect(QPoint(0, 0), window.size());
        tree.first().seen = tree.first().rect;
    }
    // Rectangles in the window's own coordinates, as the layout check measures.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    for (qsizetype i = 1; i < tree.size(); ++i)
        tree[i].rect.translate(-origin);
    return tree;
}

QString roleName(QAccessible::Role role) {
    static const std::map<QAccessible::Role, const char *> names = {
        {QAccessible::AlertMessage, "alert"},
        {QAccessible::Application, "application"},
        {QAccessible::Button, "push button"},
        {QAccessible::CheckBox, "check box"},
        {QAccessible::Client, "filler"},
        {QAccessible::ComboBox, "combo box"},
        {QAccessible::Dialog, "dialog"},
        {QAccessible::EditableText, "text"},
        {QAccessible::Graphic, "image"},
        {QAccessible::Grouping, "panel"},
        {QAccessible::Indicator, "filler"},
        {QAccessible::Link, "link"},
        {QAccessible::List, "list"},
        {QAccessible::ListItem, "list item"},
        {QAccessible::MenuItem, "menu item"},
        {QAccessible::NoRole, "invalid"},
        {QAccessible::Notification, "notification"},
        {QAccessible::PageTab, "page tab"},
        {QAccessible::PageTabList, "page tab list"},
        {QAccessible::Pane, "panel"},
        {QAccessible::PopupMenu, "popup menu"},
        {QAccessible::ProgressBar, "progress bar"},
        {QAccessible::RadioButton, "radio button"},
        {QAccessible::ScrollBar, "scroll bar"},
        {QAccessible::Section, "section"},
        {QAccessible::Separator, "separator"},
        {QAccessible::Slider, "slider"},
        {QAccessible::StaticText, "label"},
        {QAccessible::ToolBar, "tool bar"},
        {QAccessible::ToolTip, "tool tip"},
        {QAccessible::Window, "frame"},
    };
    const auto it = names.find(role);
    return it != names.end() ? QString::fromLatin1(it->second)
                             : QStringLiteral("role 0x%1").arg(int(role), 0, 16);
}

QString readout(const QList<AccessibleNode> &tree) {
    QString lines;
    for (const AccessibleNode &node : tree) {
        QStringList states;
        if (node.state.checked)
            states << QStringLiteral("checked");
        if (node.state.disabled)
            states << QStringLiteral("disabled");
        if (node.state.focused)
            states << QStringLiteral("focused");
        if (node.state.busy)
            states << QStringLiteral("busy");
        if (node.state.expanded)
            states << QStringLiteral("expanded");
        if (node.state.offscreen)
            states << QStringLiteral("offscreen");
        QString line = QString(node.depth * 2, QLatin1Char(' ')) + roleName(node.role) +
                       QStringLiteral(" '") + node.name + QLatin1Char('\'');
        if (!node.description.isEmpty())
            line += QStringLiteral(" (") + node.description + QLatin1Char(')');
        if (!node.value.isEmpty())
            line += QStringLiteral(" = '") + node.value + QLatin1Char('\'');
        if (!states.isEmpty())
            line += QStringLiteral(" [") + states.join(QStringLiteral(", ")) + QLatin1Char(']');
        lines += line + QLatin1Char('\n');
    }
    return lines;
}
