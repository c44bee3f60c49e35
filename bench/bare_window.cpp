// The yardsticks for start-up, built in the same tree with the same Qt and started the same way
// as dropline:
//
//   bare_window           a bare Qt Quick window of the same size with one line of text;
//   bare_window --screen  the same window with a sign-in screen made only of the toolkit's stock
//                         parts (Qt Quick Controls in their Basic style): the kinds of drawing the
//                         login screen's first frame needs (a background in vertex colours, a
//                         rounded panel, painted pictures, one of them faded, text in four weights
//                         and sizes, a text field, two buttons). What it costs over the bare window
//                         is the toolkit's own price for a first screen of that kind.
//   bare_window --screen --request
//                         the same screen, and once its first frame is shown one request to the
//                         service origin over HTTPS, as the application's start makes its first
//                         requests then: with it the toolkit's price for reaching the service (its
//                         TLS library, the connection), which the memory once started includes.
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>

namespace {

// A picture painted with QPainter, as the application's painted parts are.
class Painted : public QQuickPaintedItem {
public:
    void paint(QPainter *painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xA3, 0xE6, 0x35), 3));
        painter->setBrush(QColor(0xA3, 0xE6, 0x35, 60));
        painter->drawEllipse(boundingRect().adjusted(4, 4, -4, -4));
    }
};

const char *const bare = R"(
import QtQuick
Window {
    visible: true; x: 10; y: 10; width: 1280; height: 720; color: '#04070D'; title: 'bare'
    Text { anchors.centerIn: parent; text: 'KALIVO Delivery'; color: '#A3E635'; font.pixelSize: 28 }
}
)";

const char *const screen = R"(
import QtQuick
import QtQuick.Controls.Basic
import Yardstick
Window {
    visible: true; x: 10; y: 10; width: 1280; height: 720; color: '#04070D'; title: 'bare'
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: '#0B1220' }
            GradientStop { position: 1; color: '#04070D' }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 440; height: column.implicitHeight + 44
        radius: 16; antialiasing: true
        color: '#0E1522'; border.color: '#3A4A66'; border.width: 1
        Column {
            id: column
            x: 22; y: 22; width: parent.width - 44; spacing: 14
            Painted { width: 54; height: 54; anchors.horizontalCenter: parent.horizontalCenter }
            Label {
                width: parent.width; horizontalAlignment: Text.AlignHCenter
                text: 'KALIVO Delivery'; color: '#E6EDF7'; font.pixelSize: 22; font.weight: 800
            }
            Label {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                color: '#8A96AB'; font.pixelSize: 12
                text: 'Open the delivery link the store sent you and tap “Open in the app” — or paste the link here.'
            }
            TextField { width: parent.width; font.pixelSize: 16; placeholderText: 'Your delivery link' }
            Button { width: parent.width; text: 'Sign in'; font.pixelSize: 14; font.weight: 800 }
            Label {
                width: parent.width; horizontalAlignment: Text.AlignHCenter
                color: '#8A96AB'; font.pixelSize: 12; text: 'No link? Ask the store that you deliver for.'
            }
            Button {
                anchors.horizontalCenter: parent.horizontalCenter; flat: true
                text: 'Become a delivery partner — join here'; font.pixelSize: 14; font.weight: 700
            }
            Painted { width: 24; height: 24; opacity: 0.75; anchors.horizontalCenter: parent.horizontalCenter }
        }
    }
}
)";

// One request to the service origin after the window's first frame, its reply left to end as it
// may (no service listens while the benchmark runs, or one refuses the handshake).
void requestAfterFirstFrame(QQuickWindow *window, QNetworkAccessManager &network) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, &network, [connection, &network] {
        QObject::disconnect(*connection);
        QMetaObject::invokeMethod(
            &network,
            [&network] {
                QNetworkReply *reply =
                    network.get(QNetworkRequest(QUrl(QStringLiteral(DROPLINE_ORIGIN "/api/v1/delivery/me"))));
                QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const bool withScreen = arguments.contains(QStringLiteral("--screen"));
    qmlRegisterType<Painted>("Yardstick", 1, 0, "Painted");
    QQmlApplicationEngine engine;
    engine.loadData(withScreen ? screen : bare);
    if (engine.rootObjects().isEmpty())
        return 1;
    QNetworkAccessManager network;
    if (arguments.contains(QStringLiteral("--request")))
        requestAfterFirstFrame(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), network);
    return QGuiApplication::exec();
}
