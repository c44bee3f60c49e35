// The application root: the screen the session calls for, pages pushed over it, bottom sheets,
// dialogs and notices, all opened through the navigator.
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

    Component { id: progress; ProgressScreen {} }
    Component { id: login; LoginScreen { app: root.app } }
    Component { id: pending; PendingScreen { app: root.app } }
    Component { id: home; HomeShell { app: root.app } }

    // Pages pushed over the screen.
    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        visible: depth > 0
    }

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
        const holder = (kind === Navigator.Sheet ? sheetHolder : dialogHolder).createObject(root, { request: request })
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
        if (view instanceof Popup) {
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
        id: sheetHolder
        Popup {
            property int request
            property var view
            property var result
            parent: Overlay.overlay
            modal: true
            focus: true
            width: parent.width
            // Bound, so the sheet keeps following its view after it has opened (a pop-up on its own
            // takes its content's size only once).
            height: implicitHeight
            y: parent.height - height
            padding: 0
            topPadding: 8
            background: GlowBox { // a bottom sheet: rounded top, square bottom
                radius: Theme.sheetTopRadius
                bottomRadius: Theme.sheetBottomRadius
                color: Theme.surface
                borderColor: Theme.sheetOutline
                borderWidth: 1
            }
            onClosed: { delete root.views[request]; root.navigator.closed(request, result); destroy() }
        }
    }

    Component {
        id: dialogHolder
        Popup {
            property int request
            property var view
            property var result
            parent: Overlay.overlay
            modal: true
            focus: true
            anchors.centerIn: parent
            // Its view's own width, but never wider than the window.
            width: Math.min(implicitWidth, parent.width - 32)
            height: implicitHeight // follows its view, as the sheet does
            padding: 0
            background: GlowBox {
                radius: Theme.dialogRadius
                color: Theme.surface
                borderColor: Theme.dialogOutline
                borderWidth: 1
            }
            onClosed: { delete root.views[request]; root.navigator.closed(request, result); destroy() }
        }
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

    // A view with a bar along its bottom edge declares its height as `noticeInset`.
    function noticeInset(view) {
        return view && view.noticeInset !== undefined ? view.noticeInset : 0
    }
}
