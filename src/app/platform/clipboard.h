// The system clipboard, read as plain text.
#pragma once

#include <QString>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() = 0;
};

class SystemClipboard final : public Clipboard {
public:
    QString text() override;
};
