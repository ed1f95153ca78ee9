#pragma once
// A readable name for the dynamic type of an error, for log lines: the class name without its namespaces
// ("runtime_error", "StoreError", "bad_alloc"), never the compiler's mangled name.

#include <QString>

#include <exception>
#include <typeinfo>

namespace nuvero::shell {

// The demangled class name with its namespaces and template arguments dropped; "exception" when the
// name cannot be read.
QString readable_type_name(const std::type_info& type);

QString error_type_name(const std::exception& error);

}  // namespace nuvero::shell
