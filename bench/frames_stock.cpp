#include "frames_stock.h"

#include "busy_day.h"
#include "frame_recorder.h"
#include "gestures.h"

#include <cstdio>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace gestures;

namespace {

const char *const kScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
Item {
    id: scene
    function refresh(round) {
        for (let i = 0; i < rows.count; i += 10)
            rows.setProperty(i, "fee", 35 + (i + round) % 60)
    }
    ListModel { id: rows }
    Component.onCompleted: {
        for (let i = 0; i < 2200; ++i)
            rows.append({ title: "KV-" + (20000 + i) + " · " + (i % 2 ? "HSR Layout" : "Indiranagar"), fee: 35 + i % 30 })
    }
    Item {
        id: stage
        width: scene.width; height: scene.height
        transformOrigin: Item.TopLeft
        PinchHandler { target: stage; minimumScale: 1; maximumScale: 4; minimumRotation: 0; maximumRotation: 0 }
        DragHandler { target: stage; enabled: stage.scale > 1.01 }
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            StackView {
                id: stack
                objectName: "stock-stack"
                Layout.fillWidth: true; Layout.fillHeight: true
                focus: true
                Keys.onEscapePressed: if (stack.depth > 1) stack.pop()
                Keys.onPressed: (event) => { if (event.key === Qt.Key_D) dialog.open() }
                initialItem: StackLayout {
                    currentIndex: tabs.currentIndex
                    ListView {
                        id: list
                        objectName: "stock-list"
                        model: rows
                        delegate: ItemDelegate {
                            objectName: "stock-row-" + index
                            width: ListView.view.width
                            text: model.title + " · ₹" + model.fee
                            onClicked: stack.push(detail)
                        }
                    }
                    Page { Label { anchors.centerIn: parent; text: "Money" } }
                    Page { Label { anchors.centerIn: parent; text: "Me" } }
                }
            }
            TabBar {
                id: tabs
                Layout.fillWidth: true
                TabButton { objectName: "stock-tab-0"; text: "Jobs" }
                TabButton { objectName: "stock-tab-1"; text: "Money" }
                TabButton { objectName: "stock-tab-2"; text: "Me" }
            }
        }
    }
    Component {
        id: detail
        Page {
            objectName: "stock-page"
            header: ToolBar { Label { anchors.centerIn: parent; text: "KV-20001" } }
            Column {
                anchors.fill: parent; anchors.margins: 16; spacing: 8
                Repeater { model: 8; Label { text: "Line " + index + " of the order" } }
                Button { text: "Delivered" }
            }
        }
    }
    Dialog {
        id: dialog
        objectName: "stock-dialog"
        anchors.centerIn: parent
        modal: true
        title: "Couldn't deliver"
        standardButtons: Dialog.Ok | Dialog.Cancel
        Column { Repeater { model: 5; RadioButton { text: "Reason " + index } } }
    }
}
)";

} // namespace

int runStockScenarios(QSize size) {
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(size);
    window.setPosition(10, 10);
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("stock.qml")));
    auto *scene = qobject_cast<QQuickItem *>(component.create());
    if (!scene) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    scene->setParentItem(window.contentItem());
    scene->setSize(size);
    window.setColor(QColor(0x04, 0x07, 0x0D));
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");
    QQuickItem *list = nullptr;
    if (!waitFor(
            [&] { return (list = find(window.contentItem(), QStringLiteral("stock-list"))) != nullptr; }))
        return 1;
    if (QQuickItem *stack = find(window.contentItem(), QStringLiteral("stock-stack")))
        stack->forceActiveFocus();
    spin(1500);

    Recorder rec(window);
    const QPoint middle(size.width() / 2, size.height() / 2);
    const int throwBy = size.height() / 2;
    rec.scenario("stock list: flinging down from the top and back",
                 [&] { flingFromTop(window, list, middle, throwBy); });
    rec.scenario("stock list: flinging at the end", [&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        spin(300);
        flingFor(window, list, middle, throwBy, 8);
        flingFor(window, list, middle, -throwBy, 60);
    });
    rec.scenario(
        "stock list: refresh changing 1 row in 10, while scrolled",
        [&] {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, busy_day::kRuns + 1000),
                                      Q_ARG(int, 0));
            for (int round = 0; round < 4; ++round) {
                QMetaObject::invokeMethod(scene, "refresh", Q_ARG(QVariant, round));
                drag(window, middle + QPoint(0, round % 2 ? -100 : 100), QPoint(0, round % 2 ? 200 : -200),
                     60);
            }
        },
        true);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    rec.scenario("stock list: page pushed and popped", [&] {
        for (int round = 0; round < 5; ++round) {
            rec.page();
            click(window, window.contentItem(), QStringLiteral("stock-row-1"));
            waitFor([&] { return find(window.contentItem(), QStringLiteral("stock-page")) != nullptr; });
            spin(500);
            rec.page();
            key(window, Qt::Key_Escape);
            waitFor([&] { return find(window.contentItem(), QStringLiteral("stock-page")) == nullptr; });
            spin(500);
        }
    });
    rec.scenario("stock list: a modal dialog opened and closed", [&] {
        for (int round = 0; round < 6; ++round) {
            rec.page();
            key(window, Qt::Key_D);
            spin(500);
            rec.page();
            key(window, Qt::Key_Escape);
            spin(300);
        }
    });
    rec.scenario("stock list: switching tabs", [&] {
        for (int round = 0; round < 3; ++round)
            for (const char *tab : {"stock-tab-1", "stock-tab-2", "stock-tab-0"}) {
                rec.page();
                click(window, window.contentItem(), QString::fromUtf8(tab));
                spin(500);
            }
    });
    rec.scenario("stock list: pinch 100 % to 300 % and back", [&] {
        for (int round = 0; round < 2; ++round) {
            pinch(window, middle, 100, 300);
            spin(300);
            pinch(window, middle, 300, 100);
            spin(300);
        }
    });
    pinch(window, middle, 100, 300);
    spin(300);
    rec.scenario("stock list: panning at 300 %", [&] {
        const int by = size.width() / 4;
        for (const QPoint delta : {QPoint(by, 0), QPoint(0, by), QPoint(-by, 0), QPoint(0, -by)})
            drag(window, middle, delta, 30);
    });
    delete scene;
    return 0;
}
