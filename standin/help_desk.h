// The help desk of the shared services: the help topics of each app of the family, and answers
// to questions drawn from them. Service data, in English, as the service would send it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// The ids of the apps that have help topics, in the order of the help centre.
std::vector<std::string> helpApps();
// The app's help topics document, {"topics": [...]}; null for an app without help.
Json helpTopics(const std::string &app);
// An answer to a question about the app: the best topic's title in "**" marks, its summary and
// first steps, with the topics that share most of the question's words as `sources`. The app
// has help topics.
Json helpAnswer(const std::string &app, const std::string &question);
