// The application root: the screen the session calls for, pages pushed over it, bottom sheets,
// dialogs and notices, all opened through the navigator, inside the page wrapper (placements
// around, page zoom within).
import QtQuick
import Delivery
import QtQuick.Controls

Item {
    id: root
    objectName: "root"

    required property DeliveryApp app
    readonly property Navigator navigator: app.navigator

    // The HUD theme's window background behind everything; each screen paints its own HUD
    // background over it.
    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    // The page wrapper: the placements around the pages, and inside them the page zoom around
    // everything the navigator shows (the first screen, pages, notices, sheets and dialogs).
    VelkPlacesHost {
        id: placesHost
        anchors.fill: parent
        places: root.app.places

        VelkZoom {
            id: zoom
            anchors.fill: parent
            maxScale: 4
            topInset: placesHost.pageTop

            // The first screen, made anew whenever the session calls for another one.
            Loader {
                id: screen
                objectName: "screen"
                anchors.fill: parent
                property string key: root.app.screenKey
                // Also runs for the first value of the key, which builds the first screen.
                onKeyChanged: rebuild()

                function rebuild() {
                    sourceComponent = undefined
                    sourceComponent = [progress, login, pending, home][root.app.screen]
                }
            }

            // Pages pushed over the screen.
            StackView {
                id: pages
                objectName: "pages"
                anchors.fill: parent
                visible: depth > 0
            }

            Notices {
                id: notices
                objectName: "notices"
                navigator: root.navigator
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // Above the bottom bar of what is shown on top (tabs, a page's actions), so a notice that
                // stays never hides them.
                anchors.bottomMargin: root.noticeInset(pages.depth > 0 ? pages.currentItem : screen.item)
            }

            // Sheets and dialogs over the pages.
            Item {
                id: overPages
                objectName: "over-pages"
                anchors.fill: parent
            }
        }
    }

    Component { id: progress; ProgressScreen {} }
    Component { id: login; LoginScreen { app: root.app } }
    Component { id: pending; PendingScreen { app: root.app } }
    Component { id: home; HomeShell { app: root.app } }

    // Open views by request, so a close from either side finds its view.
    property var views: ({})

    function viewUrl(view) {
        return view.indexOf(":") >= 0 ? view : Qt.resolvedUrl(view + ".qml")
    }

    function open(request, kind, view, controller) {
        const props = { app: root.app, controller: controller, request: request }
        if (kind === Navigator.Page) {
            views[request] = pages.push(viewUrl(view), props)
            return
        }
        const component = Qt.createComponent(viewUrl(view))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            navigator.closed(request, undefined)
            return
        }
        const holder = layer.createObject(overPages, { request: request, sheet: kind === Navigator.Sheet })
        const content = component.createObject(holder.contentItem, props)
        holder.view = content
        views[request] = holder
        holder.open()
    }

    function close(request, result) {
        const view = views[request]
        if (!view)
            return
        delete views[request]
        if (view.overPages === true) {
            view.result = result
            view.close()
            return
        }
        if (pages.currentItem !== view)
            pages.pop(view) // the pages above it go first
        if (pages.depth > 1)
            pages.pop()
        else
            pages.clear() // a stack view never pops its last page itself
        navigator.closed(request, result)
    }

    // Called by a view to close itself with a result.
    Connections {
        target: root.navigator
        function onOpenRequested(request, kind, view, controller) { root.open(request, kind, view, controller) }
        function onCloseRequested(request, result) { root.close(request, result) }
        function onNoticeRequested(request, text, action) { notices.show(request, text, action) }
        function onNoticeTextChanged(request, text) { notices.retext(request, text) }
    }

    Component {
        id: layer
        PageLayer {
            onClosed: { delete root.views[request]; root.navigator.closed(request, result); destroy() }
        }
    }

    // A view with a bar along its bottom edge declares its height as `noticeInset`.
    function noticeInset(view) {
        return view && view.noticeInset !== undefined ? view.noticeInset : 0
    }
}
