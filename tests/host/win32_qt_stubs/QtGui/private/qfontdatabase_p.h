/*
 * Declares a font database class, reached through instance(), that can be invalidated.
 */
#pragma once

class QFontDatabasePrivate {
public:
    static QFontDatabasePrivate *instance();
    void invalidate();
};
