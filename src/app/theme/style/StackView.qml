// Pages pushed over the screen slide in from the trailing edge and back out the way they came,
// 400 ms, decelerating.
import QtQuick
import QtQuick.Templates as T

T.StackView {
    id: control

    // Where a page enters from when it comes forward: the trailing edge (the left one when the
    // layout is mirrored).
    readonly property real forward: (control.mirrored ? -1 : 1) * control.width

    component Slide: XAnimator {
        duration: 400
        easing.type: Easing.OutCubic
    }

    pushEnter: Transition { Slide { from: control.forward; to: 0 } }
    pushExit: Transition { Slide { from: 0; to: -control.forward } }
    popEnter: Transition { Slide { from: -control.forward; to: 0 } }
    popExit: Transition { Slide { from: 0; to: control.forward } }
    replaceEnter: Transition { Slide { from: control.forward; to: 0 } }
    replaceExit: Transition { Slide { from: 0; to: -control.forward } }
}
