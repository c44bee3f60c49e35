// The system clipboard, as plain text.
#pragma once

#include <QString>

// Lets callers read and write clipboard text through an interface, without depending on Qt's
// clipboard themselves.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() = 0;
    virtual void setText(const QString &text) = 0;
};

class SystemClipboard final : public Clipboard {
public:
    QString text() override;
    void setText(const QString &text) override;
};
