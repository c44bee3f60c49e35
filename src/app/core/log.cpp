/*
 * Defines the categories; a rule such as "delivery.api.info=false" silences lcApi's information
 * messages.
 */
#include "core/log.h"

Q_LOGGING_CATEGORY(lcPlatform, "delivery.platform")
Q_LOGGING_CATEGORY(lcApi, "delivery.api")
Q_LOGGING_CATEGORY(lcData, "delivery.data")
Q_LOGGING_CATEGORY(lcUi, "delivery.ui")
Q_LOGGING_CATEGORY(lcI18n, "delivery.i18n")
Q_LOGGING_CATEGORY(lcLink, "delivery.link")
