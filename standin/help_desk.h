// The help desk of the shared services: the help topics of each app of the family, and answers
// to questions drawn from them. Service data as the service would send it: in English, and for
// this application in the languages of help_translations.cpp where the desk has them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// The ids of the apps that have help topics, in the order of the help centre.
std::vector<std::string> helpApps();
// The app's help topics document, {"topics": [...]}, each topic in `lang` where the desk has it
// (its English tags kept beside the translated ones); null for an app without help.
Json helpTopics(const std::string &app, const std::string &lang = "");
// An answer to a question about the app, from the topic that matches it best: a word of the
// question counts more in a title or the tags than in the steps, and more the fewer topics have
// it, so the one topic about a thing outranks the overview that names everything. The answer is
// that topic's title in "**" marks, its summary and first steps and the line of it that speaks
// to the question most, in `lang` where the desk has it, with the two best topics as `sources`.
// The app has help topics.
Json helpAnswer(const std::string &app, const std::string &question, const std::string &lang = "");
