// Lets the partner choose a file on the device: the system's file dialog where it has one, the
// toolkit's own otherwise.
#pragma once

#include <optional>
#include <QCoroTask>
#include <QString>

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The local path of a picture the partner chose, or none when they cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
};
