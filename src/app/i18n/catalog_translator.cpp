#include "catalog_translator.h"

#include "i18n.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

CatalogTranslator::CatalogTranslator(QObject *parent) : QTranslator(parent) {
    // The views, and the controls of the application's own style (a busy button's "Please
    // wait…").
    for (const QString &module : {QStringLiteral(":/Delivery"), QStringLiteral(":/Hud")}) {
        QDirIterator views(module, {QStringLiteral("*.qml")}, QDir::Files);
        while (views.hasNext())
            m_contexts.insert(QFileInfo(views.next()).completeBaseName().toUtf8());
    }
}

CatalogTranslator::~CatalogTranslator() {
    // Waits for every translate() under way in other threads to end.
    QCoreApplication::removeTranslator(this);
}

QString CatalogTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    if (!sourceText || !context || !m_contexts.contains(QByteArray(context)) ||
        appLang().code() == QLatin1String("en"))
        return QString(); // the engine then shows the source text, or Qt its own translation
    return t(QString::fromUtf8(sourceText));
}
