// The link subsystem's own translation: the link-texts table (the family's texts in twelve
// languages), falling back to the application's catalogue; an app's about text; the labels of
// the shared profile's keys.
#pragma once

#include <QList>
#include <QString>

struct VelkApp;

// One key of the shared profile and its English label.
struct VelkProfileKey {
    QString key;
    QString label;
};

// The nine profile keys in their fixed order.
const QList<VelkProfileKey> &velkProfileKeys();

// The languages of the link-texts table, in the order of each row's translations.
const QList<QString> &velkLinkTextLanguages();

// The text in the current language: the table's translation when the language is one of its
// twelve and the table has the text, else t(text).
QString rt(const QString &text);

// The app's about text in the current language: its own translation when the registry gave a
// non-empty one, else rt of the English text.
QString velkAbout(const VelkApp &app);

// The translated label of a profile key; rt(key) for a key without a label.
QString velkFieldName(const QString &key);

// Whether the link-texts table has a row for the text (for the checks of the texts it covers).
bool velkLinkTextHasRow(const QString &text);
