// The count behind a wheel pull: only what the wheel does once the top is shown counts, two
// notches make a pull, one gesture pulls once, and a pause starts a new gesture.
#include "ui/wheel_pull.h"

#include <QTest>

namespace {

// Feeds scripted wheel steps to one gesture counter and compares its answer after each step with
// the expected one. The step carries its own elapsed time, so pauses are played out without
// waiting.
struct Step {
    int delta;
    bool atTop;
    qint64 sinceLastMs;
};

} // namespace

// Must stand at global scope, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(QList<bool>)

class TestWheelPull : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pulls_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<bool>>("pulled");
        const int n = WheelPullGesture::notch;
        QTest::newRow("two notches at the top") << QList<Step>{{n, true, 0}, {n, true, 50}}
                                                << QList<bool>{false, true};
        QTest::newRow("one notch is a scroll") << QList<Step>{{n, true, 0}} << QList<bool>{false};
        // Four steps of 60 add up: 180 after the third is still too little, 240 after the fourth
        // pulls.
        QTest::newRow("a trackpad stroke of small steps")
            << QList<Step>{{60, true, 0}, {60, true, 16}, {60, true, 16}, {60, true, 16}}
            << QList<bool>{false, false, false, true};
        QTest::newRow("scrolling up to the top does not count")
            << QList<Step>{{n, false, 0}, {n, false, 40}, {n, true, 40}} << QList<bool>{false, false, false};
        // The middle step discards the first notch, so the last one counts as one, not two.
        QTest::newRow("rolling down starts over")
            << QList<Step>{{n, true, 0}, {-n, true, 40}, {n, true, 40}} << QList<bool>{false, false, false};
        QTest::newRow("one gesture pulls once")
            << QList<Step>{{n, true, 0}, {n, true, 30}, {n, true, 30}, {n, true, 30}}
            << QList<bool>{false, true, false, false};
        // The pause ends the pulled gesture but its own notch counts as the first of the next,
        // hence false at 1000 and true 30 ms later.
        QTest::newRow("after a pause the wheel pulls again")
            << QList<Step>{{n, true, 0}, {n, true, 30}, {n, true, 1000}, {n, true, 30}}
            << QList<bool>{false, true, false, true};
        QTest::newRow("a pause between notches starts over")
            << QList<Step>{{n, true, 0}, {n, true, 1000}} << QList<bool>{false, false};
    }
    void pulls() {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<bool>, pulled);
        WheelPullGesture gesture;
        // Both lists need equal length: a shorter pulled would be indexed past its end, and
        // surplus entries would go unchecked.
        for (qsizetype i = 0; i < steps.size(); ++i)
            QCOMPARE(gesture.step(steps[i].delta, steps[i].atTop, steps[i].sinceLastMs), pulled[i]);
    }
};

QTEST_GUILESS_MAIN(TestWheelPull)
#include "tst_wheel_pull.moc"
