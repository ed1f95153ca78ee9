#pragma once
// The bench itself cannot go on (no server, a phone that cannot connect, no Studio executable). A goal
// that is missed is not an error: it is a result.

#include <stdexcept>

namespace nuvero::bench {

class BenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nuvero::bench
