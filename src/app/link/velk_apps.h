// The family of KALIVO apps as records: one app (`VelkApp`, read from a registry row), the five
// catalogue sections, the catalogue built into this build, and grouping apps by section.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// One section of the catalogue; its title and blurb are English and shown through rt().
struct VelkSection {
    QString key;
    QString emoji;
    QString title;
    QString blurb;
};

// The five sections in the order they are shown.
const QList<VelkSection> &velkSections();

struct VelkApp {
    QString id;
    QString name;
    QString emoji;
    QString scheme;
    QString package;
    QString web;   // the folder of the app's web version
    QString about; // one English sentence
    QString section;
    QMap<QString, QString> aboutT;    // the about text by language code
    std::optional<Json> android;      // kept with the row, not read here
    std::optional<Json> windows;      // update information of the Windows build
    std::optional<Json> linuxInstall; // the registry's `linux`: the same for the Linux build

    // A record from one registry row; nothing when `about_t`, `android`, `windows` or `linux` is there
    // but not an object (the whole registry is then refused).
    static std::optional<VelkApp> fromJson(const Json &row);

    // The app's web version: /static/<web>/ on the service origin.
    QUrl webUrl(const QString &origin) const;

    bool operator==(const VelkApp &) const = default;
};

// The catalogue built into this build: 21 apps, this one (`delivery`) among them. Used until a
// registry is accepted.
const QList<VelkApp> &builtInVelkApps();

// A row's section: `section` when it is one of the five keys, else the built-in row's section
// for the same id, else "general".
QString _sectionOf(const QString &id, const QString &section);

// The apps grouped by section, in section order; sections without apps are left out.
QList<std::pair<VelkSection, QList<VelkApp>>> velkBySection(const QList<VelkApp> &apps);

// This application's id in the family.
inline QString velkSelfId() {
    return QStringLiteral("delivery");
}
