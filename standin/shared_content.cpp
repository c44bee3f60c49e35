// The shared services' documents. They are service data: English, with a few translated
// descriptions in the registry as the service would send them.
#include "shared_content.h"

#include "files.h"
#include "http_util.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Derives the other names from the id: "shop" gives scheme "kalivo-shop", package "in.kalivo.shop"
// and web "shop". A caller that needs an entry to differ changes the returned object afterwards.
Json app(const char *id, const char *name, const char *emoji, const char *section, const char *about) {
    return {{"id", id},
            {"name", name},
            {"emoji", emoji},
            {"scheme", std::string("kalivo-") + id},
            {"package", std::string("in.kalivo.") + id},
            {"web", id},
            {"about", about},
            {"section", section}};
}

} // namespace

// Builds the registry anew on each call, so the origin, the update switch and the edition take
// effect at once. Without offerUpdate the delivery entry has no "windows" or "linux" part.
Json registryDocument(const std::string &origin, bool offerUpdate, int edition) {
    Json delivery = app("delivery", "KALIVO Delivery", "🛵", "business",
                        "Jobs, proof at the door, cash and earnings for the delivery partners of a store.");
    delivery["about_t"] = {{"hi", "स्टोर के डिलीवरी पार्टनर के लिए: जॉब, दरवाज़े पर सबूत, नकद और कमाई।"}};
    if (offerUpdate) {
        const UpdateOffer &offer = updateOffer();
        // Size and hash both come from the archive held in memory, so the bytes served under this
        // link must be those of updateArchive() for the download to match.
        Json install = {{"build", offer.build},
                        {"zip", origin + "/static/updates/" + offer.name},
                        {"size", offer.archive.size()},
                        {"sha256", offer.sha256}};
        // The key is left out for an unsigned offer, not sent as an empty text.
        if (!offer.sig.empty())
            install["sig"] = offer.sig;
        // Both platforms get the same archive, build and signature.
        delivery["windows"] = install;
        delivery["linux"] = install;
    }
    // Renamed since the application was built.
    Json ledger = app("ledger", "KALIVO Ledger Plus", "📒", "business",
                      "Customer credit, stock and daily sales for a small shop.");
    // Here the web name differs from the id, so a client that builds the address from the id
    // instead of reading "web" goes wrong.
    ledger["web"] = "khata";
    // Its section is left out: the application takes the one it knows for this id.
    Json stars = app("stars", "KALIVO Stars", "🔮", "occult",
                     "Birth charts and readings for astrologers and their clients.");
    stars.erase("section");
    Json apps = {
        app("shop", "KALIVO Shop", "🛒", "general",
            "Order groceries and daily needs from stores near you."),
        app("chat", "KALIVO Chat", "💬", "social", "Chat, calls and photos with the people you know."),
        delivery, ledger, stars,
        app("vaastu", "KALIVO Vaastu", "🧭", "vaastu",
            "Plot and room checks for Vaastu consultants and home owners."),
        // Published after the application was built.
        app("darzi", "KALIVO Darzi", "🧵", "business", "Measurements, orders and fittings for tailors.")};
    // From edition 2 on the list has one more entry at its end; the others stay the same, so a
    // refresh shows exactly one new application.
    if (edition >= 2)
        apps.push_back(
            app("kisan", "KALIVO Kisan", "🌾", "general", "Crop prices, weather and advice for farmers."));
    return {{"apps", apps}};
}

namespace {

// Holds the one offer of the process. Being a local static, it is made on first use and starts
// without a name, which updateOffer() takes to mean that nothing has been configured.
UpdateOffer &offerState() {
    static UpdateOffer offer;
    return offer;
}

// Gives 64 lowercase hex digits for the 32 bytes of a SHA-256 digest.
std::string hexSha256(const std::string &bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char *hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0xA7 becomes "a", then "7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

std::string base64(const std::string &bytes) {
    // Every started group of 3 bytes takes 4 characters, and one more is needed for the zero byte
    // that EVP_EncodeBlock writes at the end. A signature of 64 bytes makes 22 groups, so 88
    // characters and a buffer of 89.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()),
                        reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()));
    // The returned length does not count the closing zero byte, so this cuts it off.
    text.resize(size_t(length));
    return text;
}

// Signs the bytes with the PEM key in keyFile and puts the signature into sig as base64. On
// failure it sets error, returns false and leaves sig as it was.
bool sign(const std::string &bytes, const std::string &keyFile, std::string &sig, std::string &error) {
    FILE *file = std::fopen(keyFile.c_str(), "r");
    if (!file) {
        error = "cannot read the update key " + keyFile;
        return false;
    }
    // Gives null when the file holds no readable private key; the check of key below turns that
    // into the error.
    EVP_PKEY *key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // An Ed25519 signature is always 64 bytes, so the buffer fits it exactly. The length passed in
    // tells OpenSSL how much room there is, and comes back as the length written.
    unsigned char signature[64];
    size_t length = sizeof signature;
    // The order matters: key and context are tested before they are used, and signing starts only
    // after a successful init. No digest is named because Ed25519 takes the whole message in one
    // call and does its own hashing.
    const bool ok = key && context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestSign(context, signature, &length,
                                   reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()) == 1;
    // Freed before the result is looked at, so success and failure both release them; the OpenSSL
    // free functions accept null.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    if (!ok) {
        error = "the update key " + keyFile + " is not an Ed25519 private key";
        return false;
    }
    sig = base64(std::string(reinterpret_cast<const char *>(signature), length));
    return true;
}

} // namespace

// Builds the new offer in a local variable and puts it in place only at the end. On any failure
// the earlier offer stays as it was and error says why.
bool configureUpdateOffer(const std::string &package, const std::string &keyFile, std::string &error) {
    UpdateOffer offer;
    if (package.empty()) {
        // The entry ending in a slash with no content is the folder itself. The build number is
        // not set in this branch, so the offer keeps the one UpdateOffer starts with.
        offer.archive = makeZip(
            {{"KALIVO Delivery/", ""},
             {"KALIVO Delivery/README.txt",
              "KALIVO Delivery build " + std::to_string(kOfferedBuild) +
                  " from the stand-in service. This archive only proves that an update is found, downloaded "
                  "and unpacked.\r\n"}});
    } else {
        // Only the last part of the path is checked, so the package may lie in any folder.
        const std::string name = std::filesystem::path(package).filename().string();
        // The build number is read from the file name. Twelve digits at most keep it within a long
        // long, so stoll below cannot overflow.
        static const std::regex form(R"(delivery-([0-9]{1,12})\.zip)");
        std::smatch match;
        if (!std::regex_match(name, match, form)) {
            error = "an update package is named delivery-<build>.zip, not " + name;
            return false;
        }
        offer.build = std::stoll(match[1]);
        // Binary mode keeps the bytes exactly as they are on disk; changed line ends would give
        // another size and hash.
        std::ifstream in(package, std::ios::binary);
        if (!in) {
            error = "cannot read the update package " + package;
            return false;
        }
        offer.archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Made from the number, not copied from the file name: "delivery-0042.zip" gives build 42 and
    // is offered as "delivery-42.zip".
    offer.name = "delivery-" + std::to_string(offer.build) + ".zip";
    offer.sha256 = hexSha256(offer.archive);
    // The signature covers the archive's bytes themselves, not the hex hash. Without a key file
    // sig stays empty and the registry leaves it out.
    if (!keyFile.empty() && !sign(offer.archive, keyFile, offer.sig, error))
        return false;
    offerState() = std::move(offer);
    return true;
}

const UpdateOffer &updateOffer() {
    UpdateOffer &offer = offerState();
    // An offer in place always has a name, so an empty one means none was configured; the small
    // unsigned archive is then made on the spot. The reference points at the same static object,
    // so it shows the new offer after the call.
    if (offer.name.empty()) {
        std::string error;
        configureUpdateOffer("", "", error);
    }
    return offer;
}

std::string tamperedArchive(const std::string &archive) {
    std::string changed = archive;
    // Flips the lowest bit of the middle byte, index 2 of 5 for example. The length stays the
    // same, so a check of the size passes and only the hash or the signature shows the change. An
    // empty archive comes back empty.
    if (!changed.empty())
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x01);
    return changed;
}

std::string updateArchiveName() {
    return updateOffer().name;
}

// The reference points into the shared offer, so a later configureUpdateOffer() changes what it
// shows.
const std::string &updateArchive() {
    return updateOffer().archive;
}

long long contentVersion(int edition) {
    // Each edition raises the version by 60: edition 1 gives 491600, edition 2 gives 491660. A
    // higher edition therefore always counts as newer.
    return 491600 + 60LL * (edition - 1);
}

// Maps each path to its exact JSON text. contentManifest() measures these same texts, so the two
// agree as long as both are called with the same edition.
std::map<std::string, std::string> contentFiles(int edition) {
    const Json stamp = {{"edition", edition}};
    const auto file = [&](Json body) {
        // Adds the edition to every body, so each file's text changes with the edition even where
        // the rest is the same.
        body.update(stamp);
        return body.dump();
    };
    return {
        {"fail_reasons.json",
         file({{"reasons",
                {"Nobody at home", "Customer not answering the phone", "Wrong or incomplete address",
                 "Customer refused the order", "Customer asked to come another day"}}})},
        {"areas/served.json",
         file({{"store", "Green Leaf Mart"},
               {"areas",
                {"Koramangala", "Indiranagar", "HSR Layout", "BTM Layout", "Jayanagar", "Whitefield"}}})},
        {"tips/door.json",
         file({{"tips", {"Ask for the code only at the door.", "Photograph the parcel with its label."}}})},
        {"later/next_build.json", file({{"note", "Only for builds that can read it."}})},
        {"notices.json", file({{"notices", {"The store closes at 10 pm on Sundays."}}})},
    };
}

Json contentManifest(int edition) {
    Json files = Json::object();
    for (const auto &[path, text] : contentFiles(edition)) {
        // One file needs a newer build than this one, so an application never fetches it; one is
        // announced one byte longer than it is, so an application never keeps it.
        const bool later = path.rfind("later/", 0) == 0;
        // Counts bytes of the UTF-8 text that dump() gives, not characters.
        const size_t bytes = path == "notices.json" ? text.size() + 1 : text.size();
        // All files carry the version of the edition, so a new edition marks every one of them as
        // changed. A min_build of 0 lets any build take the file.
        files[path] = {{"path", path},
                       {"v", contentVersion(edition)},
                       {"bytes", bytes},
                       {"min_build", later ? 999999 : 0}};
    }
    return {{"files", files}};
}

Json placements(const std::string &origin, const std::string &lang, const PlacementOptions &options) {
    // A countdown in the service's "date and minutes, Indian time" form: two days ahead, or two
    // minutes ahead when the operator wants one near its end.
    const long long ist = 5 * 3600 + 1800;
    const std::string until =
        isoNow((options.countdownEnding ? 2 * 60 + 59 : 2 * 24 * 3600) + ist).substr(0, 16);
    const auto id = [&](const char *name) { return std::string(name) + "-" + lang; };
    const std::string edition = std::to_string(options.edition);
    const bool later = options.edition > 1;
    Json items = Json::array({
        {{"id", later ? id("top-rain") + "-e" + edition : id("top-rain")},
         {"pos", "top"},
         {"type", "text"},
         {"bg1", "#0E7490"},
         {"bg2", "#155E75"},
         {"color", "#FFFFFF"},
         {"title", later ? "Heat this afternoon (edition " + edition + ")"
                         : std::string("Rain expected this evening")},
         {"text",
          later ? std::string("Carry water and rest in the shade between runs.")
                : std::string("Ride slow and keep parcels dry — rain covers are at the store counter.")},
         {"label", "Safety tips"},
         {"url", origin + "/help/"}},
        {{"id", id("top-bonus")},
         {"pos", "top"},
         {"type", "countdown"},
         {"bg1", "#3F6212"},
         {"bg2", "#1A2E05"},
         {"title", "Weekend bonus ends in"},
         {"until", until},
         {"after", "The weekend bonus has ended."},
         {"label", "How the bonus works"},
         {"url", origin + "/help/"}},
        {{"id", id("top-quote")},
         {"pos", "top"},
         {"type", "quote"},
         {"text", "Every parcel makes someone’s day a little easier."},
         {"by", "Green Leaf Mart"}},
        {{"id", id("bottom-links")},
         {"pos", "bottom"},
         {"type", "buttons"},
         {"items",
          {{{"label", "Help centre"}, {"url", origin + "/help/"}},
           {{"label", "Call the store"}, {"url", "tel:+918041234567"}, {"kind", "ghost"}},
           {{"label", "Write to us"}, {"url", "mailto:partners@kalivo.invalid"}, {"kind", "ghost"}}}}},
        {{"id", id("bottom-helmet")},
         {"pos", "bottom"},
         {"type", "image"},
         {"src", origin + "/static/img/banner.bmp"},
         {"link", origin + "/help/"},
         {"alt", "Ride safe"},
         {"caption", "Helmet on, every ride."}},
        {{"id", id("bottom-video")},
         {"pos", "bottom"},
         {"type", "video"},
         {"title", "Watch: proof at the door in one minute"},
         {"url", origin + "/help/"}},
        {{"id", id("bottom-tips")},
         {"pos", "bottom"},
         {"type", "slider"},
         {"title", "Tips from partners"},
         {"items",
          {{{"icon", "📦"},
            {"title", "Check the seal"},
            {"text", "Look at the seal before you leave the store."}},
           {{"icon", "🔋"}, {"title", "Charge up"}, {"text", "Start the day with a full battery."}},
           {{"img", origin + "/static/img/card-2.bmp"},
            {"title", "Night rides"},
            {"url", origin + "/help/"}}}}},
        {{"id", id("popup-new")},
         {"pos", "popup"},
         {"type", "cards"},
         {"title", "New this week"},
         {"items",
          {{{"img", origin + "/static/img/card-1.bmp"},
            {"title", "Return pickups"},
            {"url", origin + "/help/"}},
           {{"icon", "💵"},
            {"title", "Cash hand-back"},
            {"text", "Hand cash back with your code at the counter."}}}}},
    });
    if (!options.everyKind)
        return Json::array({items.front()}); // the rain banner alone
    if (options.popupPair)
        items.push_back({{"id", id("popup-safety")},
                         {"pos", "popup"},
                         {"type", "text"},
                         {"bg1", "#7C2D12"},
                         {"bg2", "#431407"},
                         {"title", "Helmet check"},
                         {"text", "Show your helmet at the counter this week and get a free rain cover."},
                         {"label", "Call the store"},
                         {"url", "tel:+918041234567"}});
    return items;
}
