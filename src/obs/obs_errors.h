#pragma once
// The failures of talking to OBS. Each carries the fixed Portuguese text callers show or log; a request
// failure also carries OBS's numeric status code when it sent one.

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace nuvero::obs {

class ObsError : public std::exception {
public:
    explicit ObsError(const QString& message) : message_(message), what_(message.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// Nothing answers on the port, or the connection failed for a reason other than authentication.
class ObsNotFoundError : public ObsError {
public:
    using ObsError::ObsError;
};

// The server does not ask for authentication, there is no password, or OBS refused it.
class ObsAuthenticationError : public ObsError {
public:
    using ObsError::ObsError;
};

// The first message is not a Hello, or it speaks an RPC version below 1.
class ObsIncompatibleProtocolError : public ObsError {
public:
    using ObsError::ObsError;
};

// OBS answered a request with a failure, did not answer in time, or went away while it was pending.
class ObsRequestError : public ObsError {
public:
    ObsRequestError(const QString& message, std::optional<int> code) : ObsError(message), code_(code) {}
    std::optional<int> code() const noexcept { return code_; }

private:
    std::optional<int> code_;
};

// The scene, input or source named in a request does not exist (codes 600 to 607).
class ObsObjectNotFoundError : public ObsRequestError {
public:
    using ObsRequestError::ObsRequestError;
};

// Which kind a failure is, for code that must not let the exception travel (threads, slots).
enum class ObsErrorKind { NotFound, Authentication, IncompatibleProtocol, ObjectNotFound, Request, Other };

ObsErrorKind obs_error_kind(const ObsError& error) noexcept;

}  // namespace nuvero::obs
