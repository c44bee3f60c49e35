// A customer who writes markup where the store shows their words: name, address, area, items and
// notes hold bold and coloured text, a link, and pictures whose address is one the operator
// gives (a local one that a test watches). An application that shows such text as anything but
// its letters calls that address.
#pragma once

#include "http_util.h"

class Db;

// Adds the planted customer's order as a run of the partner `partner_id`, out for delivery with
// its code sent, from `{"watch": "http://127.0.0.1:<port>/…", "partner_id": n}`. Only an address
// on this machine is planted. Gives the order's id.
long long plantedJob(Db &db, const Json &body);
