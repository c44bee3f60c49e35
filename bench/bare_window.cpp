// The yardstick for start-up: a bare Qt Quick window of the same size with one line of text,
// built in the same tree with the same Qt, started the same way as dropline.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { visible: true; x: 10; y: 10; width: 1280; height: 720; color: '#04070D';"
                    " title: 'bare'; Text { anchors.centerIn: parent; text: 'KALIVO Delivery';"
                    " color: '#A3E635'; font.pixelSize: 28 } }\n");
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
