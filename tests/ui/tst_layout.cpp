// Every screen at phone widths in English and in the two longest scripts: no label is cut short
// with an ellipsis and none leaves its parent. The scenes are the screenshot tool's.
#include "scenes.h"
#include "support/scene.h"
#include "support/text_layout.h"

#include <QQuickItem>
#include <QTest>

namespace {

void walk(const QQuickItem *item, const QQuickItem *top, QStringList &found) {
    if (!testing::shownOnScreen(item))
        return;
    if (testing::isTextItem(item) && !item->property("text").toString().trimmed().isEmpty() &&
        !testing::scrolledAway(item, top)) {
        for (const QString &fault : testing::layoutFaults(item, top))
            found << testing::describeText(item) + QStringLiteral(": ") + fault;
    }
    for (const QQuickItem *child : item->childItems())
        walk(child, top, found);
}

} // namespace

Q_DECLARE_METATYPE(StageOptions)

class TestLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noLabelIsCutOrLeavesItsParent_data() {
        QTest::addColumn<StageOptions>("options");
        for (const Scene &s : stagedScenes()) {
            for (const QSize size : {QSize(360, 800), QSize(420, 820)}) {
                for (const char *lang : {"en", "ta", "ml"}) {
                    StageOptions options = s.options;
                    options.size = size;
                    options.lang = QString::fromUtf8(lang);
                    QTest::addRow("%s, %d wide, %s", s.name, size.width(), lang) << options;
                }
            }
        }
    }
    void noLabelIsCutOrLeavesItsParent() {
        QFETCH(StageOptions, options);
        Stage stage(options);
        stage.settle(400);
        QQuickItem *top = stage.window.contentItem();
        QStringList found;
        walk(top, top, found);
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
