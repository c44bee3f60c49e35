#include "catalog_translator.h"

#include "i18n.h"

QString CatalogTranslator::translate(const char *, const char *sourceText, const char *, int) const {
    if (!sourceText || appLang().code() == QLatin1String("en"))
        return QString(); // the engine then shows the source text
    return t(QString::fromUtf8(sourceText));
}
