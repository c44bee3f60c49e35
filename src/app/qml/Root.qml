// The application root: the screen the session calls for, pages pushed over it, bottom sheets,
// dialogs and notices, all opened through the navigator, inside the page wrapper (placements
// around, page zoom within).
import QtQuick
import Delivery

Item {
    id: root
    objectName: "root"

    required property DeliveryApp app
    readonly property Navigator navigator: app.navigator

    // The HUD theme's window background behind everything (the placements' strips show on it;
    // each screen paints its own HUD background over it). It is the colour the window clears
    // with, so it costs no drawing of its own.
    Binding {
        target: root.Window.window
        property: "color"
        value: Theme.windowBackground
        when: root.Window.window !== null
    }

    // Whatever takes the keyboard's focus is scrolled into sight, and Tab follows the rows of a
    // list in the order they are shown.
    FocusInView {
        window: root.Window.window
    }

    // The page wrapper: the placements around the pages, and inside them the page zoom around
    // everything the navigator shows (the first screen, pages, notices, sheets and dialogs).
    VelkPlacesHost {
        id: placesHost
        anchors.fill: parent
        places: root.app.places
        blocked: root.topLayer !== null
        onPressedWhileBlocked: root.pressedBesideLayer()

        VelkZoom {
            id: zoom
            anchors.fill: parent
            maxScale: 4
            topInset: placesHost.pageTop
            blocked: root.topLayer !== null
            onPressedWhileBlocked: root.pressedBesideLayer()

            // The first screen, made anew whenever the session calls for another one.
            Loader {
                id: screen
                objectName: "screen"
                anchors.fill: parent
                // Under a page it is hidden once the page has come in (and shown before the last
                // page goes): a screen reader reads, and Tab reaches, only what is on top.
                visible: root.pages === null || root.pages.depth === 0 || root.pages.busy
                property string key: root.app.screenKey
                // Also runs for the first value of the key, which builds the first screen.
                onKeyChanged: rebuild()

                // By address, so that only the shown screen's types are loaded: a partner who is
                // signed in never loads the login screen, and start-up does not wait for the home
                // shell's types on the way to the login screen.
                function rebuild() {
                    source = ""
                    const view = ["ProgressScreen", "LoginScreen", "PendingScreen", "HomeShell"][root.app.screen]
                    setSource(root.viewUrl(view), view === "ProgressScreen" ? {} : { app: root.app })
                }
            }

            // Pages pushed over the screen, in a stack made with the first page.
            Loader {
                id: pageStack
                anchors.fill: parent
            }

            // Made with the first notice.
            Loader {
                id: notices
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // Above the bottom bar of what is shown on top (tabs, a page's actions), so a notice that
                // stays never hides them.
                anchors.bottomMargin: root.noticeInset(root.topView)
                function show(request, text, action) {
                    if (!item)
                        setSource(root.viewUrl("Notices"), { objectName: "notices", navigator: root.navigator })
                    item.show(request, text, action)
                }
                function retext(request, text) {
                    if (item)
                        item.retext(request, text)
                }
            }

            // Sheets and dialogs over the pages.
            Item {
                id: overPages
                objectName: "over-pages"
                anchors.fill: parent
            }
        }
    }

    // The page stack, null until the first page is pushed.
    readonly property Item pages: pageStack.item
    function pagesMade() {
        if (!pageStack.item) {
            pageStack.setSource(viewUrl("PageStack"))
            pageStack.item.backRequested.connect(root.back)
        }
        return pageStack.item
    }

    // The view shown on top: the page pushed last, or the first screen.
    readonly property Item topView: pages && pages.depth > 0 ? pages.currentItem : screen.item

    // Open views by request, so a close from either side finds its view.
    property var views: ({})

    function viewUrl(view) {
        return view.indexOf(":") >= 0 ? view : Qt.resolvedUrl(view + ".qml")
    }

    // A page opened from the keyboard takes the keyboard's focus (a screen reader then reads the
    // page the partner is on), and gives it back to what opened it when it closes; so does a
    // sheet or a dialog, which takes the focus however it was opened.
    property var focusBack: ({})
    function fromKeyboard(item) {
        return item !== null && (item.visualFocus === true || (item.visualFocus === undefined && item.activeFocusOnTab))
    }
    function keepFocusBack(request) {
        if (fromKeyboard(Window.activeFocusItem))
            focusBack[request] = Window.activeFocusItem
    }
    function giveFocusBack(request) {
        const back = focusBack[request]
        delete focusBack[request]
        if (back && back.visible)
            back.forceActiveFocus(Qt.TabFocusReason)
    }

    function open(request, kind, view, controller) {
        const props = { app: root.app, controller: controller, request: request }
        if (kind === Navigator.Page) {
            keepFocusBack(request)
            const page = pagesMade().push(viewUrl(view), props)
            views[request] = page
            if (focusBack[request] !== undefined && page)
                FocusChain.moveWithin(page, true)
            return
        }
        const component = Qt.createComponent(viewUrl(view))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            navigator.closed(request, undefined)
            return
        }
        if (layerType === null)
            layerType = Qt.createComponent(viewUrl("PageLayer"))
        keepFocusBack(request)
        const holder = layerType.createObject(overPages, { request: request, sheet: kind === Navigator.Sheet })
        holder.closed.connect(() => root.closeLayer(holder))
        topLayer = holder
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
        giveFocusBack(request)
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

    // Sheets and dialogs lie in a layer each, its type loaded with the first.
    property Component layerType: null
    function closeLayer(holder) {
        topLayer = lastOpenLayer()
        giveFocusBack(holder.request)
        delete views[holder.request]
        navigator.closed(holder.request, holder.result)
        holder.destroy()
    }

    // Keys of a desktop. While a sheet or a dialog is open the keys are its own (Escape closes it).
    property Item topLayer: null // the sheet or dialog on top, null while none is open
    function lastOpenLayer() {
        for (let i = overPages.children.length - 1; i >= 0; --i)
            if (overPages.children[i].visible)
                return overPages.children[i]
        return null
    }

    // What lies outside the pages (the placement strips, the zoom's badge) is dimmed with them
    // while a sheet or a dialog is open, and a press on it is a press beside the sheet.
    function pressedBesideLayer() {
        if (topLayer)
            topLayer.dismiss()
    }

    // Tab and Shift+Tab stay within the sheet or dialog on top, going round its controls in
    // order, as in any modal window. (Pop-ups over it keep their own Tab.)
    readonly property bool focusInLayer: topLayer !== null && FocusChain.within(topLayer, Window.activeFocusItem)
    function tabWithinLayer(forward) { FocusChain.moveWithin(topLayer, forward) }
    Shortcut {
        sequences: ["Tab"]
        enabled: root.focusInLayer
        onActivated: root.tabWithinLayer(true)
    }
    Shortcut {
        sequences: ["Backtab", "Shift+Backtab"]
        enabled: root.focusInLayer
        onActivated: root.tabWithinLayer(false)
    }

    // The keys of the view on top (going back, fetching again) are its own only while nothing
    // lies over it: no sheet or dialog, and no placement pop-up, which holds the keyboard.
    readonly property bool viewHasKeys: topLayer === null && !placesHost.popupShown

    // A pushed page goes back as its ← arrow does: Escape, Alt+Left, the keyboard's Back key and
    // Backspace (a text field keeps its Backspace).
    function back() {
        if (viewHasKeys && pages && pages.depth > 0 && pages.currentItem.request !== undefined)
            navigator.close(pages.currentItem.request)
    }
    Shortcut {
        sequences: ["Esc", "Alt+Left", "Backspace", "Back"]
        enabled: root.viewHasKeys && root.pages !== null && root.pages.depth > 0
        onActivated: root.back()
    }

    // F5 and Ctrl+R fetch again what is shown on top, as pulling its list down does.
    function refresh() {
        if (viewHasKeys && topView && typeof topView.refresh === "function")
            topView.refresh()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.viewHasKeys
        onActivated: root.refresh()
    }

    // A view that declares `noticeRoom` is told how much of its bottom the notices take, so it
    // can keep its own controls clear of them.
    function tellNoticeRoom() {
        if (topView && topView.noticeRoom !== undefined)
            topView.noticeRoom = notices.height
    }
    onTopViewChanged: tellNoticeRoom()
    Connections {
        target: notices
        function onHeightChanged() { root.tellNoticeRoom() }
    }

    // A view with a bar along its bottom edge declares its height as `noticeInset`.
    function noticeInset(view) {
        return view && view.noticeInset !== undefined ? view.noticeInset : 0
    }
}
