// Translation: the catalogue of every visible text in sixteen Indian languages, the chosen
// language, and the lookup `t` that every visible English text passes through.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class Prefs;

struct Language {
    QString code;
    QString name; // as the picker shows it, in the language's own script
};

// The 17 languages in the order of the language picker; English first.
const QList<Language> &languages();

// The listenable language code; "en" at start.
class AppLang : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code NOTIFY changed)
public:
    const QString &code() const { return m_code; }
    void set(const QString &code);

Q_SIGNALS:
    void changed();

private:
    QString m_code = QStringLiteral("en");
};

AppLang &appLang();

// Loads "assets/i18n.json" and the saved language. A catalogue with any broken language member
// is dropped whole; a saved code outside the table leaves English (and stays saved). English
// needs none of the catalogue: started in English, it is checked when another language is
// first chosen.
QCoro::Task<> initI18n(Prefs &prefs);

// Replaces the catalogue with the given JSON text (the same rules as initI18n); false when it
// was dropped.
bool loadCatalog(const QByteArray &json);

// The text in the current language when the catalogue has it, else the text itself. One hash
// look-up, no allocation, no parsing.
QString t(const QString &text);

// Chooses a language (a code outside the table becomes "en"), tells every listener, saves it.
QCoro::Task<> setLang(Prefs &prefs, QString code);
