// Tables and demo data of the stand-in. Tokens, codes and payment references are random, made
// once when the data folder is first filled, and kept from then on.
#include "seed.h"

#include "http_util.h"
#include "records.h"

namespace {

// Creates the tables and fills an empty database with one store, four partners and their work.
// createSchema has to run before seedIfEmpty, which counts the rows of stores to see whether
// seeding is needed. The statements run in array order, with tables placed after those they refer
// to. An existing table is left as it is, so a column added here does not reach a database that
// already has that table. The seeding functions share order numbers across tables, so a changed
// number or amount must be changed in each place.
const char *kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS stores(id INTEGER PRIMARY KEY, name TEXT NOT NULL, phone TEXT, address TEXT)",
    "CREATE TABLE IF NOT EXISTS partners(id INTEGER PRIMARY KEY, store_id INTEGER NOT NULL REFERENCES "
    "stores(id),"
    " token TEXT NOT NULL UNIQUE, role TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, vehicle TEXT,"
    " partner INTEGER NOT NULL, online INTEGER NOT NULL DEFAULT 0, active INTEGER NOT NULL, status TEXT NOT "
    "NULL,"
    " rating REAL, ratings INTEGER, deposit_status TEXT NOT NULL, deposit_amount REAL NOT NULL,"
    " deposit_held REAL NOT NULL DEFAULT 0, pay_ref TEXT, lat REAL, lng REAL, located_at TEXT)",
    "CREATE TABLE IF NOT EXISTS jobs(id INTEGER PRIMARY KEY, store_id INTEGER NOT NULL REFERENCES stores(id),"
    " partner_id INTEGER REFERENCES partners(id), order_no TEXT NOT NULL, status TEXT NOT NULL, name TEXT,"
    " phone TEXT, address TEXT, area TEXT, city TEXT, pincode TEXT, map TEXT, cod INTEGER NOT NULL DEFAULT 0,"
    " collect REAL NOT NULL DEFAULT 0, fee REAL, km REAL, count INTEGER NOT NULL DEFAULT 1, items TEXT, "
    "notes TEXT,"
    " total REAL NOT NULL DEFAULT 0, otp TEXT, otp_sent INTEGER NOT NULL DEFAULT 0, fail_reason TEXT,"
    " failed_at TEXT, delivered_at TEXT, photo INTEGER NOT NULL DEFAULT 0, gps INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT)",
    "CREATE TABLE IF NOT EXISTS pickups(id INTEGER PRIMARY KEY, partner_id INTEGER NOT NULL REFERENCES "
    "partners(id),"
    " return_no TEXT NOT NULL, order_no TEXT, status TEXT NOT NULL, name TEXT, phone TEXT, address TEXT, "
    "area TEXT,"
    " city TEXT, pincode TEXT, map TEXT, reason TEXT, items TEXT, count INTEGER NOT NULL DEFAULT 1, fee REAL,"
    " otp TEXT, code_sent INTEGER NOT NULL DEFAULT 0, collected_at TEXT)",
    "CREATE TABLE IF NOT EXISTS codes(id INTEGER PRIMARY KEY, partner_id INTEGER NOT NULL REFERENCES "
    "partners(id),"
    " kind TEXT NOT NULL, code TEXT NOT NULL, order_no TEXT NOT NULL DEFAULT '', amount REAL, job_id INTEGER,"
    " pickup_id INTEGER, created_at TEXT)",
    "CREATE TABLE IF NOT EXISTS cash(id INTEGER PRIMARY KEY, partner_id INTEGER NOT NULL REFERENCES "
    "partners(id),"
    " order_no TEXT NOT NULL, amount REAL NOT NULL, at TEXT NOT NULL, settled INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS earnings(id INTEGER PRIMARY KEY, partner_id INTEGER NOT NULL REFERENCES "
    "partners(id),"
    " order_no TEXT NOT NULL, km REAL, amount REAL NOT NULL, at TEXT NOT NULL, status TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sms(id INTEGER PRIMARY KEY, at TEXT NOT NULL, partner_id INTEGER, phone TEXT,"
    " kind TEXT NOT NULL, ref_no TEXT, code TEXT NOT NULL, text TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS proofs(id INTEGER PRIMARY KEY, at TEXT NOT NULL, kind TEXT NOT NULL,"
    " ref_id INTEGER NOT NULL, ref_no TEXT, partner_id INTEGER NOT NULL, otp TEXT, lat REAL, lng REAL, photo "
    "TEXT,"
    " accepted INTEGER NOT NULL, note TEXT)",
    "CREATE TABLE IF NOT EXISTS replays(partner_id INTEGER NOT NULL, key TEXT NOT NULL, path TEXT NOT NULL,"
    " status INTEGER NOT NULL, body TEXT NOT NULL, at TEXT NOT NULL, PRIMARY KEY(partner_id, key, path))",
    "CREATE TABLE IF NOT EXISTS tickets(id INTEGER PRIMARY KEY, at TEXT NOT NULL, app TEXT, name TEXT,"
    " contact TEXT, message TEXT)",
};

// In seconds, 86400, like the other ages handed to addDelivered.
constexpr long long kDay = 24 * 3600;

// The point is written twice: mlat and mlon set the marker, and the part after # centres the map
// there at zoom 17. std::to_string writes six decimals, so 12.9719 becomes 12.971900.
std::string mapLink(double lat, double lng) {
    return "https://www.openstreetmap.org/?mlat=" + std::to_string(lat) + "&mlon=" + std::to_string(lng) +
           "#map=17/" + std::to_string(lat) + "/" + std::to_string(lng);
}

// Adds a partner to store 1, offline at first, and returns the row id. The object is const, so
// reading a key does not create it: callers must give all twelve fields, with nullptr for a value
// that is not known. Its deposit, amount and held keys fill deposit_status, deposit_amount and
// deposit_held.
long long addPartner(Db &db, const Json &p) {
    // The values are bound by position, so the list below must keep the order of the columns.
    // Store 1 and online 0 are written into the statement and take no value from the list.
    db.exec(
        "INSERT INTO partners(store_id, token, role, name, phone, vehicle, partner, online, active, status,"
        " rating, ratings, deposit_status, deposit_amount, deposit_held, pay_ref)"
        " VALUES(1, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)",
        {randomToken(), p["role"], p["name"], p["phone"], p["vehicle"], p["partner"], p["active"],
         p["status"], p["rating"], p["ratings"], p["deposit"], p["amount"], p["held"], randomToken(16)});
    return db.lastId();
}

// The pointers refer to string literals, which live as long as the program, so nothing here owns
// or frees memory.
struct Customer {
    const char *name, *phone, *address, *area, *pincode;
    double lat, lng;
};

// The index is taken modulo 6 in addJob and addPickup, so that number has to follow the count of
// rows. seed also uses entry 5 directly, so the order matters as well.
const Customer kCustomers[] = {
    {"Priya Nair", "+91 98450 22011", "Flat 402, Lake View Apartments, 5th Cross", "Indiranagar", "560038",
     12.9719, 77.6412},
    {"Rahul Mehta", "+91 99020 33120", "No. 18, 2nd Main, Sector 3", "HSR Layout", "560102", 12.9116,
     77.6474},
    {"Fatima Begum", "+91 97400 45561", "House 7, Green Park Road", "BTM Layout", "560076", 12.9166, 77.6101},
    {"Arjun Rao", "+91 90080 67712", "Villa 11, Palm Meadows", "Whitefield", "560066", 12.9698, 77.7500},
    {"Kavya Iyer", "+91 98860 78123", "3rd Floor, Sunrise Towers, 80 Feet Road", "Koramangala", "560034",
     12.9352, 77.6245},
    {"Sanjay Gupta", "+91 99800 89034", "No. 55, 11th Cross", "Jayanagar", "560041", 12.9250, 77.5938},
};

// Four baskets of three goods; items depends on both sizes.
const char *kItems[][3] = {
    {"Toned milk 1 L", "Whole wheat bread", "Eggs (6)"},
    {"Basmati rice 5 kg", "Toor dal 1 kg", "Sunflower oil 1 L"},
    {"Bananas (1 dozen)", "Tomatoes 1 kg", "Onions 2 kg"},
    {"Paneer 200 g", "Curd 400 g", "Butter 100 g"},
};

// Builds the goods list of an order from one basket, with at most three lines however large the
// count is. The quantities are 1, 2 and 1.5, so the data includes a fractional one. For customer 5
// and count 3, 5 % 4 picks the second basket: rice 1, dal 2, oil 1.5.
Json items(int which, int count) {
    Json list = Json::array();
    for (int i = 0; i < count && i < 3; ++i)
        list.push_back({{"name", kItems[which % 4][i]}, {"qty", i == 2 ? Json(1.5) : Json(i + 1)}});
    return list;
}

// Adds an order for store 1 and returns its id, which callers use to attach a code or fill in
// further columns. A partner of 0 means nobody has taken the order. The customer number chooses
// both the address and the basket.
long long addJob(Db &db, long long partner, const std::string &orderNo, const std::string &status,
                 int customer, bool cod, double total, double fee, double km, const std::string &notes = {}) {
    const Customer &c = kCustomers[customer % 6];
    // The count column is later taken from this list, so it gives the number of lines, not the sum
    // of quantities.
    const Json list = items(customer, 3);
    // Partner 0 is stored as NULL because partner_id refers to partners, where no row 0 is seeded.
    // The amount to collect equals the total for cash on delivery and is 0 otherwise: a total of
    // 1249.5 is collected in full, while a prepaid 612 leaves 0. The goods are stored as JSON
    // text.
    db.exec("INSERT INTO jobs(store_id, partner_id, order_no, status, name, phone, address, area, city, "
            "pincode, map,"
            " cod, collect, fee, km, count, items, notes, total, created_at)"
            " VALUES(1, ?, ?, ?, ?, ?, ?, ?, 'Bengaluru', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {partner > 0 ? Json(partner) : Json(nullptr), orderNo, status, c.name, c.phone, c.address, c.area,
             c.pincode, mapLink(c.lat, c.lng), cod, cod ? total : 0.0, fee, km, int(list.size()), list.dump(),
             notes, total, isoNow()});
    return db.lastId();
}

// Stores a fresh six-digit code for handing over goods. The kind tells whether the partner fetches
// them from the store or brings them back. Amount, job and pickup may be null when they don't
// apply.
void addCode(Db &db, long long partner, const std::string &kind, const std::string &orderNo, Json amount,
             Json jobId = nullptr, Json pickupId = nullptr) {
    db.exec("INSERT INTO codes(partner_id, kind, code, order_no, amount, job_id, pickup_id, created_at)"
            " VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
            {partner, kind, randomDigits(6), orderNo, amount, jobId, pickupId, isoNow()});
}

// Adds a finished order from some time ago, given in seconds, and the earning for it if the
// partner gets one. It goes in as prepaid, because addJob is called with cod false.
void addDelivered(Db &db, long long partner, const std::string &orderNo, int customer, double total,
                  double fee, double km, long long ago, bool photo, bool gps, bool earns, const char *paid) {
    const long long id = addJob(db, partner, orderNo, "delivered", customer, false, total, fee, km);
    // addJob does not set the delivery time or the proof flags, so they are filled in afterwards
    // through the returned id.
    db.exec("UPDATE jobs SET delivered_at = ?, photo = ?, gps = ? WHERE id = ?",
            {isoNow(-ago), photo, gps, id});
    // The earning carries the same age as the delivery. When earns is false no row is written and
    // paid is not used.
    if (earns)
        db.exec("INSERT INTO earnings(partner_id, order_no, km, amount, at, status) VALUES(?, ?, ?, ?, ?, ?)",
                {partner, orderNo, km, fee, isoNow(-ago), paid});
}

// Adds an open return pickup. The otp stays NULL, so handing in the goods is refused until the
// code route has stored one. The count is the number of lines: two lines with quantities 1 and 2
// give 2.
void addPickup(Db &db, long long partner, const std::string &returnNo, const std::string &orderNo,
               int customer, const std::string &reason, const Json &list, double fee) {
    const Customer &c = kCustomers[customer % 6];
    db.exec(
        "INSERT INTO pickups(partner_id, return_no, order_no, status, name, phone, address, area, city, "
        "pincode,"
        " map, reason, items, count, fee) VALUES(?, ?, ?, 'open', ?, ?, ?, ?, 'Bengaluru', ?, ?, ?, ?, ?, ?)",
        {partner, returnNo, orderNo, c.name, c.phone, c.address, c.area, c.pincode, mapLink(c.lat, c.lng),
         reason, list.dump(), int(list.size()), fee});
}

// Expects empty tables and runs inside the caller's transaction. The store comes first because
// partners and jobs point to store 1, and the partners come before the rows that carry their ids.
void seed(Db &db) {
    db.exec("INSERT INTO stores(id, name, phone, address) VALUES(1, 'Green Leaf Mart', '+91 80 4123 4567',"
            " '12, 100 Feet Road, Koramangala, Bengaluru')");
    // An approved partner with the partner flag set, so collected pickups with a fee add earnings.
    // The deposit is already paid, with the full 500 held.
    const long long asha = addPartner(db, {{"role", "gig"},
                                           {"name", "Asha Verma"},
                                           {"phone", "+91 98450 11111"},
                                           {"vehicle", "Scooter KA-01-AB-1234"},
                                           {"partner", true},
                                           {"active", true},
                                           {"status", "approved"},
                                           {"rating", 4.8},
                                           {"ratings", 126},
                                           {"deposit", "paid"},
                                           {"amount", 500},
                                           {"held", 500}});
    // The partner flag is off, so collected adds no earnings for this one. The waived deposit
    // makes the payment page show the receipt text instead of a button.
    const long long ravi = addPartner(db, {{"role", "rider"},
                                           {"name", "Ravi Kumar"},
                                           {"phone", "+91 99000 22222"},
                                           {"vehicle", "Motorbike KA-05-MN-4321"},
                                           {"partner", false},
                                           {"active", true},
                                           {"status", "approved"},
                                           {"rating", 4.6},
                                           {"ratings", 58},
                                           {"deposit", "waived"},
                                           {"amount", 0},
                                           {"held", 0}});
    // Not active, so going online is refused with not_active. The deposit of 500 is still pending,
    // so the payment page offers the button. The id is not kept because no other row needs it.
    addPartner(db, {{"role", "pending"},
                    {"name", "Meena Das"},
                    {"phone", "+91 97000 33333"},
                    {"vehicle", "Bicycle"},
                    {"partner", true},
                    {"active", false},
                    {"status", "pending"},
                    {"rating", nullptr},
                    {"ratings", nullptr},
                    {"deposit", "pending"},
                    {"amount", 500},
                    {"held", 0}});
    // Also inactive with a pending deposit, but with a rejected status, so the two inactive cases
    // can be told apart.
    addPartner(db, {{"role", "rejected"},
                    {"name", "Imran Shaikh"},
                    {"phone", "+91 96000 44444"},
                    {"vehicle", "Scooter"},
                    {"partner", true},
                    {"active", false},
                    {"status", "rejected"},
                    {"rating", nullptr},
                    {"ratings", nullptr},
                    {"deposit", "pending"},
                    {"amount", 500},
                    {"held", 0}});

    // The open board of the store; one job is cash on delivery.
    addJob(db, 0, "KV-10421", "open", 0, false, 612, 45, 2.4);
    // The cash order of the board: its collect column becomes 1249.5, with the half unit kept
    // because the column is REAL.
    addJob(db, 0, "KV-10422", "open", 1, true, 1249.5, 60, 4.1);
    addJob(db, 0, "KV-10423", "open", 2, false, 189, 35, 1.2);

    // Asha: an order waiting at the store, two runs (one cash on delivery, one with the code
    // already sent), a return pickup, cash from earlier orders and a goods-return code.
    const long long waiting = addJob(db, asha, "KV-10410", "accepted", 3, false, 455, 40, 3.0);
    // Tied to the waiting order through the job id; goods codes carry no amount, hence the null.
    addCode(db, asha, "pickup", "KV-10410", nullptr, waiting);
    // Out for delivery with 860 to collect. No delivery code is set, so otp stays NULL and
    // otp_sent 0.
    addJob(db, asha, "KV-10401", "dispatched", 4, true, 860, 50, 2.8,
           "Ring the bell twice. Leave nothing with the guard.");
    const long long sent = addJob(db, asha, "KV-10402", "dispatched", 5, false, 320, 35, 1.6);
    // Drawn once and used for both the order and the message below; two separate draws would give
    // the customer a code that does not match the order.
    const std::string otp = randomDigits(6);
    db.exec("UPDATE jobs SET otp = ?, otp_sent = 1 WHERE id = ?", {otp, sent});
    // Written directly because recordSms stamps the present time, while this message should be
    // 1800 seconds, or half an hour, old. The wording follows recordSms, and the phone is that of
    // customer 5, the same one the order was given.
    db.exec("INSERT INTO sms(at, partner_id, phone, kind, ref_no, code, text) VALUES(?, ?, ?, 'delivery', "
            "'KV-10402', ?, ?)",
            {isoNow(-1800), asha, kCustomers[5].phone, otp,
             "Green Leaf Mart: your delivery code for order KV-10402 is " + otp +
                 ". Give it to the delivery partner."});
    // Two lines, so the count is 2 although three pieces come back. The fee of 30 becomes an
    // earning once the goods are collected.
    addPickup(db, asha, "R-2207", "KV-10377", 1, "Wrong size delivered",
              Json::array({{{"name", "Cotton bedsheet, double"}, {"qty", 1}, {"reason", "Wrong size"}},
                           {{"name", "Pillow covers (2)"}, {"qty", 2}, {"reason", ""}}}),
              30);
    // Cash from two orders, 540 and 1210, together 1750. The settled column is left at its default
    // of 0.
    db.exec("INSERT INTO cash(partner_id, order_no, amount, at) VALUES(?, 'KV-10395', 540, ?), (?, "
            "'KV-10388', 1210, ?)",
            {asha, isoNow(-2 * 3600), asha, isoNow(-4 * 3600)});
    // Comes after the cash rows because the call passes no amount: what it works from has to be in
    // the database already.
    syncCashCode(db, asha);
    const long long failed = addJob(db, asha, "KV-10390", "failed", 2, false, 275, 35, 2.2);
    // addJob sets just the status, so the reason and the time, 7200 seconds or two hours ago, are
    // added here.
    db.exec("UPDATE jobs SET fail_reason = 'Nobody at home', failed_at = ? WHERE id = ?",
            {isoNow(-7200), failed});
    // The goods of the failed order go back to the store, so this code is of the return kind and
    // points to that order.
    addCode(db, asha, "return", "KV-10390", nullptr, failed);

    // Order number, amount and age match the first cash row above, and the next call matches the
    // second. Keep them in step when changing either side.
    addDelivered(db, asha, "KV-10395", 0, 540, 45, 2.1, 2 * 3600, true, true, true, "owed");
    addDelivered(db, asha, "KV-10388", 4, 1210, 60, 4.4, 4 * 3600, true, false, true, "owed");
    // One day and one hour is 90000 seconds, so this order is more than 24 hours old. The photo
    // and position flags differ between these calls, so the records show proof with both, with one
    // and with neither.
    addDelivered(db, asha, "KV-10350", 3, 230, 35, 1.0, kDay + 3600, false, true, true, "paid");
    addDelivered(db, asha, "KV-10342", 1, 780, 50, 3.3, 2 * kDay, true, true, true, "paid");
    addDelivered(db, asha, "KV-10331", 5, 99, 30, 0.8, 3 * kDay, false, false, true, "paid");

    // Ravi, the store's own rider: work is given to him; no board, no earnings.
    const long long raviWaiting = addJob(db, ravi, "KV-10415", "accepted", 0, true, 410, 0, 2.0);
    // The same handover step as for the first partner, tied to this rider's waiting order.
    addCode(db, ravi, "pickup", "KV-10415", nullptr, raviWaiting);
    addJob(db, ravi, "KV-10405", "dispatched", 2, true, 1520, 0, 3.7);
    // The fee is 0, not null; the missing partner flag is what keeps collected from adding an
    // earning.
    addPickup(db, ravi, "R-2211", "KV-10368", 3, "Damaged in transit",
              Json::array({{{"name", "Glass tumbler set"}, {"qty", 1}, {"reason", "Two glasses broken"}}}),
              0);
    db.exec("INSERT INTO cash(partner_id, order_no, amount, at) VALUES(?, 'KV-10398', 650, ?)",
            {ravi, isoNow(-4 * 3600)});
    // As before, the cash row has to be in place before this call.
    syncCashCode(db, ravi);
    // Earnings are switched off here, so the empty status text is never stored. Order number,
    // amount and age match the cash row above.
    addDelivered(db, ravi, "KV-10398", 1, 650, 0, 2.5, 4 * 3600, true, true, false, "");
    addDelivered(db, ravi, "KV-10360", 4, 320, 0, 1.8, kDay, true, true, false, "");
}

} // namespace

// Can be run at each start, because the statements skip tables that already exist.
void createSchema(Db &db) {
    for (const char *statement : kSchema)
        db.exec(statement);
}

// Counting and seeding share one transaction, so they act on the same state. A single row in
// stores is enough to skip the seeding, which keeps the existing tokens and codes. Emptying that
// table alone would make the whole seed run again over the remaining rows.
void seedIfEmpty(Db &db) {
    db.transact([](Db &d) {
        if (d.value("SELECT COUNT(*) FROM stores").get<long long>() == 0)
            seed(d);
    });
}
