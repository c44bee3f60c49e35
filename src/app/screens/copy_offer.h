// Many desktops have nothing that opens a "tel:" link, a map link or a web page: the partner then
// gets what the link held, to copy, instead of a button that does nothing.
#pragma once

#include <QCoroTask>
#include <QString>

class Clipboard;
class Navigator;

// A notice that stays: `why`, ": " and `value`, with the action `copy`, which puts `value` on the
// clipboard. Both the navigator and the clipboard outlive the wait.
QCoro::Task<> offerToCopy(Navigator &navigator, Clipboard &clipboard, QString why, QString copy,
                          QString value);
