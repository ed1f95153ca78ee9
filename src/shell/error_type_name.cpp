/*
 * Demangles a type's name, drops whatever stands in angle brackets, and keeps the part after the
 * last scope mark.
 */
#include "shell/error_type_name.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace nuvero::shell {

QString readable_type_name(const std::type_info& type) {
    int status = -1;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) return QStringLiteral("exception");
    // "nuvero::Outer<std::pair<int, int> >::Error" -> "nuvero::Outer::Error" -> "Error".
    QString name;
    int depth = 0;
    for (const QChar c : QString::fromUtf8(demangled.get())) {
        if (c == u'<')
            ++depth;
        else if (c == u'>' && depth > 0)
            --depth;
        else if (depth == 0)
            name.append(c);
    }
    // This must follow the bracket removal: in "a::Box<b::C>" the last "::" would otherwise fall
    // inside the brackets and leave "C>".
    const qsizetype last_scope = name.lastIndexOf(QStringLiteral("::"));
    if (last_scope >= 0) name.remove(0, last_scope + 2);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("exception") : name;
}

QString error_type_name(const std::exception& error) {
    // For a polymorphic type typeid reads the dynamic type, so a reference to the base still names
    // the class thrown.
    return readable_type_name(typeid(error));
}

}  // namespace nuvero::shell
