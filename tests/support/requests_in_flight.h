// What an HTTP client has asked for and not yet had answered. The application's steps up to a
// request run at once (nothing waits before it is sent), so a request that an action starts is
// in flight from the moment the action returns until its answer has been handled: a test can
// tell at once, with no time allowed, that an action sent nothing, or wait until every answer
// has been taken in.
#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

namespace testing {

// The paths of the requests `client` has sent and whose answers have not yet come and been
// handled, in no particular order.
QStringList requestsInFlight(const QNetworkAccessManager &client);

} // namespace testing
