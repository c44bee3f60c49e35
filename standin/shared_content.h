// What the maker's shared services publish for the family of apps: the registry, the content
// files of the delivery app, its help topics, the placements, and the update archive.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// The build offered as an update when the operator switches the offer on.
constexpr long long kOfferedBuild = 491556 + 24 * 60;

Json registryDocument(const std::string &origin, bool offerUpdate);
std::string updateArchiveName();
const std::string &updateArchive();

// Content files by their path below /static/app-content/delivery/, and their manifest.
const std::map<std::string, std::string> &contentFiles();
Json contentManifest();

Json helpTopics();
// An answer drawn from the topics whose words the question shares, with those topics as sources.
Json helpAnswer(const std::string &question);

Json placements(const std::string &origin, const std::string &lang);
