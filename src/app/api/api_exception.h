// The two ways a request fails: the service answered and refused, or it could not be reached.
#pragma once

#include <optional>
#include <QString>
#include <stdexcept>

// The service answered with status 400 or above.
class ApiException : public std::runtime_error {
public:
    ApiException(int status, QString message, std::optional<QString> code)
        : std::runtime_error("service refused the request (" + std::to_string(status) + ")"), status(status),
          message(std::move(message)), code(std::move(code)) {}

    int status;
    QString message;             // meant for the partner; screens show it through t()
    std::optional<QString> code; // machine-readable, when the reply had one
};

// No answer from the service: no network, name lookup, refused or dropped connection, TLS,
// no bytes either way for the inactivity limit, a reply that is not the service's own (a
// redirect, or a Wi-Fi portal's page with a success status), or an upload file that cannot be
// read.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one transport failure that is about the request itself, not the connection: a file of an
// upload exists but cannot be read. Other requests may still get through.
class UnreadableUploadFile : public TransportError {
public:
    using TransportError::TransportError;
};
