// The stand-in's tables and its demo data: one store, partners in every state, and work that
// shows every screen of the application.
#pragma once

#include "db.h"

void createSchema(Db &db);
// Fills an empty database; a database that already holds data is left as it is.
void seedIfEmpty(Db &db);
