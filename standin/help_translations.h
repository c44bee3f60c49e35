// The help desk's topics of this application in the languages it has them in, beside the English
// ones of help_desk.cpp: per language, the translated members of each topic by its id. Service
// data, as a help desk that was translated for part of its languages would send it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// {"<topic id>": {"title", "summary", … }} for the application `app` in `lang`; null when the
// desk has no topics of that app in that language.
const Json &helpTranslations(const std::string &app, const std::string &lang);
// The answer when nothing in the help matches the question, in `lang` where the desk has it.
std::string helpNotFound(const std::string &lang);
