// What the maker's shared services publish for the family of apps: the registry, the content
// files of the delivery app, the placements, and the update archive (the help topics are the
// help desk's, help_desk.h).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// The build offered as an update when the operator switches the offer on, unless a package is
// given.
constexpr long long kOfferedBuild = 491556 + 24 * 60;

// The update the registry offers: its build, the archive's file name and bytes, its SHA-256 (hex)
// and its Ed25519 signature (base64; empty without a signing key).
struct UpdateOffer {
    long long build = kOfferedBuild;
    std::string name;
    std::string archive;
    std::string sha256;
    std::string sig;
};
// Chooses the update once, before the service starts: the package made by scripts/package.sh
// ("delivery-<build>.zip"; its build is read from the name), or a small built-in archive when
// `package` is empty; signed with the Ed25519 private key in `keyFile` (PEM) when one is given.
// False with the reason in `error` when the package or the key cannot be used.
bool configureUpdateOffer(const std::string &package, const std::string &keyFile, std::string &error);
const UpdateOffer &updateOffer();
// The archive with one byte changed in its middle: what a tampered mirror would serve.
std::string tamperedArchive(const std::string &archive);

// The registry of the family as the service publishes it. It differs from the catalogue built
// into the application: one app renamed, one app the application does not know, one row
// without a section; edition 2 and later add another app.
// With the offer, the `delivery` row carries a `windows` and a `linux` object of the same shape
// (build, zip, size, sha256 and, when signed, sig).
Json registryDocument(const std::string &origin, bool offerUpdate, int edition = 1);
std::string updateArchiveName();
const std::string &updateArchive();

// Content files by their path below /static/app-content/delivery/, and their manifest, in one
// edition. Every file is newer than build 491556; one lies in a sub-folder, one is only for a
// later build and one is announced with a wrong size. Each edition after the first carries new
// versions of the files.
std::map<std::string, std::string> contentFiles(int edition = 1);
Json contentManifest(int edition = 1);
// The version the files of an edition carry.
long long contentVersion(int edition);

// The placements of the delivery app in one language (each id ends in the language code): at
// first one top banner, and with the operator's "every kind" switch one item of each kind, in
// the top strip, the bottom strip and the pop-up. The other switches choose a second pop-up (two
// shown in turn) and a countdown a few minutes from its end; each edition after the first
// changes the rain banner, under a new id, so it shows again even when it was closed today.
struct PlacementOptions {
    int edition = 1;
    bool everyKind = false;
    bool popupPair = false;
    bool countdownEnding = false;
};
Json placements(const std::string &origin, const std::string &lang, const PlacementOptions &options = {});
