// Text from outside is shown as text. Customers type their names, addresses and notes, stores
// their items, and the maker's services write help answers, app names and placements; a text
// item left to guess its format takes such a text for markup: `<b>` and `<font>` change the page
// and `<img>` makes the partner's machine ask a stranger's server for a picture. Every staged
// scene (the layout check's) is shown with markup planted in every outside field, through the
// fake service and the device's copies of what it sent, and no item may render it, nor any
// request reach the planted picture's server. A planted text is long, too: it must still keep to
// its place.
#include "scenes.h"
#include "support/scene.h"
#include "support/scripted_server.h"
#include "support/text_layout.h"

#include <QQuickItem>
#include <QTest>
#include <QTextDocument>

namespace {

// The formats of Text and TextEdit (the same numbers in both; StyledText is the Text's own).
constexpr int kPlainText = 0;
constexpr int kAutoText = 2;

bool isTextItem(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
}

// A text item reads tags in its text when it is told to, or when it is left to guess and the
// text looks like markup.
bool rendersMarkup(const QQuickItem *item) {
    const int format = item->property("textFormat").toInt();
    if (format == kAutoText)
        return Qt::mightBeRichText(item->property("text").toString());
    return format != kPlainText;
}

QString describe(const QQuickItem *item) {
    QString path;
    for (const QQuickItem *at = item; at && path.isEmpty(); at = at->parentItem())
        path = at->objectName();
    return QStringLiteral("%1 \"%2\" (in %3)")
        .arg(QString::fromUtf8(item->metaObject()->className()), item->property("text").toString().left(60),
             path.isEmpty() ? QStringLiteral("?") : path);
}

struct Walk {
    QString planted;
    QStringList faults;
    int plantedShown = 0; // shown texts that hold the planted markup
};

void walk(const QQuickItem *item, const QQuickItem *top, Walk &found) {
    if (!testing::shownOnScreen(item))
        return;
    if (isTextItem(item)) {
        // However long, a text from outside keeps to its place (a long one may be cut short).
        if (item->property("text").toString().contains(found.planted)) {
            ++found.plantedShown;
            if (!testing::scrolledAway(item, top)) {
                for (const QString &fault : testing::layoutFaults(item, top, testing::CutShort::IsAllowed))
                    found.faults << describe(item) + QStringLiteral(": ") + fault;
            }
        }
        if (rendersMarkup(item))
            found.faults << describe(item) + QStringLiteral(": renders markup");
        // Only a control's own label of an icon and a text (IconLabel's) cannot be told its
        // format; it shows the application's own words. Every other text says it is plain.
        else if (!item->inherits("QQuickMnemonicLabel") && item->property("textFormat").toInt() != kPlainText)
            found.faults << describe(item) + QStringLiteral(": not plain text");
    }
    for (const QQuickItem *child : item->childItems())
        walk(child, top, found);
}

// Scenes in which no outside text is shown: nobody signed in, or only the application's own words
// over what the device holds.
bool showsNoOutsideText(const QString &scene) {
    return scene == QLatin1String("login");
}

} // namespace

Q_DECLARE_METATYPE(StageOptions)

class TestOutsideText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plantedMarkupShowsAsText_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<StageOptions>("options");
        for (const Scene &s : stagedScenes()) {
            StageOptions options = s.options;
            // Phone-wide, where long texts must wrap; tall, so the lists show most of their rows.
            options.size = QSize(420, 1600);
            QTest::newRow(s.name) << QString::fromUtf8(s.name) << options;
        }
    }
    void plantedMarkupShowsAsText() {
        QFETCH(QString, scene);
        QFETCH(StageOptions, options);
        // The stranger's server, which the planted pictures name.
        ScriptedServer stranger;
        QVERIFY(stranger.isListening());
        options.planted = stranger.origin() + QStringLiteral("/p.png");
        Stage stage(options);
        stage.settle(400);

        const auto walked = [&stage, &options] {
            Walk found{options.planted, {}, 0};
            walk(stage.window.contentItem(), stage.window.contentItem(), found);
            return found;
        };
        if (!showsNoOutsideText(scene))
            QTRY_VERIFY2(walked().plantedShown > 0, "the scene shows no outside text: nothing was planted");
        Walk found = walked();
        found.faults.removeDuplicates();
        for (const ScriptedRequest &request : stranger.requests())
            found.faults << QStringLiteral("asked the stranger's server: ") +
                                QString::fromUtf8(request.method) + QLatin1Char(' ') + request.target;
        QVERIFY2(found.faults.isEmpty(), qPrintable(found.faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestOutsideText)
#include "tst_outside_text.moc"
