#include "velk_hookup.h"

#include "core/detach.h"
#include "core/json.h"
#include "data/session.h"
#include "velk_link.h"

void hookUpVelk(Session &session, VelkLink &link) {
    // Read at every call, so the values follow the session.
    link.velkProfileOf = [&session] {
        VelkProfile values;
        const QString name = session.name();
        if (name.isEmpty())
            return values;
        values.insert(QStringLiteral("name"), name);
        values.insert(QStringLiteral("vehicle"), session.me() ? text(*session.me(), "vehicle") : QString());
        return values;
    };
    startDetached(link.handle(initialVelkLink(), session), "handling the start link");
    // Links that arrive while the application runs: a desktop receives none, so there is nothing
    // to register.
}
