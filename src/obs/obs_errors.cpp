#include "obs/obs_errors.h"

namespace nuvero::obs {

ObsErrorKind obs_error_kind(const ObsError& error) noexcept {
    // Most derived first: an object-not-found failure is also a request failure.
    if (dynamic_cast<const ObsObjectNotFoundError*>(&error)) return ObsErrorKind::ObjectNotFound;
    if (dynamic_cast<const ObsRequestError*>(&error)) return ObsErrorKind::Request;
    if (dynamic_cast<const ObsNotFoundError*>(&error)) return ObsErrorKind::NotFound;
    if (dynamic_cast<const ObsAuthenticationError*>(&error)) return ObsErrorKind::Authentication;
    if (dynamic_cast<const ObsIncompatibleProtocolError*>(&error)) return ObsErrorKind::IncompatibleProtocol;
    return ObsErrorKind::Other;
}

}  // namespace nuvero::obs
