#include "requests_in_flight.h"

#include <QNetworkReply>

namespace testing {

QStringList requestsInFlight(const QNetworkAccessManager &client) {
    // A reply belongs to the client that made it until it is released; it is finished once its
    // answer has come and the signal that hands it over has been handled.
    QStringList paths;
    for (const QNetworkReply *reply : client.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (!reply->isFinished())
            paths << reply->request().url().path();
    }
    return paths;
}

} // namespace testing
