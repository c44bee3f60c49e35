// What the partner entered at a door, kept per partner and order until delivered: another order
// or another partner's sign-in never sees it, and an emptied draft is forgotten.
#include "data/door_drafts.h"

#include <QTest>

class TestDoorDrafts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptPerPartnerAndOrder_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<qint64>("oid");
        QTest::addColumn<QString>("code"); // what `get` gives
        QTest::newRow("the same order") << QStringLiteral("17@shop") << qint64(41) << QStringLiteral("4812");
        QTest::newRow("another order") << QStringLiteral("17@shop") << qint64(42) << QString();
        QTest::newRow("another partner") << QStringLiteral("18@shop") << qint64(41) << QString();
        QTest::newRow("another business") << QStringLiteral("17@mart") << qint64(41) << QString();
    }
    void keptPerPartnerAndOrder() {
        QFETCH(QString, scope);
        QFETCH(qint64, oid);
        QFETCH(QString, code);
        DoorDrafts drafts;
        drafts.keep(QStringLiteral("17@shop"), 41, DoorDraft{QStringLiteral("4812"), true, std::nullopt});
        QCOMPARE(drafts.get(scope, oid).code, code);
        QCOMPARE(drafts.get(scope, oid).collected, !code.isEmpty());
    }

    void anEmptiedOrDeliveredDraftIsForgotten() {
        DoorDrafts drafts;
        const UploadFile photo{QStringLiteral("door.jpg"), QStringLiteral("/tmp/door_1.jpg")};
        drafts.keep(QStringLiteral("17@shop"), 41, DoorDraft{QString(), false, photo});
        QVERIFY(drafts.get(QStringLiteral("17@shop"), 41).photo); // a photo alone is worth keeping
        drafts.keep(QStringLiteral("17@shop"), 41, DoorDraft{});
        QVERIFY(drafts.get(QStringLiteral("17@shop"), 41).empty());
        drafts.keep(QStringLiteral("17@shop"), 41, DoorDraft{QStringLiteral("48"), false, std::nullopt});
        drafts.drop(QStringLiteral("17@shop"), 41);
        QVERIFY(drafts.get(QStringLiteral("17@shop"), 41).empty());
    }
};

QTEST_MAIN(TestDoorDrafts)
#include "tst_door_drafts.moc"
