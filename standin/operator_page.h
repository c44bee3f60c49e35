// The operator's page: plain HTML and a script that shows the store's state and calls the
// operator endpoints. Everything from the data is put into the page as text, never as markup.
#pragma once

#include <string>

const std::string &operatorPageHtml();
const std::string &operatorPageScript();
