// The payment links a deposit record may carry, for the screens that offer "Pay the deposit":
// only a web page goes to the browser; any other link, or a browser that does not open, is said
// not to open.
#pragma once

#include "support/fake_platform.h"
#include "ui/navigator.h"

#include <functional>
#include <QSignalSpy>
#include <QTest>

namespace testing {

inline void addPaymentLinkRows() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("browser");    // the system has one
    QTest::addColumn<bool>("handedOver"); // to the system
    QTest::addColumn<bool>("notice");     // "Could not open the payment link."
    QTest::newRow("a web page") << "https://pay.example/d" << true << true << false;
    QTest::newRow("a web page, no browser") << "https://pay.example/d" << false << true << true;
    QTest::newRow("a script") << "javascript:alert(1)" << true << false << true;
    QTest::newRow("a local file") << "file:///C:/Windows/System32/calc.exe" << true << false << true;
    QTest::newRow("a Windows share") << "\\\\server\\pay.html" << true << false << true;
    QTest::newRow("smb") << "smb://server/pay" << true << false << true;
}

// Presses "Pay the deposit" (`pay`) for the current row and checks what reached the system and
// which notice showed.
inline void checkPayPress(Navigator &navigator, FakeUrlOpener &urls, const std::function<void()> &pay) {
    QFETCH(QString, link);
    QFETCH(bool, browser);
    QFETCH(bool, handedOver);
    QFETCH(bool, notice);
    urls.handles = browser;
    QSignalSpy notices(&navigator, &Navigator::noticeRequested);
    pay();
    QCOMPARE(urls.opened, handedOver ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    QCOMPARE(notices.size(), notice ? 1 : 0);
    if (notice)
        QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Could not open the payment link."));
}

} // namespace testing
