// This process and the processes it starts: the running executable, its id, and programs started
// detached so that they outlive the application (the update's install step).
#pragma once

#include <QString>
#include <QStringList>

class Processes {
public:
    virtual ~Processes() = default;
    // The full path of the running executable.
    virtual QString executable() = 0;
    // The id of this process.
    virtual qint64 pid() = 0;
    // Starts `program` with `arguments` as a process of its own that outlives this one; the
    // arguments reach it as they are, never through a shell. True once it has been started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

class SystemProcesses final : public Processes {
public:
    QString executable() override;
    qint64 pid() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};
