// What the application does with an address that came from outside (the service's records, the
// maker's registry, help and placements): which schemes each use hands to the system, and from
// which addresses a picture loads. Everything else (file:, smb:, javascript:, qrc:, image:,
// data:, another program's own scheme, a Windows share) is refused, so a stranger's text can
// neither open a file or a share on the partner's machine nor run anything there.
#pragma once

#include <QString>
#include <QUrl>

// What an address is opened for; each use opens its own schemes only.
enum class LinkUse {
    Page,      // a web page in the browser: https, http (payment link, map, help centre, apps, join page)
    Call,      // a phone call: tel
    Placement, // a placement's link: a page, a call or a mail (https, http, tel, mailto)
};

// Whether `address` may be handed to the system for `use`: its scheme is one of the use's, a web
// address names a host, and a call or a mail names someone after the colon.
bool mayOpen(const QUrl &address, LinkUse use);

// Whether a picture may load from `address`: a web address (https or http) that names a host.
bool mayLoadPicture(const QUrl &address);

// A picture's address as a record gives it (surrounding white space removed), when a picture may
// load from it; empty otherwise, so the picture shows nothing.
QString pictureAddress(const QString &text);
